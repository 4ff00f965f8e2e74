'use strict';
// The monitor behind a display, through Dimora_API on its own thread. Every DDC/CI call is a
// promise; writes of one setting coalesce while one of them is in flight.
const { EventEmitter } = require('events');
const { threads, closedError } = require('./host');
const { SETTINGS } = require('./settings');
const check = require('./check');

const VCP_VALUE_MAX = 0xffff; // a VCP value is 16 bits (SH, SL): the bound until a get tells the maximum
const DEVICE_NAME_LIMIT = 255; // UTF-16 units, the library's bound on a display name
const APP_NAME_LIMIT = 260;
const INT32_MIN = -0x80000000;
const INT32_MAX = 0x7fffffff;
const SERIAL_DELAY_DEFAULT_MS = 50;
const SERIAL_DELAY_MAX_MS = 10000;

const thread = threads.monitor;
let openMonitor = null;

function busyError() {
  const error = new Error('zonara-dimora: a monitor is already open; close it before opening another (the library binds one at a time)');
  error.code = 'ERR_ZONARA_DIMORA_BUSY';
  return error;
}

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
  #keys = new Map(); // key -> { inflight, held, queued }
  #outstanding = new Set();

  constructor(device, index) {
    super();
    this.device = device;
    this.index = index;
  }

  get closed() {
    return this.#closed;
  }

  // ---- settings ----

  get(setting) {
    return this.#guard(() => {
      settingOf(setting, 'get');
      return this.#read(setting, () => thread.call('get', setting));
    });
  }

  set(setting, value) {
    return this.#guard(() => {
      const s = settingOf(setting, 'set');
      if (s.set === 'NoValue') {
        if (value !== undefined) throw check.typeError(`The setting "${setting}" takes no value, received ${check.describe(value)}`);
        return this.#write(setting, value, (v) => thread.call('set', setting, v));
      }
      check.setting(setting, value, this.#maxima.get(setting) ?? VCP_VALUE_MAX);
      // The maximum is the monitor's: until a reply told it, the write reads it first.
      return this.#write(setting, value, (v) => {
        const maximum = this.#maxima.get(setting);
        // A held value is checked again against the maximum a reply told meanwhile.
        if (maximum !== undefined && v > maximum) return Promise.reject(check.outOfRange(setting, v, maximum));
        if (maximum !== undefined || s.get === 'None') return thread.call('set', setting, v);
        return thread.call('setWithin', setting, v).then(({ maximum }) => {
          this.#maxima.set(setting, maximum);
        });
      });
    });
  }

  vcp(code, value) {
    return this.#guard(() => {
      check.integer('code', code, 0, 0xff);
      const key = `vcp:${code}`;
      if (value === undefined) return this.#read(key, () => thread.call('getVcp', code));
      check.integer('value', value, 0, this.#maxima.get(key) ?? VCP_VALUE_MAX);
      return this.#write(key, value, (v) => thread.call('setVcp', code, v));
    });
  }

  capabilities() {
    return this.#guard(() => this.#track(thread.call('capabilities')));
  }

  serialNumber({ delayMs = SERIAL_DELAY_DEFAULT_MS } = {}) {
    return this.#guard(() => {
      check.integer('delayMs', delayMs, 0, SERIAL_DELAY_MAX_MS);
      return this.#track(thread.call('serialNumber', delayMs));
    });
  }

  // ---- per-application display modes and the foreground watcher ----

  setAppMode(exe, mode, { keep = false } = {}) {
    return this.#guard(() => {
      check.text('exe', exe, APP_NAME_LIMIT);
      check.integer('mode', mode, INT32_MIN, INT32_MAX);
      return this.#track(thread.call('setAppMode', exe, mode, Boolean(keep)));
    });
  }

  removeAppMode(exe) {
    return this.#guard(() => this.#track(thread.call('removeAppMode', check.text('exe', exe, APP_NAME_LIMIT))));
  }

  clearAppModes() {
    return this.#guard(() => this.#track(thread.call('clearAppModes')));
  }

  watch(defaultMode = 99) {
    return this.#guard(async () => {
      check.integer('defaultMode', defaultMode, INT32_MIN, INT32_MAX);
      const installed = await this.#track(thread.call('watch', defaultMode));
      if (installed && !this.#watching) thread.hold(+1);
      if (!installed && this.#watching) thread.hold(-1);
      this.#watching = installed;
      return installed;
    });
  }

  unwatch() {
    return this.#guard(async () => {
      const removed = await this.#track(thread.call('unwatch'));
      if (this.#watching) thread.hold(-1);
      this.#watching = false;
      return removed;
    });
  }

  // Waits for every call made before, then releases the monitor and the watcher. Harmless twice.
  close() {
    if (this.#closing === null) {
      this.#closed = true;
      this.#closing = (async () => {
        await Promise.allSettled([...this.#outstanding]);
        await thread.call('release');
        if (this.#watching) thread.hold(-1);
        this.#watching = false;
        if (openMonitor === this) openMonitor = null;
        this.emit('close');
      })();
    }
    return this.#closing;
  }

  _notify(text, time) {
    if (text !== null) this.emit('foreground', { exe: text, time });
  }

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

  #state(key) {
    let state = this.#keys.get(key);
    if (state === undefined) {
      state = { inflight: false, held: null, queued: [] };
      this.#keys.set(key, state);
    }
    return state;
  }

  // A read goes out at once, unless a write of the same key is held back: then it follows it.
  #read(key, send) {
    const state = this.#state(key);
    const remember = (reply) => {
      this.#maxima.set(key, reply.maximum);
      return reply;
    };
    if (state.held === null) return this.#track(send().then(remember));
    return this.#track(new Promise((resolve, reject) => {
      state.queued.push(() => send().then(remember).then(resolve, reject));
    }));
  }

  // While a write of the key is in flight, later ones replace each other in one held slot; the
  // held value goes out when the flight lands. Every replaced caller settles with the write that
  // replaced it.
  #write(key, value, send) {
    const state = this.#state(key);
    if (!state.inflight) {
      state.inflight = true;
      return this.#track(this.#fly(key, state, send(value)));
    }
    if (state.held === null) state.held = { value, send, waiters: [] };
    state.held.value = value;
    state.held.send = send;
    return this.#track(new Promise((resolve, reject) => state.held.waiters.push({ resolve, reject })));
  }

  #fly(key, state, flight) {
    const landed = () => {
      state.inflight = false;
      const held = state.held;
      state.held = null;
      if (held !== null) {
        state.inflight = true;
        this.#fly(key, state, held.send(held.value)).then(
          (r) => held.waiters.forEach((w) => w.resolve(r)),
          (e) => held.waiters.forEach((w) => w.reject(e)),
        );
      }
      const queued = state.queued;
      state.queued = [];
      queued.forEach((run) => run());
    };
    flight.then(landed, landed);
    return flight;
  }
}

