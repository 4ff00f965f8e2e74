'use strict';
// The event-loop benchmark, under Wine against the fake monitor (40 ms per get, 50 ms per set):
//   1. the main thread's event-loop delay during 20 paged gets through the package, beside the
//      same 20 calls made synchronously on the main thread, as synchronous bindings do;
//   2. 60 brightness sets over one second: the writes that reach the monitor;
//   3. the time from drag_child's cursor step to the zone event in JavaScript;
//   4. the input hooks' answers while the main thread is busy for a second.
//   5. sliders on three monitors at once against one monitor alone: each monitor has its own session
//      and bus, so three take about the time of one.
// Writes its figures to ZD_RESULTS/bench.txt (and bench.json).
const fs = require('node:fs');
const path = require('node:path');
const { monitorEventLoopDelay } = require('node:perf_hooks');
const koffi = require('koffi');
const zd = require('zonara-dimora');
const { env, fakeDxva2, DragChild, dragScript, until, busy, tickOffset, childSteps } = require('./helpers');

const GET_MS = 40;
const SET_MS = 50;
const PAGE_DELAY_MS = 50; // the library's wait between the page select and the access
const CALLS = 20;
const TRACKER_PASS_MS = 16;

const lines = [];
const figures = {};
const say = (line) => {
  lines.push(line);
  fs.writeFileSync(path.join(env.results, 'bench.txt'), `${lines.join('\n')}\n`);
};
const ms = (ns) => ns / 1e6;
const sleep = (t) => new Promise((r) => setTimeout(r, t));

function delayFigures(histogram) {
  return { p50: ms(histogram.percentile(50)), p99: ms(histogram.percentile(99)), max: ms(histogram.max) };
}

async function eventLoop() {
  const fake = fakeDxva2();
  fake.reset();
  fake.setAccessLatency(GET_MS, SET_MS);
  const floorMs = CALLS * (SET_MS + PAGE_DELAY_MS + GET_MS); // select (a set), wait, read the data

  // The same time with nothing running: what this machine's scheduling gives an idle loop.
  let h = monitorEventLoopDelay({ resolution: 1 });
  h.enable();
  await sleep(floorMs);
  h.disable();
  const idleDelay = delayFigures(h);

  // Through the package.
  const monitor = await zd.openMonitor();
  await sleep(50);
  h = monitorEventLoopDelay({ resolution: 1 });
  h.enable();
  let start = performance.now();
  for (let i = 0; i < CALLS; ++i) await monitor.get('gamma');
  const asyncWall = performance.now() - start;
  h.disable();
  const asyncDelay = delayFigures(h);
  await monitor.close();

  // The same calls made synchronously on the main thread, one per event-loop turn.
  const folder = path.dirname(require.resolve('zonara-dimora/package.json'));
  const dimora = koffi.load(path.join(folder, 'dll', process.arch, 'Dimora_API.dll'));
  const bind = dimora.func('bool __cdecl init_MCCS(int32_t index, const char16_t *device, int32_t select, int32_t physical)');
  const free = dimora.func('void __cdecl FreePhysicalMonitor()');
  const gamma = dimora.func('Monitor_GET_Gamma', 'bool', [koffi.out('uint32_t *'), koffi.out('uint32_t *')]);
  bind(0, '\\\\.\\DISPLAY1', 0, 0);
  h = monitorEventLoopDelay({ resolution: 1 });
  h.enable();
  start = performance.now();
  for (let i = 0; i < CALLS; ++i) {
    await new Promise((r) => setImmediate(r));
    gamma([0], [0]);
  }
  await new Promise((r) => setImmediate(r));
  const syncWall = performance.now() - start;
  h.disable();
  const syncDelay = delayFigures(h);
  free();
  fake.setAccessLatency(0, 0);

  figures.eventLoop = { floorMs, idleDelay, asyncWall, asyncDelay, syncWall, syncDelay };
  const row = (name, d, wall) =>
    `  ${name.padEnd(12)} p50 ${d.p50.toFixed(2).padStart(7)}  p99 ${d.p99.toFixed(2).padStart(7)}  max ${d.max.toFixed(2).padStart(7)}  wall ${wall.toFixed(0)} ms (${((wall / floorMs - 1) * 100).toFixed(2)} % over the floor)`;
  say(`event-loop delay (ms) during ${CALLS} paged gets, monitor ${GET_MS} ms per get and ${SET_MS} ms per set, floor ${floorMs} ms:`);
  say(`  ${'idle loop'.padEnd(12)} p50 ${idleDelay.p50.toFixed(2).padStart(7)}  p99 ${idleDelay.p99.toFixed(2).padStart(7)}  max ${idleDelay.max.toFixed(2).padStart(7)}  (no calls, same time; the sampling timer's own 1 ms is included in every figure)`);
  say(row('package', asyncDelay, asyncWall));
  say(row('synchronous', syncDelay, syncWall));
}

