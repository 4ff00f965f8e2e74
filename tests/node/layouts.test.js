'use strict';
// The layout side of the package with drag_child.exe playing the user: a real drag's zone events
// in order with the drop last, the shortcut from SendInput served while the main thread is busy,
// refused input, closing twice, and a process that exits with layouts enabled.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spawn } = require('node:child_process');
const zd = require('zonara-dimora');
const { env, DragChild, dragScript, until, busy, tickOffset, childSteps } = require('./helpers');

const DISPLAY1 = '\\\\.\\DISPLAY1';

function record(layouts) {
  const events = [];
  for (const name of ['zone', 'drop', 'shortcut', 'escape', 'click']) {
    layouts.on(name, (e) => events.push({ name, ...e, received: performance.timeOrigin + performance.now() }));
  }
  return events;
}

test('a real drag: zone events in order, the drop last, the window placed', async () => {
  const layouts = await zd.openLayouts();
  const child = new DragChild();
  try {
    assert.equal(await layouts.registerDisplay(0, DISPLAY1), true);
    assert.deepEqual(await layouts.workArea(0), { left: 0, top: 0, right: 1920, bottom: 1080 });
    const events = record(layouts);
    // Two samples in each quadrant of template 8: top left, bottom left, bottom right, top right.
    await child.start(150, dragScript([[500, 300], [520, 320], [700, 800], [720, 820], [1400, 800], [1420, 820], [1400, 300], [1420, 320]]));
    assert.equal(await layouts.enable(0, 8), true);
    assert.equal(await layouts.template(0), 8);
    await child.run();
    await until(() => events.some((e) => e.name === 'drop'), 5000, 'the drop');
    assert.deepEqual(events.map((e) => e.text), ['081', '082', '084', '083', '000']);
    assert.deepEqual(events.slice(0, 4).map(({ slot, template, zone }) => [slot, template, zone]),
      [[0, 8, 1], [0, 8, 2], [0, 8, 4], [0, 8, 3]]);
    assert.equal(events.at(-1).name, 'drop');
    // The drop event names the window and the zone it stayed in; the zone calls agree with it.
    const drop = events.at(-1);
    assert.deepEqual([drop.slot, drop.zone], [0, 3]);
    assert.ok(Number(drop.window) > 0, 'the dropped window');
    const zones = await layouts.zones(0);
    assert.deepEqual(zones.map((z) => [z.zone, z.left, z.top, z.right, z.bottom]),
      [[1, 0, 0, 960, 540], [2, 0, 540, 960, 1080], [3, 960, 0, 1920, 540], [4, 960, 540, 1920, 1080]]);
    assert.deepEqual(await layouts.zoneAt(1400, 800), { slot: 0, template: 8, zone: 4, text: '084' });
    assert.equal(await layouts.zoneAt(-50, 800), null);
    assert.equal(await layouts.moveToZone(drop.window, 0, 4), true);
    assert.deepEqual(await layouts.lastDrop(), { window: drop.window, slot: 0, zone: 3 }, 'a move is no drop');
    await assert.rejects(layouts.moveToZone(drop.window, 0, 5), { code: 'ERR_OUT_OF_RANGE' });
    await assert.rejects(layouts.moveToZone('window', 0, 1), { code: 'ERR_INVALID_ARG_TYPE' });
    assert.equal(await layouts.moveToZone(0x7fff0, 0, 1), false, 'a handle of no window');
    assert.equal(await layouts.resend(), 0, 'the last message sent again (the relay answers 0)');
    await until(() => events.length === 6, 5000, 'the message sent again');
    assert.equal(events[5].name, 'drop');
    assert.equal(await layouts.disable(), true);
    assert.equal(await layouts.disable(), false, 'a second teardown finds nothing');
    // The application placement, by executable name and by process id.
    assert.notEqual(await layouts.placeApp('drag_child.exe', 2), 0);
    assert.notEqual(await layouts.placeApp(child.child.pid, 3), 0);
    assert.equal(await layouts.placeApp('no_such_program.exe', 1), 0);
  } finally {
    await child.stop();
    await layouts.close();
  }
});

