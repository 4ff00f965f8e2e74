'use strict';
// Shared by the package's tests under Wine: the fake dxva2's control exports, the drag child that
// plays the user, and a few waits that keep the event loop free.
const fs = require('fs');
const path = require('path');
const koffi = require('koffi');

const env = {
  repo: process.env.ZD_REPO,
  bin: process.env.ZD_BIN,
  results: process.env.ZD_RESULTS,
};

// ---- the fake dxva2, the same module Dimora_API loaded ----

const FakeDdcCall = koffi.struct('FakeDdcCall', {
  op: koffi.array('char', 48, 'String'),
  time_ms: 'double',
  monitor: 'int32_t',
  display: 'void *',
  code: 'uint32_t',
  value: 'uint32_t',
  maximum: 'uint32_t',
  ok: 'int32_t',
  error: 'uint32_t',
});

const FakeDdcLies = koffi.struct('FakeDdcLies', {
  codes: 'const char *',
  unsupported: 'int32_t',
  settle_ms: 'uint32_t',
  sleeps_after_power_off: 'int32_t',
});

let fake = null;
function fakeDxva2() {
  if (fake !== null) return fake;
  // The system directory's copy, where Dimora_API loads it from (SysWOW64 for a 32-bit process).
  const lib = koffi.load(path.join(process.env.SystemRoot || 'C:\\Windows', 'System32', 'dxva2.dll'));
  const f = (s) => lib.func(s);
  fake = {
    reset: f('void FakeDdc_Reset()'),
    setLatency: f('void FakeDdc_SetLatency(uint32_t ms)'),
    setAccessLatency: f('void FakeDdc_SetReadWriteLatency(uint32_t read_ms, uint32_t write_ms)'),
    setRegister: f('int FakeDdc_SetRegister(int monitor, int code, uint32_t current, uint32_t maximum)'),
    setMinimum: f('int FakeDdc_SetMinimum(int monitor, int code, uint32_t minimum)'),
    setPageItem: f('int FakeDdc_SetPageItem(int monitor, int selector, int item, uint32_t current, uint32_t maximum)'),
    setCapabilities: f('void FakeDdc_SetCapabilities(const char *text)'),
    setSerialChunk: f('int FakeDdc_SetSerialChunk(int monitor, int chunk, uint32_t current, uint32_t maximum)'),
    setPhysicalCount: f('void FakeDdc_SetPhysicalCount(int count)'),
    setMonitorPerDisplay: f('void FakeDdc_SetMonitorPerDisplay(int on)'),
    setAnswering: f('int FakeDdc_SetAnswering(int monitor, int answering)'),
    failNext: f('void FakeDdc_FailNext(const char *op, int count)'),
    liveHandles: f('int FakeDdc_LiveHandleCount()'),
    destroyed: f('int FakeDdc_DestroyedCount()'),
    badHandles: f('int FakeDdc_BadHandleCount()'),
    clearLog: f('void FakeDdc_ClearLog()'),
    nowMs: f('double FakeDdc_NowMs()'),
    _setLies: lib.func('FakeDdc_SetLies', 'int', ['int', koffi.pointer(FakeDdcLies)]),
    _count: f('int FakeDdc_LogCount()'),
    _entry: lib.func('FakeDdc_LogEntry', 'int', ['int', koffi.out(koffi.pointer(FakeDdcCall))]),
    _getRegister: lib.func('FakeDdc_GetRegister', 'int', ['int', 'int', koffi.out('uint32_t *'), koffi.out('uint32_t *')]),
    _getPageItem: lib.func('FakeDdc_GetPageItem', 'int', ['int', 'int', 'int', koffi.out('uint32_t *'), koffi.out('uint32_t *')]),
  };
  // Every call the fake saw, oldest first: { op, time, code, value, maximum, ok }.
  fake.log = () => {
    const calls = [];
    for (let i = 0, n = fake._count(); i < n; ++i) {
      const entry = {};
      if (fake._entry(i, entry)) {
        calls.push({ op: entry.op, time: entry.time_ms, monitor: entry.monitor, code: entry.code, value: entry.value, maximum: entry.maximum, ok: entry.ok });
      }
    }
    return calls;
  };
  // A monitor that lies: { codes, unsupported, settleMs, sleepsAfterPowerOff }; null: honest again.
  fake.setLies = (lies, monitor = 0) => fake._setLies(monitor, lies === null ? null : {
    codes: lies.codes ?? null,
    unsupported: lies.unsupported ?? 0,
    settle_ms: lies.settleMs ?? 0,
    sleeps_after_power_off: lies.sleepsAfterPowerOff ? 1 : 0,
  });
  fake.register = (code, monitor = 0) => {
    const current = [0];
    const maximum = [0];
    fake._getRegister(monitor, code, current, maximum);
    return { current: current[0], maximum: maximum[0] };
  };
  fake.pageItem = (selector, item) => {
    const current = [0];
    const maximum = [0];
    fake._getPageItem(0, selector, item, current, maximum);
    return { current: current[0], maximum: maximum[0] };
  };
  return fake;
}

