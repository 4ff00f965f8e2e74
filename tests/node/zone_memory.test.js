'use strict';
// Display ids and the zone memory through the package, with drag_child.exe's window: the window a
// drop put into a zone is remembered there, moved away by a program it goes back on a restore (once),
// and forgotten it stays where it is; the display list carries each display's id.
const test = require('node:test');
const assert = require('node:assert/strict');
const koffi = require('koffi');
const zd = require('zonara-dimora');
const { DragChild, dragScript, until } = require('./helpers');

const DISPLAY1 = '\\\\.\\DISPLAY1';
const SWP_NOZORDER = 0x0004;
const SWP_NOACTIVATE = 0x0010;

const user32 = koffi.load('user32.dll');
const RECT = koffi.struct('ZoneMemoryRect', { left: 'int32_t', top: 'int32_t', right: 'int32_t', bottom: 'int32_t' });
const SetWindowPos = user32.func('int __stdcall SetWindowPos(intptr_t window, intptr_t after, int x, int y, int cx, int cy, uint32_t flags)');
const GetWindowRect = user32.func('int __stdcall GetWindowRect(intptr_t window, _Out_ ZoneMemoryRect *rect)');
const rectOf = (window) => {
  const r = {};
  GetWindowRect(window, r);
  return r;
};

test('display ids: one per attached display, in the display list too', async () => {
  const layouts = await zd.openLayouts();
  try {
    const id = await layouts.displayId(DISPLAY1);
    assert.equal(typeof id, 'string');
    assert.ok(id.length > 0 && id.length < 128, `the id ${JSON.stringify(id)}`);
    assert.equal(await layouts.displayId(DISPLAY1), id, 'the same id when asked again');
    assert.equal(await layouts.displayId('\\\\.\\DISPLAY9'), null, 'no display of that name');
    const [display] = await zd.displays();
    assert.equal(display.id, id);
    await assert.rejects(layouts.displayId(''), RangeError);
    await assert.rejects(layouts.windowZone(1.5), TypeError);
  } finally {
    await layouts.close();
  }
});

test('the zone memory: a dropped window is restored into its zone once, and forgotten on request', async () => {
  const layouts = await zd.openLayouts();
  const child = new DragChild();
  try {
    assert.equal(await layouts.registerDisplay(0, DISPLAY1), true);
    let drop = null;
    layouts.on('drop', (e) => (drop = e));
    await child.start(150, dragScript([[500, 300], [520, 320], [1400, 300], [1420, 320]]));
    assert.equal(await layouts.enable(0, 8), true);
    await child.run();
    await until(() => drop !== null, 5000, 'the drop');
    await layouts.disable();
    const window = drop.window;
    assert.deepEqual(await layouts.windowZone(window), { slot: 0, zone: 3 });
    const zone = (await layouts.zones(0)).find((z) => z.zone === 3);
    const placed = rectOf(window);

    // A program's move is not the user's choice: the window stays remembered and goes back.
    assert.notEqual(SetWindowPos(window, 0, 100, 700, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE), 0);
    assert.equal(await layouts.restoreWindows(), 1);
    assert.deepEqual(rectOf(window), placed, `back on zone 3 (${JSON.stringify(zone)})`);
    assert.equal(await layouts.restoreWindows(), 0, 'a second restore moves nothing');

    // Moved into another zone by the host: remembered there.
    assert.equal(await layouts.moveToZone(window, 0, 2), true);
    assert.deepEqual(await layouts.windowZone(window), { slot: 0, zone: 2 });

    assert.equal(await layouts.forgetWindow(window), true);
    assert.equal(await layouts.forgetWindow(window), false, 'held no more');
    assert.equal(await layouts.windowZone(window), null);
    SetWindowPos(window, 0, 100, 700, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    assert.equal(await layouts.restoreWindows(), 0, 'a forgotten window stays where it is');
  } finally {
    await child.stop();
    await layouts.close();
  }
});
