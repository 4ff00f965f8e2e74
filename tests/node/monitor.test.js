'use strict';
// The monitor side of the package against the fake dxva2: settings of each kind as the fake sees
// them, slider writes coalesced, refused input that sends nothing, closing, and the event loop
// staying free while DDC/CI calls take the monitor's time.
const test = require('node:test');
const assert = require('node:assert/strict');
const { monitorEventLoopDelay } = require('node:perf_hooks');
const zd = require('zonara-dimora');
const { fakeDxva2 } = require('./helpers');

const fake = fakeDxva2();
const ops = (log, ...names) => log.filter((c) => names.includes(c.op));

async function withMonitor(body, { latency = [0, 0] } = {}) {
  fake.reset();
  fake.setAccessLatency(...latency);
  const monitor = await zd.openMonitor();
  try {
    fake.clearLog();
    await body(monitor);
  } finally {
    fake.setAccessLatency(0, 0);
    await monitor.close();
  }
}

test('displays, maker detection and binding', async () => {
  fake.reset();
  const displays = await zd.displays();
  assert.equal(displays.length, 1);
  assert.deepEqual(
    { device: displays[0].device, primary: displays[0].primary, ddcci: displays[0].ddcci },
    { device: '\\\\.\\DISPLAY1', primary: true, ddcci: true },
  );
  assert.deepEqual(displays[0].bounds, { left: 0, top: 0, right: 1920, bottom: 1080 });
  assert.equal(typeof (await zd.makerAttached()), 'boolean');

  const monitor = await zd.openMonitor({ device: '\\\\.\\DISPLAY1' });
  assert.equal(monitor.device, '\\\\.\\DISPLAY1');
  assert.equal(fake.liveHandles(), 0, 'a session takes its handles at its first exchange');
  await monitor.get('brightness');
  assert.equal(fake.liveHandles(), 1);
  const second = await zd.openMonitor();
  assert.equal(second.device, '\\\\.\\DISPLAY1', 'a second open of the same display');
  await second.close();
  await monitor.close();
  assert.equal(fake.liveHandles(), 0);
  await assert.rejects(zd.openMonitor({ device: '\\\\.\\DISPLAY7' }), { code: 'ERR_ZONARA_DIMORA_NO_DISPLAY' });
});

test('settings of each kind reach the monitor as the library sends them', async () => {
  await withMonitor(async (m) => {
    // High-level call: minimum, current, maximum.
    fake.setRegister(0, 0x10, 30, 100);
    assert.deepEqual(await m.get('brightness'), { minimum: 0, current: 30, maximum: 100 });
    await m.set('brightness', 70);
    assert.deepEqual(fake.register(0x10), { current: 70, maximum: 100 });
    assert.deepEqual(ops(fake.log(), 'GetMonitorBrightness', 'SetMonitorBrightness').map((c) => c.op),
      ['GetMonitorBrightness', 'SetMonitorBrightness']);

    // Single code.
    fake.setRegister(0, 0x8a, 12, 64);
    assert.deepEqual(await m.get('saturation'), { current: 12, maximum: 64 });
    await m.set('saturation', 40);
    assert.equal(fake.register(0x8a).current, 40);

    // Any code, read and written.
    assert.deepEqual(await m.vcp(0x8a), { current: 40, maximum: 64 });
    await m.vcp(0x62, 9);
    assert.equal(fake.register(0x62).current, 9);

    // Paged: the fake sees the page select, then the access 50 ms later.
    fake.setPageItem(0, 0xe7, 1, 3, 5);
    fake.clearLog();
    assert.deepEqual(await m.get('gamma'), { current: 3, maximum: 5 });
    await m.set('od', 2);
    assert.deepEqual(fake.pageItem(0xe0, 4), { current: 2, maximum: 100 });
    const vcp = ops(fake.log(), 'SetVCPFeature', 'GetVCPFeatureAndVCPFeatureReply');
    assert.deepEqual(vcp.map((c) => [c.op, c.code, c.value]), [
      ['SetVCPFeature', 0xe7, 1],
      ['GetVCPFeatureAndVCPFeatureReply', 0xe8, 3],
      ['SetVCPFeature', 0xe0, 4], // the first write of od reads its maximum first
      ['GetVCPFeatureAndVCPFeatureReply', 0xe1, 0],
      ['SetVCPFeature', 0xe0, 4],
      ['SetVCPFeature', 0xe1, 2],
    ]);
    for (const [select, access] of [[vcp[0], vcp[1]], [vcp[2], vcp[3]], [vcp[4], vcp[5]]]) {
      const gap = access.time - select.time;
      assert.ok(gap >= 49 && gap < 500, `page access ${gap.toFixed(1)} ms after the select`);
    }

    // Write-only settings.
    await m.set('power-mode', 1);
    assert.equal(fake.register(0xd6).current, 1);
    await m.set('factory-reset');
    assert.equal(fake.register(0x04).current, 1);

    // Capabilities (the fake's default string offers overdrive) and the serial number.
    const caps = await m.capabilities();
    assert.equal(typeof caps.overdrive, 'boolean');
    assert.equal(typeof caps.refreshRate, 'boolean');
    fake.setSerialChunk(0, 2, 0x41, 0x42);
    const serial = await m.serialNumber({ delayMs: 0 });
    assert.equal(serial.length, 6);
  });
});

