'use strict';
// The thread that receives the libraries' callbacks. The libraries call them from their own
// threads (the tracker, the hook threads); koffi runs a registered callback on the thread that
// registered it and holds the caller until it has run. This thread does nothing else, so a caller
// is held only for the time of one postMessage, never for the host's main thread.
const { parentPort } = require('worker_threads');
const { performance } = require('perf_hooks');
const koffi = require('koffi');

const Notify = koffi.proto('int32_t __cdecl ZonaraDimoraNotify(const char16_t *text)');
const now = () => performance.timeOrigin + performance.now();
const forward = (library) => (text) => {
  parentPort.postMessage({ library, text, time: now() });
  return 0;
};
const callbacks = {
  monitor: koffi.register(forward('monitor'), koffi.pointer(Notify)),
  layouts: koffi.register(forward('layouts'), koffi.pointer(Notify)),
};
parentPort.postMessage({ type: 'ready', monitor: callbacks.monitor, layouts: callbacks.layouts });
// Stays until the process ends: a library may call back at any time until it is torn down, and
// process exit tears the libraries down after the last JavaScript of the main thread has run.
parentPort.on('message', () => {});
