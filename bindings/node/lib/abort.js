'use strict';
// Cancellation in Node's own style: every promise-returning call takes { signal } (an AbortSignal)
// and rejects with an AbortError (code 'ABORT_ERR', the signal's reason as its cause), as
// fs.promises and timers/promises do. A call whose signal aborted before it was sent sends nothing;
// one that is under way rejects at once, and its library thread drops it if it has not started it.

class AbortError extends Error {
  constructor(message = 'The operation was aborted', options = undefined) {
    super(message, options);
    this.code = 'ABORT_ERR';
    this.name = 'AbortError';
  }
}

const abortError = (signal) => new AbortError(undefined, { cause: signal.reason });

function throwIfAborted(signal) {
  if (signal !== undefined && signal.aborted) throw abortError(signal);
}

// The signal of an options object, checked as Node checks its own: anything but undefined or an
// AbortSignal is a TypeError.
function signalOf(signal, what = 'options.signal') {
  if (signal === undefined) return undefined;
  if (signal === null || typeof signal !== 'object' || !('aborted' in signal) || typeof signal.addEventListener !== 'function') {
    const error = new TypeError(`The "${what}" property must be an instance of AbortSignal, received ${signal === null ? 'null' : typeof signal}`);
    error.code = 'ERR_INVALID_ARG_TYPE';
    throw error;
  }
  return signal;
}

// The promise, or with a signal one that rejects with AbortError as soon as it aborts (after
// calling onAbort once); the work behind the promise goes on or is dropped as its owner decides.
function abortable(promise, signal, onAbort) {
  if (signal === undefined) return promise;
  return new Promise((resolve, reject) => {
    const abort = () => {
      if (onAbort !== undefined) onAbort();
      reject(abortError(signal));
    };
    if (signal.aborted) {
      promise.catch(() => {});
      abort();
      return;
    }
    signal.addEventListener('abort', abort, { once: true });
    promise.then(
      (value) => {
        signal.removeEventListener('abort', abort);
        resolve(value);
      },
      (error) => {
        signal.removeEventListener('abort', abort);
        reject(error);
      },
    );
  });
}

module.exports = { AbortError, abortError, throwIfAborted, signalOf, abortable };