test('a failed exchange is tried three times, then rejects with the setting named', async () => {
  await withMonitor(async (m) => {
    fake.failNext('GetMonitorContrast', 2);
    assert.equal((await m.get('contrast')).current, 50, 'the third try answers');
    const tries = ops(fake.log(), 'GetMonitorContrast');
    assert.deepEqual(tries.map((c) => c.ok), [0, 0, 1]);
    for (let i = 1; i < tries.length; ++i) {
      const gap = tries[i].time - tries[i - 1].time;
      assert.ok(gap >= 49, `try ${i + 1} came ${gap.toFixed(1)} ms after the one before`);
    }
    fake.failNext('GetMonitorContrast', 3);
    await assert.rejects(m.get('contrast'), { code: 'ERR_DDC', message: /get contrast/ });
    await m.get('gamma'); // the maximum is known: the set is one write
    fake.failNext('SetVCPFeature', 6); // a page select and the access, three times
    await assert.rejects(m.set('gamma', 1), { code: 'ERR_DDC', message: /set gamma/ });
    await m.set('gamma', 2);
    assert.equal(fake.pageItem(0xe7, 1).current, 2, 'the next call works again');
  });
});

test('slider writes coalesce: every promise settles and the last value lands', async () => {
  await withMonitor(async (m) => {
    fake.setAccessLatency(0, 50);
    const calls = [];
    for (let v = 1; v <= 30; ++v) {
      calls.push(m.set('brightness', v));
      // Another setting in between keeps its own order.
      if (v === 10) calls.push(m.get('contrast'), m.set('contrast', 5), m.get('contrast'));
    }
    calls.push(m.get('brightness'));
    const results = await Promise.all(calls);
    assert.deepEqual(results.at(-1), { minimum: 0, current: 30, maximum: 100 });
    const writes = ops(fake.log(), 'SetMonitorBrightness');
    assert.ok(writes.length <= 3, `${writes.length} brightness writes for 30 sets`);
    assert.equal(writes.at(-1).value, 30);
    const contrast = ops(fake.log(), 'GetMonitorContrast', 'SetMonitorContrast').map((c) => [c.op, c.value]);
    // The get before the first write told the session the range: the write is sent as given.
    assert.deepEqual(contrast, [['GetMonitorContrast', 50], ['SetMonitorContrast', 5], ['GetMonitorContrast', 5]]);
    assert.deepEqual(results[12], { minimum: 0, current: 5, maximum: 100 });
  });
});

test('refused input rejects clearly and sends nothing', async () => {
  await withMonitor(async (m) => {
    await m.get('brightness'); // the maximum (100) is known from here on
    fake.clearLog();
    const cases = [
      ['unknown setting', () => m.get('brightnes'), TypeError, /Unknown setting "brightnes"/],
      ['setting not a string', () => m.get(16), TypeError, /must be a string/],
      ['read-only setting written', () => m.set('model-category', 1), TypeError, /can only be read/],
      ['write-only setting read', () => m.get('power-mode'), TypeError, /can only be written/],
      ['value above the maximum', () => m.set('brightness', 101), RangeError, /^brightness: 101 is out of range 0\.\.100$/],
      ['negative value', () => m.set('brightness', -1), RangeError, /^brightness: -1 is out of range 0\.\.100$/],
      ['fractional value', () => m.set('contrast', 2.5), TypeError, /^contrast: 2\.5 is not an integer; the value must be an integer from 0 to/],
      ['value as text', () => m.set('contrast', '7'), TypeError, /must be an integer/],
      ['value above 16 bits', () => m.vcp(0x70, 0x10000), RangeError, /from 0 to 65535/],
      ['VCP code above 0xFF', () => m.vcp(256), RangeError, /"code"/],
      ['a value for factory-reset', () => m.set('factory-reset', 1), TypeError, /takes no value/],
      ['serial delay too long', () => m.serialNumber({ delayMs: 60000 }), RangeError, /delayMs/],
    ];
    for (const [what, call, type, message] of cases) {
      await assert.rejects(call(), (e) => e instanceof type && message.test(e.message), what);
    }
    // The once-a-second look at the displays counts physical monitors: no exchange with one.
    const sent = fake.log().filter((c) => c.op !== 'GetNumberOfPhysicalMonitorsFromHMONITOR');
    assert.deepEqual(sent, [], 'nothing was sent for the refused calls');
    await assert.rejects(zd.openMonitor({ physicalIndex: -1 }), RangeError);
    await assert.rejects(zd.openMonitor({ device: '' }), RangeError);
  });
});

