'use strict';
// Many monitors at once: three physical monitors behind one display of the fake (each its own
// register file), each through its own session. Sliders on all three, per-monitor order with the
// monitors answering at the same time, the capability result and gates kept per monitor, a monitor
// that goes and comes back, one that stops answering, the read-back option and the display-list
// event.
const test = require('node:test');
const assert = require('node:assert/strict');
const zd = require('zonara-dimora');
const { fakeDxva2, until } = require('./helpers');

const fake = fakeDxva2();
const DDC_OPS = new Set([
  'GetMonitorBrightness', 'SetMonitorBrightness', 'GetMonitorContrast', 'SetMonitorContrast',
  'GetMonitorRedGreenOrBlueGain', 'SetMonitorRedGreenOrBlueGain', 'SetVCPFeature',
  'GetVCPFeatureAndVCPFeatureReply', 'GetCapabilitiesStringLength', 'CapabilitiesRequestAndCapabilitiesReply',
]);
const exchanges = (log) => log.filter((c) => DDC_OPS.has(c.op));

async function withThree(body, { latency = [0, 0] } = {}) {
  fake.reset();
  fake.setPhysicalCount(3);
  const monitors = await zd.monitors();
  try {
    assert.equal(monitors.length, 3, 'monitors() opened the three physical monitors');
    fake.setAccessLatency(...latency);
    fake.clearLog();
    await body(monitors);
  } finally {
    fake.setAccessLatency(0, 0);
    await Promise.all(monitors.map((m) => m.close()));
  }
}

test('three sliders at once: each monitor gets its own last value, writes coalesced per monitor', async () => {
  await withThree(async (monitors) => {
    const calls = [];
    for (let v = 1; v <= 30; ++v) {
      monitors.forEach((m, i) => calls.push(m.set('brightness', v + 10 * i)));
      // Each monitor's other calls keep their order among themselves.
      if (v === 15) monitors.forEach((m, i) => calls.push(m.set('contrast', 60 + i), m.get('contrast')));
    }
    const results = await Promise.all(calls);
    const contrasts = results.filter((r) => r !== undefined && r.current >= 60);
    assert.deepEqual(contrasts.map((r) => r.current), [60, 61, 62], 'each read follows its own write');
    const log = fake.log();
    monitors.forEach((m, i) => {
      assert.equal(fake.register(0x10, i).current, 30 + 10 * i, `monitor ${i} holds its last value`);
      const writes = log.filter((c) => c.op === 'SetMonitorBrightness' && c.monitor === i);
      assert.ok(writes.length <= 4, `monitor ${i}: ${writes.length} writes for 30 sets`);
      assert.ok(writes.every((c) => c.value > 10 * i && c.value <= 10 * i + 30), `monitor ${i} got only its own values`);
    });
    assert.equal(fake.badHandles(), 0);
  }, { latency: [0, 30] });
});

test('the monitors answer at the same time, each monitor its calls in order', async () => {
  await withThree(async (monitors) => {
    await Promise.all(monitors.flatMap((m, i) => [m.set('saturation', 20 + i), m.get('saturation')]));
    const log = exchanges(fake.log());
    monitors.forEach((m, i) => {
      const own = log.filter((c) => c.monitor === i && c.code === 0x8a);
      // The write reads the range first, then writes; the read after it sees the write.
      assert.deepEqual(own.map((c) => c.op), ['GetVCPFeatureAndVCPFeatureReply', 'SetVCPFeature', 'GetVCPFeatureAndVCPFeatureReply']);
      assert.deepEqual(own.slice(1).map((c) => c.value), [20 + i, 20 + i]);
    });
    // Each bus takes 300 ms per read: one after the other, the three first reads would end 300 ms apart.
    const firstReads = monitors.map((m, i) => log.find((c) => c.monitor === i).time);
    const spread = Math.max(...firstReads) - Math.min(...firstReads);
    assert.ok(spread < 150, `the three first reads ended within ${spread.toFixed(0)} ms of each other`);
  }, { latency: [300, 0] });
});

