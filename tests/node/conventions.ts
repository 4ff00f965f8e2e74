// Compiled (not run) against the installed package's index.d.ts: the Node conventions as a
// TypeScript host under --strict uses them (signals, the power-mode option, the events through
// Node's own events.on and events.once), and the mistakes the declarations must refuse.
import * as events from 'node:events';
import * as zd from 'zonara-dimora';

// Signals, the power-mode confirmation and the events as Node's own helpers take them.
async function conventions(): Promise<void> {
  const signal: AbortSignal = AbortSignal.timeout(1000);
  const m = await zd.openMonitor({ signal });
  await m.get('brightness', { signal });
  await m.set('brightness', 10, { signal });
  await m.set('factory-reset', { signal });
  await m.set('power-mode', 4, { allowPowerOff: true, signal });
  await m.vcp(0x10, { signal });
  await m.vcp(0xd6, 4, { allowPowerOff: true });
  await m.watch({ signal });
  await m.close({ signal });
  const list: zd.Monitor[] = await zd.monitors({ signal });
  const l = await zd.openLayouts({ signal });
  await l.zones(0, { signal });
  await l.watchMouse({ click: true, signal });
  m.on('gone', () => undefined).on('back', () => undefined).once('gone', () => undefined).off('back', () => undefined);
  const [displays]: unknown[] = await events.once(zd, 'displayschange');
  for await (const [changed] of events.on(zd, 'displayschange', { signal })) void changed;
  for await (const gone of events.on(m, 'gone', { signal })) void gone;
  await events.once(m, 'back', { signal });
  await events.once(l, 'drop');
  zd.on('displayschange', (d: zd.DisplayInfo[]) => void d).off('displayschange', () => undefined);
  const aborted: boolean = new zd.AbortError() instanceof Error;
  void [list, displays, aborted];
  // @ts-expect-error: not an event of a monitor
  m.on('gnoe', () => undefined);
  // @ts-expect-error: not an event of the module
  zd.on('displaychange', () => undefined);
  // @ts-expect-error: a signal is an AbortSignal
  await m.get('brightness', { signal: 1 });
  // @ts-expect-error: an option the call does not take
  await m.get('brightness', { allowPowerOff: true });
}

void conventions;
