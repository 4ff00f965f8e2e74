'use strict';
// The monitors behind the displays, through Dimora_API on its own thread. Every DDC/CI call is a
// promise; writes of one setting of one monitor coalesce while one of them is in flight. Any number
// of monitors may be open: the library thread takes their calls in turn (monitor-mux.js).
const { EventEmitter } = require('events');
const { threads, closedError } = require('./host');
const { SETTINGS } = require('./settings');
const check = require('./check');
const { abortError, abortable, throwIfAborted } = require('./abort');

const VCP_VALUE_MAX = 0xffff; // a VCP value is 16 bits (SH, SL): the bound until a get tells the maximum
const DEVICE_NAME_LIMIT = 255; // UTF-16 units, the library's bound on a display name
const APP_NAME_LIMIT = 260;
const INT32_MIN = -0x80000000;
const INT32_MAX = 0x7fffffff;
const SERIAL_DELAY_DEFAULT_MS = 50;
const SERIAL_DELAY_MAX_MS = 10000;
// Power mode (VCP 0xD6): 1 is on; every other value switches the monitor off or to standby, and
// some monitors wake from that only by their power button. Such a write needs the caller's say.
const POWER_MODE_CODE = 0xd6;
const POWER_ON = 1;

const thread = threads.monitor;
const open = new Map(); // id -> Monitor, the monitors not closed yet
const events = new EventEmitter(); // 'displayschange' with the new display list
let nextId = 1;

function settingOf(name, use) {
  if (typeof name !== 'string') {
    throw check.typeError(`The "setting" argument must be a string, received ${check.describe(name)}`);
  }
  const setting = SETTINGS.get(name);
  if (setting === undefined) {
    throw check.typeError(`Unknown setting ${JSON.stringify(name)}; the settings are ${[...SETTINGS.keys()].join(', ')}`, 'ERR_INVALID_ARG_VALUE');
  }
  if (use === 'get' && setting.get === 'None') {
    throw check.typeError(`The setting "${name}" can only be written`, 'ERR_INVALID_ARG_VALUE');
  }
  if (use === 'set' && setting.set === 'None') {
    throw check.typeError(`The setting "${name}" can only be read`, 'ERR_INVALID_ARG_VALUE');
  }
  return setting;
}

class Monitor extends EventEmitter {
  #closed = false;
  #closing = null;
  #watching = false;
  #maxima = new Map(); // key -> the maximum the monitor reported last
  #outstanding = new Set();
  #learning = new Map(); // key -> calls waiting for the write that reads the maximum

  #id;

  constructor(id, device, physicalIndex, index) {
    super();
    this.#id = id;
    this.device = device;
    this.physicalIndex = physicalIndex;
    this.index = index;
  }