// ---- Win32 for the drag child ----

let k = null;
function kernel32() {
  if (k !== null) return k;
  const lib = koffi.load('kernel32.dll');
  k = {
    CreateEventW: lib.func('intptr_t __stdcall CreateEventW(intptr_t attributes, int manual, int initial, const char16_t *name)'),
    SetEvent: lib.func('int __stdcall SetEvent(intptr_t event)'),
    CloseHandle: lib.func('int __stdcall CloseHandle(intptr_t handle)'),
    WaitForSingleObject: lib.func('uint32_t __stdcall WaitForSingleObject(intptr_t handle, uint32_t ms)'),
    QueryPerformanceCounter: lib.func('int __stdcall QueryPerformanceCounter(_Out_ int64_t *counter)'),
    QueryPerformanceFrequency: lib.func('int __stdcall QueryPerformanceFrequency(_Out_ int64_t *frequency)'),
  };
  const frequency = [0];
  k.QueryPerformanceFrequency(frequency);
  k.counterMs = () => {
    const counter = [0];
    k.QueryPerformanceCounter(counter);
    return (Number(counter[0]) * 1000) / Number(frequency[0]);
  };
  return k;
}

// Waits for a Win32 event on koffi's worker pool, so that this thread's event loop keeps running.
function waitHandle(handle, ms) {
  return new Promise((resolve, reject) => {
    kernel32().WaitForSingleObject.async(handle, ms, (error, result) => (error ? reject(error) : resolve(result === 0)));
  });
}

// drag_child.exe with a script; run() plays it once and resolves when the child is done.
class DragChild {
  static serial = 0;

  async start(stepMs, script, { log } = {}) {
    const { spawn } = require('child_process');
    const w = kernel32();
    const tag = `${process.pid}_node_${++DragChild.serial}`;
    const names = ['ready', 'go', 'done', 'stop'].map((n) => `drag_${n}_${tag}`);
    [this.readyEvent, this.goEvent, this.doneEvent, this.stopEvent] = names.map((n, i) => w.CreateEventW(0, i === 0 || i === 3 ? 1 : 0, 0, n));
    this.child = spawn(path.join(env.bin, 'drag_child.exe'), [tag, ...names, String(stepMs), ...script], {
      stdio: 'ignore',
      env: log ? { ...process.env, DRAG_CHILD_LOG: log } : process.env,
    });
    this.exited = new Promise((resolve) => this.child.once('exit', resolve));
    if (!(await waitHandle(this.readyEvent, 15000))) throw new Error('drag_child.exe did not come up');
  }

  async run(timeoutMs = 30000) {
    this.play();
    await this.finished(timeoutMs);
  }

  // Starts the script without waiting for it.
  play() {
    kernel32().SetEvent(this.goEvent);
  }

  async finished(timeoutMs = 30000) {
    if (!(await waitHandle(this.doneEvent, timeoutMs))) throw new Error('drag_child.exe did not finish its script');
  }

  async stop() {
    const w = kernel32();
    if (this.child) {
      w.SetEvent(this.stopEvent);
      const timer = setTimeout(() => this.child.kill(), 5000);
      await this.exited;
      clearTimeout(timer);
    }
    for (const h of [this.readyEvent, this.goEvent, this.doneEvent, this.stopEvent]) if (h) w.CloseHandle(h);
    this.readyEvent = this.goEvent = this.doneEvent = this.stopEvent = 0;
    this.child = null;
  }
}

// A real drag of the child's window: press on its caption, the cursor through `path`, release.
function dragScript(points) {
  return ['caption', ...points.map(([x, y]) => `to:${x},${y}`), 'up', 'waitexit'];
}

// Resolves when `predicate()` holds, polling without blocking; rejects after `ms`.
async function until(predicate, ms, what) {
  const end = Date.now() + ms;
  while (!predicate()) {
    if (Date.now() > end) throw new Error(`timed out after ${ms} ms waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 10));
  }
}

// The offset from the performance counter in milliseconds (the drag child's clock) to
// performance.timeOrigin + now() (the events' clock), the least of a few samples.
async function tickOffset() {
  const w = kernel32();
  let offset = Infinity;
  for (let i = 0; i < 20; ++i) {
    const before = performance.timeOrigin + performance.now();
    offset = Math.min(offset, before - w.counterMs());
    await new Promise((r) => setTimeout(r, 1));
  }
  return offset;
}

// The drag child's log: each command with the performance counter (ms) when it began.
function childSteps(file) {
  return fs.readFileSync(file, 'utf8').trim().split(/\r?\n/).map((line) => ({
    command: line.split(' ')[1],
    began: Number(/began ([0-9.]+)/.exec(line)[1]),
  }));
}

// Keeps the main thread busy (no event loop) for `ms`.
function busy(ms) {
  const end = performance.now() + ms;
  while (performance.now() < end) {
    // spin
  }
}

module.exports = { env, fakeDxva2, kernel32, waitHandle, DragChild, dragScript, until, busy, tickOffset, childSteps };