async function slider() {
  const fake = fakeDxva2();
  fake.reset();
  fake.setAccessLatency(GET_MS, SET_MS);
  const monitor = await zd.openMonitor();
  fake.clearLog();
  const sets = [];
  const start = performance.now();
  for (let i = 1; i <= 60; ++i) {
    const due = start + (i * 1000) / 60;
    while (performance.now() < due) await sleep(Math.max(0, due - performance.now() - 1));
    sets.push(monitor.set('brightness', i));
  }
  await Promise.all(sets);
  const wall = performance.now() - start;
  const writes = fake.log().filter((c) => c.op === 'SetMonitorBrightness');
  await monitor.close();
  fake.setAccessLatency(0, 0);
  figures.slider = { sets: 60, writes: writes.length, last: writes.at(-1).value, wall };
  say(`slider: 60 brightness sets over 1 s gave ${writes.length} writes at the monitor, the last with value ${writes.at(-1).value}; all settled after ${wall.toFixed(0)} ms`);
}

async function drag() {
  const layouts = await zd.openLayouts();
  const offset = await tickOffset();
  const samples = [];
  await layouts.registerDisplay(0, '\\\\.\\DISPLAY1');
  const path3 = [[500, 300], [520, 320], [700, 800], [720, 820], [1400, 800], [1420, 820], [1400, 300], [1420, 320]];
  // The steps that enter a new quadrant: the second, third and fourth zone.
  const entering = ['to:700,800', 'to:1400,800', 'to:1400,300'];
  for (let round = 0; round < 3; ++round) {
    const log = path.join(env.results, `drag-child-${round}.log`);
    fs.rmSync(log, { force: true });
    const zones = [];
    const onZone = (e) => zones.push({ ...e, received: performance.timeOrigin + performance.now() });
    layouts.on('zone', onZone);
    const child = new DragChild();
    await child.start(150, dragScript(path3), { log });
    await layouts.enable(0, 8);
    let drop = false;
    layouts.once('drop', () => (drop = true));
    await child.run();
    await until(() => drop, 5000, 'the drop');
    await child.stop();
    await layouts.disable();
    layouts.off('zone', onZone);
    const steps = childSteps(log);
    for (let i = 0; i < entering.length; ++i) {
      const step = steps.find((s) => s.command === entering[i]);
      const zone = zones[i + 1];
      if (step === undefined || zone === undefined) continue;
      samples.push({ toRelay: zone.time - (step.began + offset), toJs: zone.received - (step.began + offset) });
    }
  }
  await layouts.close();
  const sorted = (k) => samples.map((s) => s[k]).sort((a, b) => a - b);
  const stat = (k) => {
    const v = sorted(k);
    return { min: v[0], median: v[Math.floor(v.length / 2)], max: v.at(-1) };
  };
  figures.drag = { samples: samples.length, toRelay: stat('toRelay'), toJs: stat('toJs'), budget: TRACKER_PASS_MS + 5 };
  const f = (s) => `min ${s.min.toFixed(1)}  median ${s.median.toFixed(1)}  max ${s.max.toFixed(1)}`;
  say(`drag: cursor step to zone event over ${samples.length} steps (ms), budget ${TRACKER_PASS_MS + 5}:`);
  say(`  callback on the relay thread  ${f(figures.drag.toRelay)}`);
  say(`  handler on the main thread    ${f(figures.drag.toJs)}`);
}

