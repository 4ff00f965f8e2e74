'use strict';
// Node's conventions against the fake dxva2: { signal } on every promise-returning call (what an
// abort sends before, during and after an exchange), TypeError and RangeError with messages that
// say what was given and what is allowed, the explicit option before a power-mode write, and the
// events as events.on and events.once take them.
const test = require('node:test');
const assert = require('node:assert/strict');
const events = require('node:events');
const zd = require('zonara-dimora');
const { fakeDxva2, until } = require('./helpers');

const fake = fakeDxva2();
const EXCHANGES = new Set([
  'GetMonitorBrightness', 'SetMonitorBrightness', 'GetMonitorContrast', 'SetMonitorContrast',
  'SetVCPFeature', 'GetVCPFeatureAndVCPFeatureReply', 'GetCapabilitiesStringLength', 'CapabilitiesRequestAndCapabilitiesReply',
]);
const exchanges = () => fake.log().filter((c) => EXCHANGES.has(c.op));
const isAbort = (e) => e instanceof zd.AbortError && e.name === 'AbortError' && e.code === 'ABORT_ERR';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function withMonitor(body) {
  fake.reset();
  const monitor = await zd.openMonitor();
  try {
    await monitor.get('brightness'); // the maximum known: a set is one write
    await monitor.get('contrast');
    fake.clearLog();
    await body(monitor);
  } finally {
    fake.setAccessLatency(0, 0);
    await monitor.close();
  }
}

test('a call whose signal aborted before it was made sends nothing and rejects with AbortError', async () => {
  await withMonitor(async (m) => {
    const layouts = await zd.openLayouts();
    try {
      const controller = new AbortController();
      controller.abort(new Error('the user moved on'));
      const signal = controller.signal;
      const calls = {
        get: () => m.get('brightness', { signal }),
        set: () => m.set('brightness', 5, { signal }),
        'factory reset': () => m.set('factory-reset', { signal }),
        'vcp read': () => m.vcp(0x10, { signal }),
        'vcp write': () => m.vcp(0x10, 5, { signal }),
        capabilities: () => m.capabilities({ signal }),
        serialNumber: () => m.serialNumber({ delayMs: 0, signal }),
        setAppMode: () => m.setAppMode('game.exe', 3, { signal }),
        watch: () => m.watch({ signal }),
        close: () => m.close({ signal }),
        displays: () => zd.displays({ signal }),
        makerAttached: () => zd.makerAttached({ signal }),
        openMonitor: () => zd.openMonitor({ signal }),
        monitors: () => zd.monitors({ signal }),
        openLayouts: () => zd.openLayouts({ signal }),
        'layouts zones': () => layouts.zones(0, { signal }),
        'layouts enable': () => layouts.enable(0, 8, { signal }),
        'layouts watchMouse': () => layouts.watchMouse({ click: true, signal }),
      };
      for (const [what, call] of Object.entries(calls)) {
        await assert.rejects(call(), (e) => isAbort(e) && e.cause.message === 'the user moved on', what);
      }
      assert.deepEqual(exchanges(), [], 'no exchange for an aborted call');
      assert.equal(fake.register(0x10).current, 50);
      assert.equal(m.closed, false, 'an aborted close closes nothing');
      assert.equal(fake.liveHandles(), 1, 'an aborted open opened nothing');
    } finally {
      await layouts.close();
    }
  });
});

test('an abort while the call waits its turn: it is dropped, the calls around it go on', async () => {
  await withMonitor(async (m) => {
    fake.setAccessLatency(40, 50);
    // Queued behind a slow paged read.
    const slow = m.get('gamma');
    const queued = new AbortController();
    const dropped = m.set('brightness', 7, { signal: queued.signal });
    const after = m.set('contrast', 8);
    queued.abort();
    await assert.rejects(dropped, isAbort);
    await Promise.all([slow, after]);

    // Slider writes coalesced behind a write in flight: the aborted caller's value is taken out.
    const first = m.set('brightness', 10);
    const kept = m.set('brightness', 11);
    const left = new AbortController();
    const abandoned = m.set('brightness', 12, { signal: left.signal });
    left.abort();
    await assert.rejects(abandoned, isAbort);
    await Promise.all([first, kept]);
    assert.equal(fake.register(0x10).current, 11, 'the last value not aborted landed');

    // Held behind the write that learns a setting's maximum, on this side of the library thread.
    const learning = m.set('saturation', 20);
    const held = new AbortController();
    const heldWrite = m.set('saturation', 21, { signal: held.signal });
    held.abort();
    await assert.rejects(heldWrite, isAbort);
    await learning;

    const log = exchanges();
    assert.deepEqual(log.filter((c) => c.op === 'SetMonitorContrast').map((c) => c.value), [8]);
    // 10 went out alone, or was coalesced into 11 before its turn; 7 and 12 never went out.
    const brightness = log.filter((c) => c.op === 'SetMonitorBrightness').map((c) => c.value);
    assert.ok(brightness.at(-1) === 11 && brightness.every((v) => v === 10 || v === 11), `brightness writes ${brightness}`);
    assert.deepEqual(exchanges().filter((c) => c.op === 'SetVCPFeature' && c.code === 0x8a).map((c) => c.value), [20], 'saturation: 21 never sent');
  });
});

