'use strict';
// Run by run.sh on three displays (Xorg with the dummy driver), each display with its own fake
// monitor: three sliders moved at once, then the third output switched off and on with xrandr in
// the middle of use. Not a *.test.js file: the one-display run leaves it out.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const zd = require('zonara-dimora');
const { fakeDxva2, until } = require('./helpers');

const fake = fakeDxva2();

// One xrandr call through the Wine driver (WINE_E2E_XRANDR); its exit code.
async function xrandr(...args) {
  const dir = process.env.WINE_E2E_XRANDR;
  const reply = path.join(dir, 'reply');
  fs.rmSync(reply, { force: true });
  fs.writeFileSync(path.join(dir, 'request.tmp'), `${args.join('\n')}\n`);
  fs.renameSync(path.join(dir, 'request.tmp'), path.join(dir, 'request'));
  await until(() => fs.existsSync(reply), 20000, `xrandr ${args.join(' ')}`);
  const code = Number(fs.readFileSync(reply, 'utf8').trim());
  fs.rmSync(reply, { force: true });
  return code;
}

test('three displays: three sliders at once, then the third switched off and on', async () => {
  assert.ok(process.env.WINE_E2E_XRANDR, 'the driver takes xrandr requests');
  fake.reset();
  fake.setMonitorPerDisplay(1);
  const monitors = await zd.monitors();
  assert.deepEqual(monitors.map((m) => m.device), ['\\\\.\\DISPLAY1', '\\\\.\\DISPLAY2', '\\\\.\\DISPLAY3']);
  try {
    for (const m of monitors) await m.get('brightness'); // the maxima known: each set is one write
    fake.setAccessLatency(0, 30);
    fake.clearLog();
    const sets = [];
    for (let v = 1; v <= 40; ++v) {
      monitors.forEach((m, k) => sets.push(m.set('brightness', v + 20 * k)));
      await new Promise((r) => setTimeout(r, 5));
    }
    await Promise.all(sets);
    fake.setAccessLatency(0, 0);
    const writes = fake.log().filter((c) => c.op === 'SetMonitorBrightness');
    monitors.forEach((m, k) => {
      assert.equal(fake.register(0x10, k).current, 40 + 20 * k, `${m.device} holds its own last value`);
      const own = writes.filter((c) => c.monitor === k);
      assert.ok(own.length < 40 && own.every((c) => c.value > 20 * k && c.value <= 20 * k + 40), `${m.device}: ${own.length} writes, its own values`);
    });

    const changes = [];
    const onChange = (list) => changes.push(list.map((d) => d.device));
    zd.on('displayschange', onChange);
    try {
      const switched = performance.now();
      assert.equal(await xrandr('--output', 'DUMMY2', '--off'), 0);
      await until(() => changes.some((l) => l.length === 2), 10000, 'displayschange with two displays');
      console.log(`# displayschange ${Math.round(performance.now() - switched)} ms after xrandr --off returned; ${(await zd._stats()).displayMessages} WM_DISPLAYCHANGE seen`);
      await assert.rejects(monitors[2].get('brightness'), { code: 'ERR_DDC_GONE' });
      await Promise.all([monitors[0].set('brightness', 15), monitors[1].set('brightness', 16)]);
      assert.deepEqual([fake.register(0x10, 0).current, fake.register(0x10, 1).current], [15, 16], 'the others work on');

      const before = changes.length;
      assert.equal(await xrandr('--output', 'DUMMY2', '--mode', '1920x1080', '--right-of', 'DUMMY1'), 0);
      await until(() => changes.slice(before).some((l) => l.length === 3), 10000, 'displayschange with three displays');
      await monitors[2].set('brightness', 77);
      assert.equal(fake.register(0x10, 2).current, 77, 'the same monitor object works again, with no reopen');
      assert.equal((await monitors[0].get('brightness')).current, 15);
    } finally {
      zd.off('displayschange', onChange);
    }
  } finally {
    await Promise.all(monitors.map((m) => m.close()));
  }
});

test('three displays: a layout host hears the display changes, each display with its id', async () => {
  const layouts = await zd.openLayouts();
  const changes = [];
  layouts.on('displayschange', (list) => changes.push(list));
  try {
    const ids = {};
    for (const d of await zd.displays()) ids[d.device] = await layouts.displayId(d.device);
    assert.equal(new Set(Object.values(ids)).size, 3, `three ids: ${JSON.stringify(ids)}`);
    assert.ok(Object.values(ids).every((id) => typeof id === 'string' && id.length > 0));

    assert.equal(await xrandr('--output', 'DUMMY2', '--off'), 0);
    await until(() => changes.some((l) => l.length === 2), 10000, 'displayschange with two displays');
    const two = changes.find((l) => l.length === 2);
    for (const d of two) assert.equal(d.id, ids[d.device], `${d.device} keeps its id`);
    assert.equal(await layouts.displayId('\\\\.\\DISPLAY3'), null, 'the display switched off has no id');

    const before = changes.length;
    assert.equal(await xrandr('--output', 'DUMMY2', '--mode', '1920x1080', '--right-of', 'DUMMY1'), 0);
    // Right after a display returns the display configuration can lag behind: wait for its id.
    await until(() => changes.slice(before).some((l) => l.length === 3 && l.every((d) => d.id !== null)), 10000, 'three displays with their ids');
    const three = changes.slice(before).find((l) => l.length === 3 && l.every((d) => d.id !== null));
    console.log(`# display ids: ${three.map((d) => `${d.device} ${d.id}`).join(', ')}`);
    assert.deepEqual(Object.fromEntries(three.map((d) => [d.device, d.id])), ids, 'each display has its id again');
  } finally {
    await layouts.close();
  }
});
