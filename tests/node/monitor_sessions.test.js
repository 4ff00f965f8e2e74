'use strict';
// The shared table of monitor-session cases (tests/data/monitor_sessions.json), through the
// package's API against the fake dxva2: each status as the error a Node host gets, each reading
// and text as the package gives it, and the exchanges the fake monitor saw.
//
// Where the package answers for itself: a setting name it does not know, a read of a write-only
// setting or a write of a read-only one, and a VCP code past 0xFF are refused before the library
// (TypeError or RangeError, nothing sent); close is harmless twice; the package reads a text
// whole, so the steps that cut it to a small buffer do not apply; and a value past a range the
// package had not seen yet costs one read more, the reading that names the range in the message.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const zd = require('zonara-dimora');
const { env, fakeDxva2 } = require('./helpers');

const fake = fakeDxva2();
const table = JSON.parse(fs.readFileSync(path.join(env.repo, 'tests', 'data', 'monitor_sessions.json'), 'utf8'));
const DISPLAY1 = '\\\\.\\DISPLAY1';
const EXCHANGES = new Set([
  'GetMonitorBrightness', 'SetMonitorBrightness', 'GetMonitorContrast', 'SetMonitorContrast',
  'GetMonitorRedGreenOrBlueGain', 'SetMonitorRedGreenOrBlueGain', 'SetVCPFeature',
  'GetVCPFeatureAndVCPFeatureReply', 'GetCapabilitiesStringLength', 'CapabilitiesRequestAndCapabilitiesReply',
]);
const code = (text) => (typeof text === 'number' ? text : parseInt(text, 16));

// What each status is in the package: the error it rejects with.
const ERRORS = {
  argument: (e) => e instanceof TypeError || e instanceof RangeError || e.code === 'ERR_ZONARA_DIMORA_CLOSED',
  'no-monitor': (e) => e instanceof RangeError || e.code === 'ERR_ZONARA_DIMORA_NO_DISPLAY' || e.code === 'ERR_DDC_NO_MONITOR',
  range: (e) => e instanceof RangeError && e.code === 'ERR_OUT_OF_RANGE',
  'not-offered': (e) => e.code === 'ERR_DDC_UNSUPPORTED',
  'no-answer': (e) => e.code === 'ERR_DDC',
  gone: (e) => e.code === 'ERR_DDC_GONE',
  access: (e) => e instanceof TypeError && e.code === 'ERR_INVALID_ARG_VALUE',
  dxva2: (e) => e.code === 'ERR_DDC_DXVA2',
};

function script(monitor) {
  fake.reset();
  fake.setPhysicalCount(monitor.physical ?? 1);
  for (const r of monitor.registers ?? []) {
    fake.setRegister(0, code(r.code), r.current, r.maximum);
    if (r.minimum !== undefined) fake.setMinimum(0, code(r.code), r.minimum);
  }
  for (const p of monitor.pages ?? []) fake.setPageItem(0, code(p.selector), p.item, p.current, p.maximum);
  (monitor.serial ?? []).forEach(([current, maximum], chunk) => fake.setSerialChunk(0, chunk, current, maximum));
  if (monitor.capabilities !== undefined) fake.setCapabilities(monitor.capabilities);
}

const hex = (n) => n.toString(16).toUpperCase();
const isRanged = (setting) => ['brightness', 'contrast', 'red', 'green', 'blue'].includes(setting);

for (const c of table.cases) {
  test(`monitor sessions: ${c.name}`, async () => {
    script(c.monitor);
    let m = await zd.openMonitor({ device: DISPLAY1, physicalIndex: 0 });
    const opened = [m];
    const physical = c.monitor.physical ?? 1;
    try {
      if (c.monitor.latency) fake.setAccessLatency(c.monitor.latency.get, c.monitor.latency.set);
      for (const [n, step] of c.steps.entries()) {
        const what = `step ${n + 1} (${step.do} ${step.setting ?? step.code ?? ''})`;
        const expect = step.expect ?? {};
        if ((step.do === 'capabilities' || step.do === 'serial') && expect.status === 'buffer') continue;
        fake.clearLog();
        let call;
        switch (step.do) {
          case 'fail': fake.failNext(step.op, step.count); continue;
          case 'answering': for (let i = 0; i < physical; ++i) fake.setAnswering(i, step.answering ? 1 : 0); continue;
          case 'gone': fake.setPhysicalCount(0); continue;
          case 'back': fake.setPhysicalCount(physical); continue;
          case 'get': call = () => m.get(step.setting); break;
          case 'set':
            // factory-reset takes no value in the package; power-mode values are the table's to choose.
            call = step.setting === 'factory-reset' ? () => m.set(step.setting) : () => m.set(step.setting, step.value, { allowPowerOff: true });
            break;
          case 'get-vcp': call = () => m.vcp(step.code); break;
          case 'set-vcp': call = () => m.vcp(step.code, step.value, { allowPowerOff: true }); break;
          case 'offered': call = () => m.offered(step.setting); break;
          case 'capabilities': call = () => m.capabilitiesText(); break;
          case 'serial': call = () => m.serialNumber(); break;
          case 'close': call = () => m.close(); break;
          case 'open':
            call = async () => {
              m = await zd.openMonitor({ device: DISPLAY1, physicalIndex: step.physical });
              opened.push(m);
            };
            break;
          default: throw new Error(`${what}: no such step in the package's runner`);
        }
        let result;
        let error = null;
        try {
          result = await call();
        } catch (e) {
          error = e;
        }
        const status = expect.status ?? 'ok';
        if (status === 'ok' || (step.do === 'close' && status === 'argument')) {
          assert.equal(error, null, `${what}: ${error?.message}`);
        } else {
          assert.ok(error !== null && ERRORS[status](error), `${what}: expected ${status}, got ${error === null ? 'success' : `${error.name} ${error.code}: ${error.message}`}`);
        }
        if (expect.reading !== undefined) {
          const [minimum, current, maximum] = expect.reading;
          const ranged = step.do === 'get' && isRanged(step.setting);
          assert.deepEqual(result, ranged ? { minimum, current, maximum } : { current, maximum }, what);
          if (!ranged) assert.equal(minimum, 0, `${what}: only the high-level settings have a minimum`);
        }
        if (expect.offered !== undefined) assert.equal(result, expect.offered, what);
        if (expect.text !== undefined && step.do === 'capabilities') assert.equal(result, expect.text, what);
        if (expect.text !== undefined && step.do === 'serial') {
          assert.equal(result.map((r) => `${hex(r.current)}.${hex(r.maximum)}`).join('-'), expect.text, what);
        }
        if (expect.exchanges !== undefined) {
          const seen = fake.log().filter((e) => EXCHANGES.has(e.op)).length;
          const allowed = status === 'range' ? [expect.exchanges, expect.exchanges + 1] : [expect.exchanges];
          assert.ok(allowed.includes(seen), `${what}: ${seen} exchanges, the table says ${expect.exchanges}`);
        }
      }
    } finally {
      fake.setAccessLatency(0, 0);
      fake.setPhysicalCount(physical);
      for (let i = 0; i < physical; ++i) fake.setAnswering(i, 1);
      await Promise.all(opened.map((o) => o.close()));
    }
  });
}
