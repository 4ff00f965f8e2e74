// Compiled (not run) against the installed package's index.d.ts: the whole API as a TypeScript
// host would use it, and the mistakes the declarations must refuse.
import * as zd from 'zonara-dimora';
import type { DimoraExports, ZonaraExports } from 'zonara-dimora/lib/api';

async function monitors(): Promise<void> {
  const list: zd.DisplayInfo[] = await zd.displays();
  const maker: boolean = await zd.makerAttached();
  const monitor: zd.Monitor = await zd.openMonitor({ device: list[0].device, physicalIndex: 0, index: 1 });
  const ranged: zd.RangedReading = await monitor.get('brightness');
  const reading: zd.Reading = await monitor.get('gamma');
  await monitor.set('contrast', ranged.maximum - reading.current);
  await monitor.set('factory-reset');
  const code: zd.Reading = await monitor.vcp(0x10);
  await monitor.vcp(0x10, code.current);
  const caps: { overdrive: boolean; refreshRate: boolean } = await monitor.capabilities();
  const serial: zd.Reading[] = await monitor.serialNumber({ delayMs: 50 });
  const listed: boolean = await monitor.setAppMode('game.exe', 3, { keep: true });
  await monitor.removeAppMode('game.exe');
  await monitor.clearAppModes();
  monitor.on('foreground', (e: zd.ForegroundEvent) => console.log(e.exe, e.time));
  const watching: boolean = await monitor.watch(99);
  await monitor.unwatch();
  await monitor.close();
  void [maker, caps, serial, listed, watching];
  // @ts-expect-error: not a setting name
  await monitor.get('brightnes');
  // @ts-expect-error: a read-only setting is not written
  await monitor.set('model-category', 1);
  // @ts-expect-error: a write-only setting is not read
  await monitor.get('power-mode');
}

async function layouts(): Promise<void> {
  const l: zd.Layouts = await zd.openLayouts();
  const registered: boolean = await l.registerDisplay(0, '\\\\.\\DISPLAY1');
  await l.setTemplate(0, 8);
  const template: number = await l.template(0);
  const area: zd.Rect = await l.workArea(0);
  await l.setCustomTemplate(0, 3);
  await l.setShift(0, 1, 3, 40);
  await l.setFreeRect(0, 14, 0, { x: 0, y: 0, width: 960, height: 540 });
  const clone: number = await l.cloneOf(0);
  const topology: boolean = await l.isCloneTopology();
  l.on('zone', ({ slot, template: t, zone, text, time }: zd.ZoneEvent) => console.log(slot, t, zone, text, time));
  l.on('drop', (e: zd.DropEvent) => console.log(e.text, e.window, e.slot, e.zone));
  const zones: zd.ZoneRect[] = await l.zones(0);
  const at: zd.ZoneCode | null = await l.zoneAt(100, 100);
  const moved: boolean = await l.moveToZone(0x1234, 0, 2);
  await l.moveToZone(BigInt(0x1234), 0, 2);
  const drop: zd.LastDrop | null = await l.lastDrop();
  l.on('shortcut', () => undefined).on('escape', () => undefined).on('click', () => undefined);
  const enabled: boolean = await l.enable(0, 8);
  await l.watchShortcut();
  await l.watchMouse({ click: true });
  const placed: number = await l.placeApp('notepad.exe', 1);
  await l.placeApp(1234, 2);
  await l.resend();
  l.unref().ref();
  await l.unwatchMouse();
  await l.unwatchShortcut();
  await l.disable();
  await l.close();
  void [registered, template, area, clone, topology, enabled, placed, zones, at, moved, drop];
  // @ts-expect-error: which split is 1 or 2
  await l.setShift(0, 3, 3, 40);
}

// The raw exports, as the package declares them.
function exports(zonara: ZonaraExports, dimora: DimoraExports): void {
  const current: [number] = [0];
  const maximum: [number] = [0];
  const read: boolean = dimora.Monitor_GET_Gamma(current, maximum);
  const bound: boolean = dimora.init_MCCS(0, '\\\\.\\DISPLAY1', 0, 0);
  const slot: number = zonara.vemo_get_zonara_template(0);
  zonara.vemo_set_zonara(0, 3);
  void [read, bound, slot];
  // @ts-expect-error: a getter fills its outputs, it takes no value
  dimora.Monitor_GET_Gamma(5);
  // @ts-expect-error: the setter returns the one-byte bool
  const wrong: number = dimora.Monitor_Set_Gamma(5);
  void wrong;
}

const names: readonly zd.SettingName[] = zd.settings;
void [monitors, layouts, exports, names];