const OPEN_OPTIONS = ['device', 'physicalIndex', 'index'];

async function open(options) {
  const { device, physicalIndex, index = 0 } = check.options('openMonitor', options, OPEN_OPTIONS);
  if (device !== undefined) check.text('device', device, DEVICE_NAME_LIMIT);
  if (physicalIndex !== undefined) check.integer('physicalIndex', physicalIndex, 0, INT32_MAX);
  check.integer('index', index, 0, INT32_MAX);
  if (openMonitor !== null) throw busyError();
  const claim = new Monitor(device, index);
  openMonitor = claim;
  try {
    const name = device ?? (await thread.call('primaryDevice'));
    if (name === null) throw new Error('zonara-dimora: no display is attached');
    claim.device = name;
    const bound = await thread.call('bind', index, name, physicalIndex === undefined ? 0 : 1, physicalIndex ?? 0);
    if (!bound) {
      const error = new Error(`zonara-dimora: no DDC/CI monitor could be bound behind ${name}`);
      error.code = 'ERR_DDC_NO_MONITOR';
      throw error;
    }
  } catch (error) {
    openMonitor = null;
    throw error;
  }
  thread.onCallback((text, time) => {
    if (openMonitor !== null) openMonitor._notify(text, time);
  });
  return claim;
}

const displays = () => thread.call('displays');
const makerAttached = () => thread.call('makerAttached');

module.exports = { Monitor, open, displays, makerAttached };
