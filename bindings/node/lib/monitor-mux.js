'use strict';
// Many monitors through one library that binds one at a time. Runs on the monitor library's
// thread: each open monitor has its own queue of requests, the queues are served in turn (one
// request of each monitor with work, then the next), and before a monitor's request the library is
// bound to it again when another monitor was bound. A rebind is a display search and the physical
// monitors' handles, never a DDC/CI exchange.
//
// Writes of one setting coalesce in the queue: a write not tried yet takes the value of a later one.
// Per monitor, the package keeps what a bind would lose: the capability result (read once, on
// first need) and the three gated getters' answer. A failed exchange is tried again, up to
// EXCHANGE_TRIES in all, each after a fresh bind (the handle may have gone stale with a display
// change or a resume) and the monitor's pause; the pause does not hold the other monitors' calls.
const win32 = require('./win32');
const { SETTINGS } = require('./settings');

// DDC/CI: after a command the host waits 50 ms before the next one to the same monitor (VESA
// DDC/CI); a failed try is followed by that pause, and so is a write before its read-back.
const MONITOR_PAUSE_MS = 50;
// A noisy bus loses a message now and then; three tries make a lost call rare without making a
// monitor that is switched off cost more than three exchanges and two pauses per call.
const EXCHANGE_TRIES = 3;
// A paged getter whose gate is open waits the library's 50 ms select delay before it reads; one
// that answers faster was refused by the gate without a word to the monitor.
const GATE_REFUSED_BELOW_MS = 25;
// How often the display list is compared while monitors are open, beside the window messages.
const DISPLAY_POLL_MS = 1000;

const GATE_ITEMS = new Map([['key-lock', 0], ['power-key', 1], ['power-indicator', 2]]);

function codedError(message, code) {
  const error = new Error(message);
  error.code = code;
  return error;
}

function describeMonitor(m) {
  return m.physical === undefined ? m.device : `${m.device} (physical monitor ${m.physical})`;
}