async function hooksWhileBusy() {
  const layouts = await zd.openLayouts();
  const offset = await tickOffset();
  const events = [];
  for (const name of ['shortcut', 'escape']) {
    layouts.on(name, (e) => events.push({ name, ...e, received: performance.timeOrigin + performance.now() }));
  }
  await layouts.watchShortcut();
  const log = path.join(env.results, 'bench-keys.log');
  fs.rmSync(log, { force: true });
  const child = new DragChild();
  await child.start(80, ['key:A0:down', 'key:53:down', 'key:53:up', 'key:A0:up'], { log });
  child.play();
  const busyEnd = performance.timeOrigin + performance.now() + 1000;
  busy(1000);
  await child.finished();
  await until(() => events.length >= 3, 5000, 'the shortcut and two releases');
  await child.stop();
  await layouts.close();
  const steps = childSteps(log);
  const keys = ['key:53:down', 'key:53:up', 'key:A0:up'];
  say('hooks while the main thread is busy for 1 s (ms from the key\'s SendInput):');
  events.slice(0, 3).forEach((e, i) => {
    const sent = steps.find((st) => st.command === keys[i]).began + offset;
    say(`  ${e.name.padEnd(9)} callback on the relay thread after ${(e.time - sent).toFixed(1)}, handler on the main thread after ${(e.received - sent).toFixed(1)} (busy until ${(busyEnd - sent).toFixed(0)})`);
  });
}

// 60 brightness sets per second on each of three monitors for one second, beside one monitor
// alone: writes per monitor, the time until every last value has landed, the event-loop delay.
async function sliders() {
  const fake = fakeDxva2();
  const run = async (count) => {
    fake.reset();
    fake.setPhysicalCount(count);
    const monitors = await zd.monitors();
    for (const m of monitors) await m.get('brightness'); // the maxima known: each set is one write
    fake.setAccessLatency(GET_MS, SET_MS);
    fake.clearLog();
    const h = monitorEventLoopDelay({ resolution: 1 });
    h.enable();
    const sets = [];
    const start = performance.now();
    for (let i = 1; i <= 60; ++i) {
      const due = start + (i * 1000) / 60;
      while (performance.now() < due) await sleep(Math.max(0, due - performance.now() - 1));
      monitors.forEach((m, k) => sets.push(m.set('brightness', i + k)));
    }
    await Promise.all(sets);
    h.disable();
    const log = fake.log().filter((c) => c.op === 'SetMonitorBrightness');
    // The fake stamps a call when it answers: from the first write's start to the last one's end.
    const landed = Math.max(...log.map((c) => c.time)) - (log[0].time - SET_MS);
    const writes = monitors.map((m, k) => log.filter((c) => c.monitor === k).length);
    const last = monitors.map((m, k) => fake.register(0x10, k).current);
    fake.setAccessLatency(0, 0);
    await Promise.all(monitors.map((m) => m.close()));
    // Floor: each monitor's writes one after another on its own bus, the buses side by side.
    const floor = Math.max(...writes) * SET_MS;
    const ok = last.every((v, k) => v === 60 + k);
    return { count, writes, last, ok, landedMs: landed, floorMs: floor, delay: delayFigures(h) };
  };
  const alone = await run(1);
  const three = await run(3);
  const ratio = three.landedMs / alone.landedMs;
  figures.sliders = { alone, three, ratio };
  for (const r of [alone, three]) {
    say(`sliders on ${r.count}: writes per monitor ${r.writes.join(', ')}, last values ${r.last.join(', ')}${r.ok ? ' (each its own last)' : ' (NOT the last values)'}; last value landed ${r.landedMs.toFixed(0)} ms after the first write began (floor of the writes made ${r.floorMs} ms); event-loop delay p99 ${r.delay.p99.toFixed(2)} max ${r.delay.max.toFixed(2)} ms`);
  }
  say(`sliders: three monitors took ${ratio.toFixed(3)}x the time of one (target at most 1.1x)`);
}

(async () => {
  say(`zonara-dimora benchmark, Node ${process.version} ${process.arch} under Wine`);
  await sliders();
  await eventLoop();
  await slider();
  await drag();
  await hooksWhileBusy();
  fs.writeFileSync(path.join(env.results, 'bench.json'), JSON.stringify(figures, null, 2));
})().catch((error) => {
  say(`benchmark failed: ${error.stack}`);
  process.exitCode = 1;
});