  // A call of this monitor, answered in this monitor's order on the library thread; with a signal
  // it is dropped there when it aborts before its turn.
  #call(signal, op, ...args) {
    return thread.callWith(signal, 'run', [this.#id, op, ...args]);
  }

  get closed() {
    return this.#closed;
  }

  // ---- settings ----

  get(setting, options) {
    return this.#guard(() => {
      settingOf(setting, 'get');
      const { signal } = check.callOptions('get', options);
      return this.#read(setting, signal, () => this.#call(signal, 'get', setting));
    });
  }

  set(setting, value, options) {
    return this.#guard(() => {
      const s = settingOf(setting, 'set');
      if (s.set === 'NoValue') {
        // set('factory-reset', options): the options may come second.
        if (options === undefined && check.isOptions(value)) [value, options] = [undefined, value];
        if (value !== undefined) throw check.typeError(`The setting "${setting}" takes no value, received ${check.describe(value)}`);
        const { signal } = check.callOptions('set', options);
        return this.#write(setting, value, signal, (v) => this.#call(signal, 'set', setting, v));
      }
      const { signal, allowPowerOff = false } = check.callOptions('set', options, ['signal', 'allowPowerOff']);
      const known = this.#maxima.get(setting);
      check.setting(setting, value, known ?? VCP_VALUE_MAX, known !== undefined || s.get === 'None');
      if (s.code === '0xD6') confirmPowerMode(`set ${setting}`, value, allowPowerOff);
      // The maximum is the monitor's: until a reply told it, the write reads it first.
      return this.#write(setting, value, signal, (v) => {
        const maximum = this.#maxima.get(setting);
        // A held value is checked again against the maximum a reply told meanwhile.
        if (maximum !== undefined && v > maximum) return Promise.reject(check.outOfRange(setting, v, maximum));
        if (maximum !== undefined || s.get === 'None') return this.#call(signal, 'set', setting, v);
        return this.#call(signal, 'setWithin', setting, v).then(({ maximum }) => {
          this.#maxima.set(setting, maximum);
        });
      });
    });
  }

  vcp(code, value, options) {
    return this.#guard(() => {
      check.integer('code', code, 0, 0xff);
      const key = `vcp:${code}`;
      if (options === undefined && check.isOptions(value)) [value, options] = [undefined, value];
      if (value === undefined) {
        const { signal } = check.callOptions('vcp', options);
        return this.#read(key, signal, () => this.#call(signal, 'getVcp', code));
      }
      const { signal, allowPowerOff = false } = check.callOptions('vcp', options, ['signal', 'allowPowerOff']);
      check.integer('value', value, 0, this.#maxima.get(key) ?? VCP_VALUE_MAX);
      if (code === POWER_MODE_CODE) confirmPowerMode('vcp 0xD6', value, allowPowerOff);
      return this.#write(key, value, signal, (v) => this.#call(signal, 'setVcp', code, v));
    });
  }

  capabilities(options) {
    return this.#guard(() => {
      const { signal } = check.callOptions('capabilities', options);
      return this.#track(this.#call(signal, 'capabilities'));
    });
  }

  serialNumber(options) {
    return this.#guard(() => {
      const { delayMs = SERIAL_DELAY_DEFAULT_MS, signal } = check.callOptions('serialNumber', options, ['delayMs', 'signal']);
      check.integer('delayMs', delayMs, 0, SERIAL_DELAY_MAX_MS);
      return this.#track(this.#call(signal, 'serialNumber', delayMs));
    });
  }

  // ---- per-application display modes and the foreground watcher ----

  setAppMode(exe, mode, options) {
    return this.#guard(() => {
      check.text('exe', exe, APP_NAME_LIMIT);
      check.integer('mode', mode, INT32_MIN, INT32_MAX);
      const { keep = false, signal } = check.callOptions('setAppMode', options, ['keep', 'signal']);
      return this.#track(this.#call(signal, 'setAppMode', exe, mode, Boolean(keep)));
    });
  }

  removeAppMode(exe, options) {
    return this.#guard(() => {
      check.text('exe', exe, APP_NAME_LIMIT);
      const { signal } = check.callOptions('removeAppMode', options);
      return this.#track(this.#call(signal, 'removeAppMode', exe));
    });
  }

  clearAppModes(options) {
    return this.#guard(() => {
      const { signal } = check.callOptions('clearAppModes', options);
      return this.#track(this.#call(signal, 'clearAppModes'));
    });
  }

  // The watcher's state follows the library's answer even when the caller aborted meanwhile.
  watch(defaultMode = 99, options = undefined) {
    return this.#guard(() => {
      if (options === undefined && check.isOptions(defaultMode)) [defaultMode, options] = [99, defaultMode];
      check.integer('defaultMode', defaultMode, INT32_MIN, INT32_MAX);
      const { signal } = check.callOptions('watch', options);
      return this.#track(thread.callWith(signal, 'run', [this.#id, 'watch', defaultMode], (installed) => {
        if (installed && !this.#watching) thread.hold(+1);
        if (!installed && this.#watching) thread.hold(-1);
        this.#watching = installed;
        return installed;
      }));
    });
  }

  unwatch(options) {
    return this.#guard(() => {
      const { signal } = check.callOptions('unwatch', options);
      return this.#track(thread.callWith(signal, 'run', [this.#id, 'unwatch'], (removed) => {
        if (this.#watching) thread.hold(-1);
        this.#watching = false;
        return removed;
      }));
    });
  }

  // Waits for every call made before, then releases the monitor and the watcher. Harmless twice.
  // An abort ends the caller's wait; the close itself goes on.
  close(options) {
    let signal;
    try {
      ({ signal } = check.callOptions('close', options));
      throwIfAborted(signal);
    } catch (error) {
      return Promise.reject(error);
    }
    if (this.#closing === null) {
      this.#closed = true;
      this.#closing = (async () => {
        await Promise.allSettled([...this.#outstanding]);
        await thread.call('close', this.#id);
        if (this.#watching) thread.hold(-1);
        this.#watching = false;
        open.delete(this.#id);
        this.emit('close');
      })();
    }
    return abortable(this.#closing, signal);
  }

  _notify(text, time) {
    if (text !== null) this.emit('foreground', { exe: text, time });
  }

  // The display list changed: 'gone' when this monitor's display or physical monitor left it,
  // 'back' when it is there again.
  _displaysChanged(displays) {
    const display = displays.find((d) => d.device === this.device);
    const present = display !== undefined && display.physicalMonitors > (this.physicalIndex ?? 0);
    if (present === this.#present) return;
    this.#present = present;
    this.emit(present ? 'back' : 'gone');
  }

  #present = true;

  // ---- ordering ----

  #guard(body) {
    if (this.#closed) return Promise.reject(closedError('the monitor'));
    try {
      return Promise.resolve(body());
    } catch (error) {
      return Promise.reject(error);
    }
  }

  #track(promise) {
    this.#outstanding.add(promise);
    const done = () => this.#outstanding.delete(promise);
    promise.then(done, done);
    return promise;
  }

  // Reads and writes go to the library thread at once; the monitor's queue there keeps their order,
  // and a write that has not started yet is replaced by a later write of the same setting (slider
  // coalescing), its caller settling with the write that replaced it. Only while the first write
  // of a setting reads the monitor's maximum do the setting's later calls wait here, in order: then
  // they go out at once, checked against the maximum it told.
  #read(key, signal, send) {
    const remember = (reply) => {
      this.#maxima.set(key, reply.maximum);
      return reply;
    };
    return this.#track(this.#serial(key, false, signal, () => send().then(remember)));
  }

  #write(key, value, signal, send) {
    const setting = SETTINGS.get(key);
    const learning = setting !== undefined && setting.get !== 'None' && !this.#maxima.has(key);
    return this.#track(this.#serial(key, learning, signal, () => send(value)));
  }

  // A call held here behind the write that learns the maximum is not sent at all when its signal
  // aborts while it waits.
  #serial(key, learning, signal, start) {
    const waiting = this.#learning.get(key);
    if (waiting !== undefined) {
      return new Promise((resolve, reject) => {
        const abort = () => reject(abortError(signal));
        signal?.addEventListener('abort', abort, { once: true });
        waiting.push(() => {
          signal?.removeEventListener('abort', abort);
          if (signal?.aborted) return;
          start().then(resolve, reject);
        });
      });
    }
    if (!learning) return start();
    const queue = [];
    this.#learning.set(key, queue);
    const call = start();
    const release = () => {
      this.#learning.delete(key);
      for (const go of queue) go();
    };
    call.then(release, release);
    return call;
  }
}