module.exports = function create(dllFolder, callback, trace, post) {
  const raw = require('./monitor-ops')(dllFolder, callback, trace);
  const now = () => performance.now();
  const monitors = new Map(); // id -> { id, device, physical, index, verify, gates, caps, queue }
  let boundId = null; // the monitor the library is bound to now
  let gatesListedFor = null; // the monitor whose capabilities set the library's gate flags
  let watcherId = null; // the monitor whose display mode the foreground watcher writes
  let rebinds = 0;
  let displayMessages = 0; // WM_DISPLAYCHANGE messages seen
  let lastDisplays = null;
  let nextPoll = 0;

  // ---- binding ----

  function unbind() {
    raw.unbind();
    boundId = null;
    gatesListedFor = null;
  }

  function goneError(m) {
    return codedError(
      `zonara-dimora: the monitor behind ${describeMonitor(m)} is gone; its calls fail until it is back`,
      'ERR_DDC_GONE',
    );
  }

  // Binds the library to the monitor unless it is bound already. Opening, a display or physical
  // index that is not there is the caller's mistake (named as such); later it means the monitor
  // went: ERR_DDC_GONE.
  function bindTo(m, opening = false) {
    if (boundId === m.id) return;
    unbind();
    let bound;
    try {
      // Past the last physical monitor the library would bind the first one: only then does a
      // rebind need the display's count (a display search of its own, the costly part).
      const checked = opening || (m.physical ?? 0) > 0;
      const bind = checked ? raw.bind : raw.rebind;
      bound = bind(m.index, m.device, m.physical === undefined ? 0 : 1, m.physical ?? 0);
    } catch (error) {
      throw opening ? error : goneError(m);
    }
    if (!bound) {
      if (!opening) throw goneError(m);
      throw codedError(`zonara-dimora: no DDC/CI monitor could be bound behind ${describeMonitor(m)}`, 'ERR_DDC_NO_MONITOR');
    }
    boundId = m.id;
    ++rebinds;
  }

  // ---- the operations of one monitor, bound ----

  function unsupportedError(m, name) {
    return codedError(
      `get ${name}: the monitor behind ${describeMonitor(m)} does not offer this setting (its capabilities leave it out)`,
      'ERR_DDC_UNSUPPORTED',
    );
  }

  function gatedGet(m, name) {
    const item = GATE_ITEMS.get(name);
    if (m.gates[item] === false) throw unsupportedError(m, name);
    if (m.gates[item] === true) return raw.get(name);
    // Unknown yet: let the library gate for this monitor's capabilities, then watch the getter.
    if (gatesListedFor !== m.id) {
      if (!raw.listGates()) {
        // No capabilities to go by: bind again (every gate open) and just read.
        unbind();
        bindTo(m);
        return raw.get(name);
      }
      gatesListedFor = m.id;
    }
    const start = now();
    try {
      const value = raw.get(name);
      m.gates[item] = true;
      return value;
    } catch (error) {
      if (now() - start < GATE_REFUSED_BELOW_MS) {
        m.gates[item] = false;
        throw unsupportedError(m, name);
      }
      throw error;
    }
  }

  const single = {
    get: (m, name) => (GATE_ITEMS.has(name) ? gatedGet(m, name) : raw.get(name)),
    set: (m, name, value) => raw.set(name, value),
    setWithin: (m, name, value) => raw.setWithin(name, value),
    getVcp: (m, code) => raw.getVcp(code),
    setVcp: (m, code, value) => raw.setVcp(code, value),
    capabilities(m) {
      if (m.caps === null) m.caps = raw.capabilities();
      return m.caps;
    },
    serialNumber: (m, delayMs) => raw.serialNumber(delayMs),
    watch(m, defaultMode) {
      if (watcherId !== null && watcherId !== m.id) {
        throw codedError(
          'zonara-dimora: the foreground watcher is on another monitor already; unwatch it there first',
          'ERR_ZONARA_DIMORA_BUSY',
        );
      }
      const installed = raw.watch(defaultMode);
      watcherId = installed ? m.id : null;
      return installed;
    },
  };
  // Calls that do not talk to the monitor (the app list is the library's, one for all monitors).
  const unbound = {
    unwatch(m) {
      if (watcherId !== m.id) return false;
      watcherId = null;
      return raw.unwatch();
    },
    clearAppModes: () => raw.clearAppModes(),
    setAppMode: (m, exe, mode, keep) => raw.setAppMode(exe, mode, keep),
    removeAppMode: (m, exe) => raw.removeAppMode(exe),
  };
  // Reads back a written setting: which read and how its answer is compared.
  function readBack(op, args) {
    if (op === 'setVcp') return { read: () => raw.getVcp(args[0]), expected: args[1] };
    if (op !== 'set' && op !== 'setWithin') return null;
    const s = SETTINGS.get(args[0]);
    if (s.get === 'None' || s.set !== 'Value') return null;
    return { read: () => raw.get(args[0]), expected: args[1] };
  }

  // ---- the queues ----

  let cursor = -1; // position (in open order) of the monitor served last

  function enqueue(m, request, front = false) {
    if (front) m.queue.unshift(request);
    else m.queue.push(request);
  }

  // The next request whose time has come, round the monitors in open order from the one after the
  // monitor served last; undefined when none is due.
  function next() {
    const t = now();
    const ids = [...monitors.keys()];
    for (let k = 1; k <= ids.length; ++k) {
      const at = (cursor + k) % ids.length;
      const m = monitors.get(ids[at]);
      if (m.queue.length === 0 || m.queue[0].due > t) continue;
      cursor = at;
      return { m, request: m.queue.shift() };
    }
    return undefined;
  }

  // A request answers for itself and for the writes it replaced.
  function answer(request, ok, resultOrError) {
    for (const id of request.callers === undefined ? [request.id] : request.callers.map((c) => c.id)) {
      if (ok) post({ type: 'result', id, ok: true, result: resultOrError });
      else {
        const e = resultOrError;
        post({ type: 'result', id, ok: false, error: { name: e.name, message: e.message, code: e.code } });
      }
    }
  }

  // The setting or VCP code a request reads or writes, or null.
  function keyOf([op, target]) {
    if (op === 'get' || op === 'set' || op === 'setWithin') return `setting:${target}`;
    if (op === 'getVcp' || op === 'setVcp') return `vcp:${target}`;
    return null;
  }

  // Slider coalescing: a write whose setting's latest queued request is a write of the same kind
  // that has not been tried yet replaces that write's value instead of queueing behind it. Only
  // writes whose value was checked against the monitor's maximum: a first write that must read the
  // maximum itself (setWithin) is never replaced, so that its caller never fails for a later value.
  function coalesce(m, request) {
    const [op] = request.args;
    if (op !== 'set' && op !== 'setVcp') return false;
    const key = keyOf(request.args);
    for (let i = m.queue.length - 1; i >= 0; --i) {
      const queued = m.queue[i];
      if (keyOf(queued.args) !== key) continue;
      if (queued.args[0] !== op || queued.tries !== undefined || queued.verifying !== undefined) return false;
      const last = queued.args.length - 1;
      // Each caller's value is kept: an aborted caller's value is taken back out.
      queued.callers ??= [{ id: queued.id, value: queued.args[last] }];
      queued.callers.push({ id: request.id, value: request.args[last] });
      queued.args[last] = request.args[last];
      return true;
    }
    return false;
  }

  // One try of a monitor's request; a failed exchange goes back to the head of its queue until the
  // tries are spent.
  function run(m, request) {
    const [op, ...args] = request.args;
    if (unbound[op] !== undefined) {
      answer(request, true, unbound[op](m, ...args));
      return;
    }
    try {
      bindTo(m);
      if (request.verifying !== undefined) {
        const { read, expected } = request.verifying;
        const got = read().current;
        if (got !== expected) throw codedError(`${op} ${args[0]}: the monitor reads back ${got} after the write of ${expected}`, 'ERR_DDC');
        answer(request, true, request.result);
        return;
      }
      const result = single[op](m, ...args);
      const check = m.verify ? readBack(op, args) : null;
      if (check !== null) {
        request.verifying = check;
        request.result = result;
        request.due = now() + MONITOR_PAUSE_MS;
        enqueue(m, request, true);
        return;
      }
      answer(request, true, result);
    } catch (error) {
      request.tries = (request.tries ?? 1) + 1;
      if (error.code !== 'ERR_DDC' || request.tries > EXCHANGE_TRIES) {
        answer(request, false, error);
        return;
      }
      // The handle may be stale (display change, resume): bind afresh for the next try.
      unbind();
      request.verifying = undefined;
      request.due = now() + MONITOR_PAUSE_MS;
      enqueue(m, request, true);
    }
  }

  // ---- the display list ----

  function displaySignature(list) {
    return JSON.stringify(list.map((d) => [d.device, d.bounds, d.physicalMonitors]));
  }

  // Compares the display list with the last one; on a change the binding is dropped (its handles
  // may be stale) and the main thread hears the new list.
  function checkDisplays(force = false) {
    const list = raw.displays();
    const signature = displaySignature(list);
    if (lastDisplays !== null && (signature !== lastDisplays || force)) {
      unbind();
      post({ type: 'event', name: 'displayschange', displays: list });
    }
    lastDisplays = signature;
  }

  // ---- what the worker calls ----

  const ops = {
    // A request of the main thread: a monitor's own goes to its queue, the rest is answered now.
    push(request) {
      if (request.op === 'run') {
        const m = monitors.get(request.args[0]);
        if (m === undefined) {
          answer(request, false, codedError('zonara-dimora: the monitor is closed', 'ERR_ZONARA_DIMORA_CLOSED'));
          return;
        }
        request.args = request.args.slice(1);
        request.due = 0;
        if (!coalesce(m, request)) enqueue(m, request);
        return;
      }
      try {
        answer(request, true, ops[request.op](...request.args));
      } catch (error) {
        answer(request, false, error);
      }
    },
    // An aborted call: a request not started yet is dropped and sends nothing; one waiting for a
    // retry or a read-back is tried no further. A caller merged into a coalesced write is taken
    // out, the write going on with the latest value of the callers left.
    cancel(id) {
      for (const m of monitors.values()) {
        const at = m.queue.findIndex((r) => (r.callers === undefined ? r.id === id : r.callers.some((c) => c.id === id)));
        if (at < 0) continue;
        const request = m.queue[at];
        const aborted = codedError('zonara-dimora: the call was aborted', 'ABORT_ERR');
        aborted.name = 'AbortError';
        post({ type: 'result', id, ok: false, error: { name: aborted.name, message: aborted.message, code: aborted.code } });
        if (request.callers !== undefined) {
          request.callers = request.callers.filter((c) => c.id !== id);
          if (request.callers.length > 0) {
            request.args[request.args.length - 1] = request.callers.at(-1).value;
            return;
          }
        }
        m.queue.splice(at, 1);
        return;
      }
    },
    // Serves one queued request; false when none is due.
    step() {
      const picked = next();
      if (picked === undefined) return false;
      run(picked.m, picked.request);
      // The watcher writes to whichever monitor is bound when an application comes to the front.
      if (watcherId !== null && boundId !== watcherId) {
        try {
          bindTo(monitors.get(watcherId));
        } catch {
          // gone: the watcher writes nothing until it is back
        }
      }
      return true;
    },
    // How long the thread may sleep: until a retried request is due, or the next look at the
    // displays while monitors are open.
    waitMs() {
      const t = now();
      let wait = Infinity;
      for (const m of monitors.values()) if (m.queue.length > 0) wait = Math.min(wait, m.queue[0].due - t);
      if (monitors.size > 0) wait = Math.min(wait, nextPoll - t);
      return wait === Infinity ? win32.INFINITE : Math.max(0, Math.ceil(wait));
    },
    idle() {
      if (monitors.size > 0 && now() >= nextPoll) {
        nextPoll = now() + DISPLAY_POLL_MS;
        checkDisplays();
      }
    },
    // WM_DISPLAYCHANGE, or a resume from sleep: bind afresh before the next call.
    platformChanged(resumed) {
      if (!resumed) ++displayMessages;
      unbind();
      if (monitors.size > 0) checkDisplays(resumed);
    },

    open(id, device, physical, index, verify) {
      const name = device ?? raw.primaryDevice();
      if (name === null) throw new Error('zonara-dimora: no display is attached');
      const m = { id, device: name, physical, index, verify, gates: [null, null, null], caps: null, queue: [] };
      bindTo(m, true);
      // With no monitor open nothing compared the display list: the last one seen may be stale.
      if (monitors.size === 0) lastDisplays = displaySignature(raw.displays());
      monitors.set(id, m);
      nextPoll = now() + DISPLAY_POLL_MS;
      return name;
    },
    // Answers what is still queued for the monitor (close waits for its calls, so normally
    // nothing), then forgets it.
    close(id) {
      const m = monitors.get(id);
      if (m === undefined) return;
      for (const request of m.queue) answer(request, false, codedError('zonara-dimora: the monitor is closed', 'ERR_ZONARA_DIMORA_CLOSED'));
      if (watcherId === id) {
        raw.unwatch();
        watcherId = null;
        trace('monitor watcher unhooked');
      }
      if (boundId === id || monitors.size === 1) {
        unbind();
        trace('monitor released');
      }
      monitors.delete(id);
    },
    stats: () => ({ rebinds, displayMessages, open: monitors.size }),
    displays: () => raw.displays(),
    makerAttached: () => raw.makerAttached(),
    teardown() {
      watcherId = null;
      boundId = null;
      raw.teardown();
    },
  };
  return ops;
};
