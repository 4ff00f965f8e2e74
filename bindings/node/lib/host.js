'use strict';
// The main thread's side of the library threads: starts them (and the relay for callbacks) on
// first use, sends requests without ever waiting for an answer, and tears them down at exit.
const path = require('path');
const { Worker, MessageChannel } = require('worker_threads');
const platform = require('./platform');
const win32 = require('./win32');
const { abortable, throwIfAborted } = require('./abort');

const EXIT_TEARDOWN_MS = 2000; // bound on the exit handler's wait for a library thread

let relay = null; // Promise of { worker, callbacks }
const listeners = { monitor: null, layouts: null };

function startRelay() {
  if (relay !== null) return relay;
  relay = new Promise((resolve, reject) => {
    const worker = new Worker(path.join(__dirname, 'relay.js'));
    worker.once('error', reject);
    worker.on('message', (m) => {
      if (m.type === 'ready') {
        worker.unref();
        resolve({ worker, callbacks: { monitor: m.monitor, layouts: m.layouts } });
        return;
      }
      const listener = listeners[m.library];
      if (listener !== null) listener(m.text, m.time);
    });
  });
  return relay;
}

function closedError(what) {
  const error = new Error(`zonara-dimora: ${what} is closed`);
  error.code = 'ERR_ZONARA_DIMORA_CLOSED';
  return error;
}

function remoteError(e) {
  const Type = e.name === 'TypeError' ? TypeError : e.name === 'RangeError' ? RangeError : Error;
  const error = new Type(e.message);
  if (e.code !== undefined) error.code = e.code;
  return error;
}

class LibraryThread {
  constructor(library) {
    this.library = library;
    this.started = null;
    this.pending = new Map();
    this.nextId = 1;
    this.holds = 0; // pending calls plus active hooks: while > 0 the thread keeps the process alive
    this.exited = false;
    this.eventListener = null;
  }

  onCallback(listener) {
    listeners[this.library] = listener;
  }

  // Events the library thread posts of its own accord (the monitor thread's display changes).
  onEvent(listener) {
    this.eventListener = listener;
  }

  start() {
    if (this.started !== null) return this.started;
    this.started = (async () => {
      const dllFolder = platform.dllFolder();
      const { callbacks } = await startRelay();
      const { port1, port2 } = new MessageChannel();
      this.control = new Int32Array(new SharedArrayBuffer(8));
      this.worker = new Worker(path.join(__dirname, 'worker.js'), {
        workerData: {
          library: this.library,
          dllFolder,
          callback: callbacks[this.library],
          port: port2,
          control: this.control.buffer,
          traceFile: process.env.ZONARA_DIMORA_TRACE || '',
        },
        transferList: [port2],
      });
      this.port = port1;
      const ready = new Promise((resolve, reject) => {
        this.port.on('message', (m) => {
          if (m.type === 'ready') resolve(m);
          else if (m.type === 'failed') reject(new Error(`zonara-dimora: ${m.message}`));
          else if (m.type === 'result') this.settle(m);
          else if (m.type === 'event' && this.eventListener !== null) this.eventListener(m);
        });
        this.worker.once('error', reject);
        // After the listener: adding a 'message' listener refs a port again. The worker keeps
        // the process alive until it is ready, then only while calls or hooks are pending.
        this.port.unref();
        this.worker.once('exit', () => {
          this.exited = true;
          reject(new Error(`zonara-dimora: the ${this.library} thread ended`));
          for (const { reject: fail } of this.pending.values()) fail(closedError(`the ${this.library} thread`));
          this.pending.clear();
        });
      });
      const { wake } = await ready;
      this.wake = wake;
      if (this.holds === 0) this.worker.unref();
      this.win32 = win32.load();
      process.once('exit', () => this.teardownAtExit());
    })();
    return this.started;
  }

  // Sends one request; resolves with the operation's result on the library's thread.
  call(op, ...args) {
    return this.callWith(undefined, op, args);
  }

  // The same with an AbortSignal: aborted before it is sent, the request is not sent; aborted
  // later, the promise rejects at once and the library thread is asked to drop the request if it
  // has not started it (one it is running completes there, its result unused). `settled` sees the
  // result whenever it comes, aborted or not, for what the caller must account for either way.
  async callWith(signal, op, args, settled = undefined) {
    await this.start();
    if (this.exited) throw closedError(`the ${this.library} thread`);
    throwIfAborted(signal);
    const id = this.nextId++;
    let result = new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.hold(+1);
      this.port.postMessage({ id, op, args });
      this.win32.SetEvent(this.wake);
    });
    if (settled !== undefined) result = result.then(settled);
    return abortable(result, signal, () => this.cancel(id));
  }

  // Asks the library thread to drop a request it has not started.
  cancel(id) {
    if (this.exited || !this.pending.has(id)) return;
    this.port.postMessage({ op: 'cancel', args: [id] });
    this.win32.SetEvent(this.wake);
  }

  settle(m) {
    const entry = this.pending.get(m.id);
    if (entry === undefined) return;
    this.pending.delete(m.id);
    this.hold(-1);
    if (m.ok) entry.resolve(m.result);
    else entry.reject(remoteError(m.error));
  }

  hold(delta) {
    const before = this.holds;
    this.holds += delta;
    if (this.worker === undefined || this.wake === undefined) return;
    if (before === 0 && this.holds > 0) this.worker.ref();
    if (before > 0 && this.holds === 0) this.worker.unref();
  }

  // process 'exit': no event loop any more, so the thread is asked through shared memory and
  // waited for with Atomics.wait, boundedly.
  teardownAtExit() {
    if (this.exited || this.wake === undefined) return;
    Atomics.store(this.control, 0, 1);
    this.win32.SetEvent(this.wake);
    Atomics.wait(this.control, 1, 0, EXIT_TEARDOWN_MS);
  }
}

const threads = { monitor: new LibraryThread('monitor'), layouts: new LibraryThread('layouts') };

module.exports = { threads, closedError };