// A power-mode value other than on needs { allowPowerOff: true }, as dimora's --yes.
function confirmPowerMode(what, value, allowPowerOff) {
  if (typeof allowPowerOff !== 'boolean') {
    throw check.typeError(`The "allowPowerOff" option must be a boolean, received ${check.describe(allowPowerOff)}`);
  }
  if (value === POWER_ON || allowPowerOff) return;
  const error = new Error(
    `${what} ${value}: a power mode other than ${POWER_ON} (on) switches the monitor off or to standby, and some monitors wake from it only by their power button; pass { allowPowerOff: true } to write it`,
  );
  error.code = 'ERR_DDC_POWER_OFF_UNCONFIRMED';
  throw error;
}

const OPEN_OPTIONS = ['device', 'physicalIndex', 'index', 'verify', 'signal'];

// The options of openMonitor, checked: { device, physicalIndex, index, verify, signal }.
function openOptions(options) {
  const { device, physicalIndex, index = 0, verify = false, signal } = check.callOptions('openMonitor', options, OPEN_OPTIONS);
  if (device !== undefined) check.text('device', device, DEVICE_NAME_LIMIT);
  if (physicalIndex !== undefined) check.integer('physicalIndex', physicalIndex, 0, INT32_MAX);
  check.integer('index', index, 0, INT32_MAX);
  if (typeof verify !== 'boolean') throw check.typeError(`The "verify" option must be a boolean, received ${check.describe(verify)}`);
  return { device, physicalIndex, index, verify, signal };
}

let listening = false;
function listen() {
  if (listening) return;
  listening = true;
  thread.onCallback((text, time) => {
    for (const m of open.values()) m._notify(text, time);
  });
  thread.onEvent((m) => {
    if (m.name !== 'displayschange') return;
    for (const monitor of open.values()) monitor._displaysChanged(m.displays);
    events.emit('displayschange', m.displays);
  });
}

async function openMonitor(options) {
  const { device, physicalIndex, index, verify, signal } = openOptions(options);
  listen();
  const id = nextId++;
  // Opening sends no DDC/CI exchange; a monitor opened for a caller that aborted meanwhile is
  // closed again.
  const name = await thread.callWith(signal, 'open', [id, device, physicalIndex, index, verify], (opened) => {
    if (signal?.aborted) thread.call('close', id).catch(() => {});
    return opened;
  });
  const monitor = new Monitor(id, name, physicalIndex, index);
  open.set(id, monitor);
  return monitor;
}

// Every DDC/CI monitor of the desktop, each physical monitor of each display, opened. An abort
// closes those it opened.
async function monitors(options) {
  const { signal } = check.callOptions('monitors', options);
  const list = await displays({ signal });
  const opening = [];
  for (const d of list) {
    for (let p = 0; p < d.physicalMonitors; ++p) {
      opening.push(openMonitor({ device: d.device, physicalIndex: d.physicalMonitors > 1 ? p : undefined, signal }));
    }
  }
  const opened = (await Promise.allSettled(opening)).filter((s) => s.status === 'fulfilled').map((s) => s.value);
  if (signal?.aborted) {
    await Promise.all(opened.map((m) => m.close()));
    throw abortError(signal);
  }
  return opened;
}

async function displays(options) {
  const { signal } = check.callOptions('displays', options);
  return thread.callWith(signal, 'displays', []);
}
async function makerAttached(options) {
  const { signal } = check.callOptions('makerAttached', options);
  return thread.callWith(signal, 'makerAttached', []);
}
// For the package's tests and benchmark: how often the library was bound, how many monitors are open.
const stats = () => thread.call('stats');

module.exports = { Monitor, open: openMonitor, openOptions, monitors, displays, makerAttached, events, stats };
