'use strict';
// The thread that owns one library. It loads the DLL, then alternates between the requests of
// the main thread (a MessagePort read without the event loop) and the Win32 messages that serve
// the library's hooks, sleeping in MsgWaitForMultipleObjectsEx on both at once. It never runs
// JavaScript of the host: the library's callback goes to the relay thread.
const fs = require('fs');
const { workerData, receiveMessageOnPort } = require('worker_threads');
const win32 = require('./win32');

const { library, dllFolder, callback, port, control, traceFile } = workerData;
// control[0]: the main thread asks for a teardown (process exit); control[1]: it is done.
const state = new Int32Array(control);
const trace = (line) => {
  if (traceFile) fs.appendFileSync(traceFile, `${library}: ${line}\n`);
};

const w = win32.load();
const wake = w.CreateEventW(0, 0, 0, 0);
let ops;
let destroyWindow = null;
try {
  const post = (message) => port.postMessage(message);
  ops = require(library === 'monitor' ? './monitor-host' : './layout-ops')(dllFolder, callback, trace, post);
  // The monitor thread hears display changes and resumes through a hidden window of its own.
  if (ops.platformChanged !== undefined) {
    destroyWindow = win32.messageWindow((message, wParam) => {
      if (message === win32.WM_DISPLAYCHANGE) ops.platformChanged(false);
      if (message === win32.WM_POWERBROADCAST && (wParam === win32.PBT_APMRESUMEAUTOMATIC || wParam === win32.PBT_APMRESUMESUSPEND)) {
        ops.platformChanged(true);
      }
    });
  }
} catch (error) {
  port.postMessage({ type: 'failed', message: `cannot load the ${library} library: ${error.message}` });
  process.exit(1);
}
port.postMessage({ type: 'ready', wake, threadId: w.GetCurrentThreadId() });

function serve(request) {
  if (request.op === 'stop') return false;
  try {
    const result = ops[request.op](...request.args);
    port.postMessage({ type: 'result', id: request.id, ok: true, result });
  } catch (error) {
    port.postMessage({
      type: 'result',
      id: request.id,
      ok: false,
      error: { name: error.name, message: error.message, code: error.code },
    });
  }
  return true;
}

const msg = Buffer.alloc(win32.MSG_BYTES);
const pump = () => {
  while (w.PeekMessageW(msg, 0, 0, 0, win32.PM_REMOVE) !== 0) {
    w.TranslateMessage(msg);
    w.DispatchMessageW(msg);
  }
};
const stopping = () => Atomics.load(state, 0) !== 0;
// With a scheduler (the monitor library) requests are queued and served in its order; otherwise
// each is served as it comes. False once the main thread asked this thread to stop.
const take = () => {
  for (let m = receiveMessageOnPort(port); m !== undefined; m = receiveMessageOnPort(port)) {
    if (m.message.op === 'stop') return false;
    // An aborted request: dropped when it still waits here (a queued one); one served at once has
    // been answered already.
    if (m.message.op === 'cancel') {
      if (ops.cancel !== undefined) ops.cancel(...m.message.args);
    } else if (ops.push !== undefined) ops.push(m.message);
    else serve(m.message);
    // Hooks wait on this thread: serve them between requests, not only when the queue is empty.
    pump();
    if (stopping()) return false;
  }
  return true;
};
let running = true;
while (running && !stopping()) {
  running = take();
  while (running && ops.step !== undefined && ops.step()) {
    pump();
    running = take() && !stopping();
  }
  pump();
  if (!running || stopping()) break;
  const timeout = ops.waitMs !== undefined ? ops.waitMs() : win32.INFINITE;
  w.MsgWaitForMultipleObjectsEx(1, [wake], timeout, win32.QS_ALLINPUT, win32.MWMO_INPUTAVAILABLE);
  if (ops.idle !== undefined) ops.idle();
}
ops.teardown();
if (destroyWindow !== null) destroyWindow();
w.CloseHandle(wake);
Atomics.store(state, 1, 1);
Atomics.notify(state, 1);
port.postMessage({ type: 'stopped' });
port.close();