test('a wrong target is named, never replaced by the primary display', async () => {
  fake.reset();
  const cases = [
    ['a device name instead of the options', () => zd.openMonitor('\\\\.\\DISPLAY9'),
      { name: 'TypeError', message: /"options" argument of openMonitor must be an object.*the string/ }],
    ['a misspelt option', () => zd.openMonitor({ devcie: '\\\\.\\DISPLAY1' }),
      { name: 'TypeError', code: 'ERR_INVALID_ARG_VALUE', message: /Unknown option "devcie".*device, physicalIndex, index/ }],
    ['a display that is not attached', () => zd.openMonitor({ device: '\\\\.\\DISPLAY9' }),
      { code: 'ERR_ZONARA_DIMORA_NO_DISPLAY', message: /no display \\\\\.\\DISPLAY9; the displays are \\\\\.\\DISPLAY1$/ }],
    ['a physical monitor past the last', () => zd.openMonitor({ physicalIndex: 5 }),
      { name: 'RangeError', message: /^physicalIndex: 5 is out of range 0\.\.0 \(.*DISPLAY1 has 1 physical monitor\)$/ }],
  ];
  for (const [what, call, expected] of cases) await assert.rejects(call(), expected, what);
  assert.equal(fake.liveHandles(), 0, 'nothing was bound');
});

test('a value past the maximum is refused before the first read, and nothing is written', async () => {
  await withMonitor(async (m) => {
    await assert.rejects(m.set('brightness', 500), { name: 'RangeError', code: 'ERR_OUT_OF_RANGE', message: 'brightness: 500 is out of range 0..100' });
    assert.deepEqual(ops(fake.log(), 'SetMonitorBrightness'), []);
    // Held behind a write in flight, a value past the maximum the first write learnt is refused too.
    const first = m.set('contrast', 10);
    const held = m.set('contrast', 101);
    await first;
    await assert.rejects(held, { message: 'contrast: 101 is out of range 0..100' });
    assert.deepEqual(ops(fake.log(), 'SetMonitorContrast').map((c) => c.value), [10]);
  });
});

test('close waits for earlier calls, is harmless twice, and refuses later calls', async () => {
  fake.reset();
  fake.setAccessLatency(40, 50);
  const m = await zd.openMonitor();
  const late = m.set('brightness', 5);
  const held = m.set('brightness', 6);
  const closing = m.close();
  assert.equal(m.close(), closing);
  await closing;
  await Promise.all([late, held]);
  assert.equal(fake.register(0x10).current, 6, 'the held write landed before the release');
  assert.equal(fake.liveHandles(), 0);
  assert.equal(fake.destroyed(), 1);
  await m.close();
  assert.equal(fake.badHandles(), 0, 'nothing released twice');
  await assert.rejects(m.get('brightness'), { code: 'ERR_ZONARA_DIMORA_CLOSED' });
  fake.setAccessLatency(0, 0);
  const again = await zd.openMonitor();
  await again.close();
});

test('the event loop stays free while paged calls take the monitor time', async () => {
  await withMonitor(async (m) => {
    const delay = monitorEventLoopDelay({ resolution: 1 });
    delay.enable();
    const start = performance.now();
    for (let i = 0; i < 5; ++i) await m.get('gamma');
    const perCall = (performance.now() - start) / 5;
    delay.disable();
    const maxMs = delay.max / 1e6;
    assert.ok(perCall >= 130, `a paged get takes the monitor's time (${perCall.toFixed(1)} ms)`);
    // A generous bound: a blocked loop would show the whole call (140 ms).
    assert.ok(maxMs < 100, `event-loop delay max ${maxMs.toFixed(1)} ms`);
  }, { latency: [40, 50] });
});

test('the foreground watcher: a listed application comes to the front', async () => {
  const { spawn } = require('node:child_process');
  const path = require('node:path');
  const { env, kernel32, waitHandle, until } = require('./helpers');
  await withMonitor(async (m) => {
    const w = kernel32();
    const exe = 'Foreground_Child.exe';
    assert.equal(await m.setAppMode(exe, 3), false, 'appended');
    assert.equal(await m.setAppMode(exe, 4, { keep: true }), true, 'already listed, mode kept');
    const seen = [];
    m.on('foreground', (e) => seen.push(e));
    assert.equal(await m.watch(99), true);
    const tag = `${process.pid}_fg`;
    const ready = w.CreateEventW(0, 1, 0, `fg_ready_${tag}`);
    const exit = w.CreateEventW(0, 1, 0, `fg_exit_${tag}`);
    const child = spawn(path.join(env.bin, exe), ['3', `fg_ready_${tag}`, `fg_exit_${tag}`], { stdio: 'ignore' });
    try {
      assert.ok(await waitHandle(ready, 15000), 'the child raised its foreground event');
      await until(() => seen.length > 0, 5000, 'the foreground event');
      assert.equal(seen[0].exe, exe);
      await until(() => fake.log().some((c) => c.op === 'SetVCPFeature' && c.code === 0xe2), 5000, 'the display mode write');
      assert.equal(fake.register(0xe2).current, 3, 'the listed mode was written');
    } finally {
      w.SetEvent(exit);
      await new Promise((resolve) => (child.exitCode !== null ? resolve() : child.once('exit', resolve)));
      w.CloseHandle(ready);
      w.CloseHandle(exit);
    }
    assert.equal(await m.unwatch(), true);
    assert.equal(await m.removeAppMode(exe), true);
  });
});