test('an abort during an exchange rejects at once; the exchange completes and no retry follows', async () => {
  await withMonitor(async (m) => {
    fake.setAccessLatency(0, 300);
    const controller = new AbortController();
    const writing = m.set('brightness', 33, { signal: controller.signal });
    await sleep(100); // the write is on the bus (the fake holds it 300 ms, then stores the value)
    controller.abort();
    await assert.rejects(writing, isAbort);
    assert.equal(fake.register(0x10).current, 50, 'rejected while the exchange was still under way');
    assert.equal((await m.get('brightness')).current, 33, 'the write on the bus landed');

    // The library's tries of a failed exchange (50 ms apart) are one call: an abort between them
    // rejects at once, the library finishes its tries, and the next call waits for them.
    fake.setAccessLatency(0, 0);
    fake.clearLog();
    fake.failNext('GetMonitorContrast', 2);
    const retry = new AbortController();
    const reading = m.get('contrast', { signal: retry.signal });
    await until(() => fake.log().some((c) => c.op === 'GetMonitorContrast'), 5000, 'the first try');
    retry.abort();
    await assert.rejects(reading, isAbort);
    assert.equal((await m.get('contrast')).current, 50, 'the next call works');
    assert.deepEqual(fake.log().filter((c) => c.op === 'GetMonitorContrast').map((c) => c.ok), [0, 0, 1, 1], 'three tries, then the next call');
  });
});