test('capabilities are read once per monitor and the gates apply per monitor', async () => {
  await withThree(async ([a, b]) => {
    // The fake's string lists E0 items 00 and 04 only: no power key, no power indicator.
    fake.setCapabilities('(prot(monitor)type(lcd)vcp(10 12 E0(00 04) E1))');
    const first = await a.capabilities();
    await b.get('brightness'); // another monitor in between: the library is bound again
    assert.deepEqual(await a.capabilities(), first);
    assert.equal(fake.log().filter((c) => c.op === 'CapabilitiesRequestAndCapabilitiesReply').length, 1, 'one request');
    assert.deepEqual(first, { overdrive: true, refreshRate: false });

    await a.get('key-lock'); // offered
    await assert.rejects(a.get('power-key'), { code: 'ERR_DDC_UNSUPPORTED', message: /get power-key: .*does not offer/ });
    await b.get('brightness');
    fake.clearLog();
    // Known now: refused at once after a rebind, without a word to the monitor.
    await assert.rejects(a.get('power-key'), { code: 'ERR_DDC_UNSUPPORTED' });
    assert.deepEqual(exchanges(fake.log()), []);
    await a.get('key-lock');
    assert.equal(exchanges(fake.log()).filter((c) => c.code === 0xe1).length, 1, 'key lock still read');
  });
});

test('a monitor that goes rejects with ERR_DDC_GONE and comes back by itself', async () => {
  await withThree(async ([a, b, c]) => {
    const changes = [];
    const onChange = (list) => changes.push(list);
    zd.on('displayschange', onChange);
    // Events keep no process alive: wait for them with a timer.
    const seen = [];
    c.on('gone', () => seen.push('gone'));
    c.on('back', () => seen.push('back'));
    try {
      fake.setPhysicalCount(2); // the third physical monitor is unplugged
      await until(() => changes.length > 0, 5000, 'the displayschange event');
      assert.equal(changes[0][0].physicalMonitors, 2);
      await until(() => seen.includes('gone'), 5000, 'the gone event');
      await assert.rejects(c.get('brightness'), { code: 'ERR_DDC_GONE', message: /physical monitor 2.*gone/ });
      assert.equal((await a.get('brightness')).current, 50, 'the others answer');
      await b.set('contrast', 7);
      fake.setPhysicalCount(3);
      assert.equal((await c.get('brightness')).current, 50, 'the third answers again, with no reopen');
      await until(() => seen.includes('back'), 5000, 'the back event');
      assert.equal(changes.at(-1)[0].physicalMonitors, 3);
    } finally {
      zd.off('displayschange', onChange);
    }
  });
});

test('a monitor that stops answering fails after three tries, others go on, then it recovers', async () => {
  await withThree(async ([a, b]) => {
    fake.setAnswering(0, 0);
    const failing = a.get('gamma');
    const meanwhile = b.set('brightness', 33);
    await assert.rejects(failing, { code: 'ERR_DDC', message: /get gamma/ });
    await meanwhile;
    assert.equal(fake.register(0x10, 1).current, 33);
    assert.equal(fake.log().filter((c) => c.op === 'GetVCPFeatureAndVCPFeatureReply' && c.monitor === 0).length, 3);
    fake.setAnswering(0, 1);
    await a.set('gamma', 4);
    assert.equal((await a.get('gamma')).current, 4);
  });
});

test('verify reads a write back after the monitor pause; without it nothing is read', async () => {
  fake.reset();
  const checked = await zd.openMonitor({ verify: true });
  const plain = await zd.openMonitor();
  try {
    await checked.get('brightness'); // the maxima are known: each set is one write
    await plain.get('contrast');
    fake.clearLog();
    await checked.set('brightness', 44);
    await plain.set('contrast', 12);
    const log = exchanges(fake.log());
    assert.deepEqual(log.map((c) => c.op), ['SetMonitorBrightness', 'GetMonitorBrightness', 'SetMonitorContrast']);
    assert.ok(log[1].time - log[0].time >= 49, 'the read-back waits the monitor pause');
    assert.equal(log[1].value, 44);
    await assert.rejects(zd.openMonitor({ verify: 1 }), TypeError);
  } finally {
    await checked.close();
    await plain.close();
  }
});