test('the shortcut from SendInput is served while the main thread is busy', async (t) => {
  const layouts = await zd.openLayouts();
  try {
    const events = record(layouts);
    assert.equal(await layouts.watchShortcut(), true);
    const log = path.join(env.results, 'shortcut-child.log');
    const offset = await tickOffset();
    let busyStart;
    let busyEnd;
    // Wine on a loaded machine now and then loses a low-level hook event of another process's
    // SendInput (the Wine input checks saw it once on two cores): a case that differs is played
    // once more before it counts as failed; a fault of the package gives the same both times.
    for (let attempt = 0; attempt < 2; ++attempt) {
      events.length = 0;
      fs.rmSync(log, { force: true });
      const child = new DragChild();
      try {
        await child.start(80, ['key:A0:down', 'key:53:down', 'key:53:up', 'key:A0:up'], { log });
        // The child plays its keys while this thread spins for a second without its event loop.
        child.play();
        busyStart = performance.timeOrigin + performance.now();
        busy(1000);
        busyEnd = performance.timeOrigin + performance.now();
        await child.finished();
        await until(() => events.length >= 3, 5000, 'the shortcut and two releases').catch(() => {});
      } finally {
        await child.stop();
      }
      if (events.map((e) => e.name).join() === 'shortcut,escape,escape') break;
      if (attempt === 0) t.diagnostic(`got ${events.map((e) => e.name).join() || 'nothing'}, playing it once more`);
    }
    assert.deepEqual(events.map((e) => e.name), ['shortcut', 'escape', 'escape']);
    for (const e of events) {
      // Stamped by the relay thread when the hook's callback ran: inside the busy second, and
      // handed to JavaScript only after it.
      assert.ok(e.time >= busyStart && e.time <= busyEnd, `${e.name} served at ${(e.time - busyStart).toFixed(0)} ms into the busy second`);
      assert.ok(e.received >= busyEnd);
    }
    // And at once: from the key's SendInput to the callback, not a wait for the main thread.
    const steps = childSteps(log);
    const keys = ['key:53:down', 'key:53:up', 'key:A0:up'];
    events.forEach((e, i) => {
      const step = steps.find((s) => s.command === keys[i]);
      const ms = e.time - (step.began + offset);
      assert.ok(ms < 250, `${e.name} ${ms.toFixed(1)} ms after ${keys[i]} was sent`);
    });
    assert.equal(await layouts.unwatchShortcut(), true);
  } finally {
    await layouts.close();
  }
});

test('refused input, calls after close, close twice', async () => {
  const layouts = await zd.openLayouts();
  await assert.rejects(zd.openLayouts(), { code: 'ERR_ZONARA_DIMORA_BUSY' });
  const cases = [
    ['slot 10', () => layouts.setTemplate(10, 1), RangeError, /"slot".*0 to 9/],
    ['slot -1', () => layouts.registerDisplay(-1, DISPLAY1), RangeError, /"slot"/],
    ['slot 1.5', () => layouts.template(1.5), TypeError, /"slot".*0 to 9, received number 1\.5/],
    ['slot as text', () => layouts.workArea('0'), TypeError, /"slot".*integer/],
    ['template 15', () => layouts.enable(0, 15), RangeError, /"template".*0 to 14/],
    ['free rectangle row 4', () => layouts.setFreeRect(0, 14, 4, { x: 0, y: 0, width: 1, height: 1 }), RangeError, /"row"/],
    ['free rectangle missing', () => layouts.setFreeRect(0, 14, 0), TypeError, /"rect"/],
    ['shift 3', () => layouts.setShift(0, 3, 1, 10), RangeError, /"which"/],
    ['empty device name', () => layouts.registerDisplay(0, ''), RangeError, /"device"/],
    ['device not a string', () => layouts.registerDisplay(0, 1), TypeError, /"device"/],
    ['display not attached', () => layouts.registerDisplay(0, '\\\\.\\DISPLAY9'), Error, /no display .*DISPLAY9; the displays are .*DISPLAY1/],
  ];
  for (const [what, call, type, message] of cases) {
    await assert.rejects(call(), (e) => e instanceof type && message.test(e.message), what);
  }
  const closing = layouts.close();
  assert.equal(layouts.close(), closing);
  await closing;
  await layouts.close();
  await assert.rejects(layouts.template(0), { code: 'ERR_ZONARA_DIMORA_CLOSED', message: /the layouts object is closed/ });
  const again = await zd.openLayouts();
  await again.close();
});

test('a process that exits with layouts enabled and a monitor bound releases each once', async () => {
  const trace = path.join(env.results, 'exit-trace.txt');
  fs.rmSync(trace, { force: true });
  const script = path.join(env.results, 'exit-child.js');
  fs.writeFileSync(script, `
    const zd = require(${JSON.stringify(require.resolve('zonara-dimora'))});
    (async () => {
      const layouts = await zd.openLayouts();
      await layouts.registerDisplay(0, ${JSON.stringify(DISPLAY1)});
      await layouts.enable(0, 8);
      await layouts.watchShortcut();
      const monitor = await zd.openMonitor();
      await monitor.watch();
      process.exit(3);
    })();
  `);
  // The child's output goes to a file, not to the null device ('ignore'): this Wine reports its
  // null device as a disk file and refuses FlushFileBuffers on it, and koffi, which flushes the
  // standard streams as the process ends, then fails on stderr and aborts the process with
  // 0xC0000409 (on ia32 only when stdout is not the null device too), whatever the package did:
  // koffi loaded is enough. Windows reports the null device as a character device, which koffi
  // leaves alone.
  const output = path.join(env.results, 'exit-child.txt');
  const fd = fs.openSync(output, 'w');
  const child = spawn(process.execPath, [script], { stdio: ['ignore', fd, fd], env: { ...process.env, ZONARA_DIMORA_TRACE: trace } });
  const timer = setTimeout(() => child.kill(), 20000);
  const code = await new Promise((resolve) => child.once('exit', resolve));
  clearTimeout(timer);
  fs.closeSync(fd);
  assert.equal(code, 3, 'the child ended by its own exit, not by the bound');
  const lines = fs.readFileSync(trace, 'utf8').trim().split(/\r?\n/).sort();
  assert.deepEqual(lines, [
    'layouts: layouts released: 1 (layouts 1, keyboard 1, mouse 0)',
    'monitor: monitor released',
    'monitor: monitor watcher unhooked: 1',
  ]);
});