test('wrong types are TypeErrors and wrong values RangeErrors, each naming what was given and what is allowed', async () => {
  await withMonitor(async (m) => {
    const layouts = await zd.openLayouts();
    try {
      const cases = [
        [() => m.set('brightness', 2.5), TypeError, 'brightness: 2.5 is not an integer; the value must be an integer from 0 to 100'],
        [() => m.set('brightness', NaN), TypeError, 'brightness: NaN is not an integer; the value must be an integer from 0 to 100'],
        [() => m.set('brightness', Infinity), TypeError, 'brightness: Infinity is not an integer; the value must be an integer from 0 to 100'],
        [() => m.set('brightness', -Infinity), TypeError, /^brightness: -Infinity is not an integer/],
        [() => m.set('brightness', '40'), TypeError, 'The "value" argument of brightness must be an integer from 0 to 100, received the string "40"'],
        [() => m.set('brightness', 40n), TypeError, /received bigint 40$/],
        [() => m.set('brightness', 500), RangeError, 'brightness: 500 is out of range 0..100'],
        [() => m.set('brightness', -1), RangeError, 'brightness: -1 is out of range 0..100'],
        [() => m.set('saturation', 1.5), TypeError, /^saturation: 1\.5 is not an integer; the value must be an integer from 0 to the monitor's maximum$/],
        [() => m.vcp(16.5), TypeError, 'The "code" argument must be an integer from 0 to 255, received number 16.5'],
        [() => m.vcp(0x10, NaN), TypeError, 'The "value" argument must be an integer from 0 to 65535, received number NaN'],
        [() => m.vcp(0x300), RangeError, 'The "code" argument must be an integer from 0 to 255, received 768'],
        [() => m.serialNumber({ delayMs: 0.5 }), TypeError, /"delayMs".*0 to 10000, received number 0\.5/],
        [() => m.get('brightness', { signal: 'soon' }), TypeError, /"options\.signal" property must be an instance of AbortSignal, received string/],
        [() => m.get('brightness', { singal: AbortSignal.timeout(10) }), TypeError, /Unknown option "singal" of get; the options are signal/],
        [() => m.get('brightness', 5), TypeError, /"options" argument of get must be an object.*number 5/],
        [() => layouts.setTemplate(0, Infinity), TypeError, /"template" argument must be an integer from 0 to 14, received number Infinity/],
        [() => layouts.setTemplate(0, 15), RangeError, /"template" argument must be an integer from 0 to 14, received 15/],
        [() => layouts.moveToZone(1.5, 0, 1), TypeError, /"window" argument must be a window handle .*received number 1\.5/],
        [() => layouts.zoneAt(NaN, 0), TypeError, /"x" argument must be an integer/],
        [() => layouts.watchMouse({ clik: true }), TypeError, /Unknown option "clik" of watchMouse; the options are click, signal/],
      ];
      for (const [call, type, message] of cases) {
        const what = `${call}`.replace(/^\(\) => /, '');
        await assert.rejects(call(), (e) => e instanceof type && (typeof message === 'string' ? e.message === message : message.test(e.message)), what);
      }
      assert.deepEqual(exchanges(), [], 'nothing sent for refused input');
    } finally {
      await layouts.close();
    }
  });
});

test('a power-mode value other than on needs { allowPowerOff: true }', async () => {
  await withMonitor(async (m) => {
    const refused = { code: 'ERR_DDC_POWER_OFF_UNCONFIRMED', message: /a power mode other than 1 \(on\) switches the monitor off or to standby.*pass \{ allowPowerOff: true \}/ };
    const cases = [
      ['on', () => m.set('power-mode', 1), 1],
      ['off, not confirmed', () => m.set('power-mode', 4), refused],
      ['standby, not confirmed', () => m.set('power-mode', 2, { allowPowerOff: false }), refused],
      ['0, not confirmed', () => m.set('power-mode', 0), refused],
      ['off, confirmed', () => m.set('power-mode', 4, { allowPowerOff: true }), 4],
      ['on again', () => m.set('power-mode', 1), 1],
      ['raw off, not confirmed', () => m.vcp(0xd6, 5), refused],
      ['raw off, confirmed', () => m.vcp(0xd6, 5, { allowPowerOff: true }), 5],
      ['raw on', () => m.vcp(0xd6, 1), 1],
      ['option not a boolean', () => m.set('power-mode', 4, { allowPowerOff: 'yes' }), { name: 'TypeError', message: /"allowPowerOff" option must be a boolean, received the string "yes"/ }],
    ];
    for (const [what, call, expected] of cases) {
      fake.clearLog();
      if (typeof expected === 'number') {
        await call();
        assert.equal(fake.register(0xd6).current, expected, what);
      } else {
        const before = fake.register(0xd6).current;
        await assert.rejects(call(), expected, what);
        assert.deepEqual(exchanges(), [], `${what}: nothing sent`);
        assert.equal(fake.register(0xd6).current, before);
      }
    }
  });
});

test('a monitor that sleeps after a confirmed power-off: its calls fail after three tries until it is woken', async () => {
  await withMonitor(async (m) => {
    assert.equal(fake.setLies({ sleepsAfterPowerOff: true }), 1);
    try {
      await m.set('power-mode', 4, { allowPowerOff: true });
      fake.clearLog();
      await assert.rejects(m.get('brightness'), { code: 'ERR_DDC', message: /get brightness/ });
      assert.equal(fake.log().filter((c) => c.op === 'GetMonitorBrightness').length, 3, 'three tries, no endless retry');
      fake.setAnswering(0, 1); // the user presses the power button
      assert.equal((await m.get('brightness')).current, 50);
      await m.set('power-mode', 1);
      assert.equal(fake.register(0xd6).current, 1);
    } finally {
      fake.setLies(null);
    }
  });
});

test('the module and each monitor are emitters as events.on and events.once take them', async () => {
  fake.reset();
  fake.setPhysicalCount(2);
  const [first, second] = await zd.monitors();
  const stop = new AbortController();
  // Events keep no process alive (as a host's own timers or I/O would): a timer holds it here.
  const alive = setInterval(() => {}, 1000);
  try {
    // The module's EventEmitter interface.
    const listener = () => {};
    assert.equal(zd.on('displayschange', listener), zd);
    assert.equal(zd.listenerCount('displayschange'), 1);
    assert.deepEqual(zd.eventNames(), ['displayschange']);
    assert.equal(zd.off('displayschange', listener), zd);
    assert.equal(zd.listenerCount('displayschange'), 0);

    const changes = [];
    const iterating = (async () => {
      for await (const [displays] of events.on(zd, 'displayschange', { signal: stop.signal })) changes.push(displays);
    })();
    const onceChange = events.once(zd, 'displayschange');
    const gone = events.once(second, 'gone');
    fake.setPhysicalCount(1);
    const [displays] = await onceChange;
    assert.equal(displays[0].physicalMonitors, 1);
    await gone;
    await assert.rejects(second.get('brightness'), { code: 'ERR_DDC_GONE' });
    const back = events.once(second, 'back');
    fake.setPhysicalCount(2);
    await back;
    await until(() => changes.length >= 2, 5000, 'both changes through events.on');
    assert.deepEqual(changes.map((d) => d[0].physicalMonitors), [1, 2]);
    assert.equal((await second.get('brightness')).current, 50);
    assert.equal((await first.get('brightness')).current, 50);
    stop.abort();
    await assert.rejects(iterating, { name: 'AbortError', code: 'ABORT_ERR' }); // events.on's own
    assert.equal(zd.listenerCount('displayschange'), 0, 'events.on removed its listener');
    const closed = events.once(first, 'close');
    await first.close();
    await closed;
  } finally {
    clearInterval(alive);
    stop.abort();
    await Promise.all([first.close(), second.close()]);
  }
});
