'use strict';
// The monitors behind the displays, through Dimora_API on its own thread. Every DDC/CI call is a
// promise; writes of one setting of one monitor coalesce while one of them is in flight. Any number
// of monitors may be open: the library thread takes their calls in turn (monitor-mux.js).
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

  // A call of this monitor, answered in this monitor's order on the library thread.
  #call(op, ...args) {
    return thread.call('run', this.#id, op, ...args);
  }

  get closed() {
    return this.#closed;
  }

  // ---- settings ----

  get(setting) {
    return this.#guard(() => {
      settingOf(setting, 'get');
      return this.#read(setting, () => this.#call('get', setting));
    });
  }

  set(setting, value) {
    return this.#guard(() => {
      const s = settingOf(setting, 'set');
      if (s.set === 'NoValue') {
        if (value !== undefined) throw check.typeError(`The setting "${setting}" takes no value, received ${check.describe(value)}`);
        return this.#write(setting, value, (v) => this.#call('set', setting, v));
      }
      check.setting(setting, value, this.#maxima.get(setting) ?? VCP_VALUE_MAX);
      // The maximum is the monitor's: until a reply told it, the write reads it first.
      return this.#write(setting, value, (v) => {
        const maximum = this.#maxima.get(setting);
        // A held value is checked again against the maximum a reply told meanwhile.
        if (maximum !== undefined && v > maximum) return Promise.reject(check.outOfRange(setting, v, maximum));
        if (maximum !== undefined || s.get === 'None') return this.#call('set', setting, v);
        return this.#call('setWithin', setting, v).then(({ maximum }) => {
          this.#maxima.set(setting, maximum);
        });
      });
    });
  }

  vcp(code, value) {
    return this.#guard(() => {
      check.integer('code', code, 0, 0xff);
      const key = `vcp:${code}`;
      if (value === undefined) return this.#read(key, () => this.#call('getVcp', code));
      check.integer('value', value, 0, this.#maxima.get(key) ?? VCP_VALUE_MAX);
      return this.#write(key, value, (v) => this.#call('setVcp', code, v));
    });
  }

  capabilities() {
    return this.#guard(() => this.#track(this.#call('capabilities')));
  }

  serialNumber({ delayMs = SERIAL_DELAY_DEFAULT_MS } = {}) {
    return this.#guard(() => {
      check.integer('delayMs', delayMs, 0, SERIAL_DELAY_MAX_MS);
      return this.#track(this.#call('serialNumber', delayMs));
    });
  }

  // ---- per-application display modes and the foreground watcher ----

  setAppMode(exe, mode, { keep = false } = {}) {
    return this.#guard(() => {
      check.text('exe', exe, APP_NAME_LIMIT);
      check.integer('mode', mode, INT32_MIN, INT32_MAX);
      return this.#track(this.#call('setAppMode', exe, mode, Boolean(keep)));
    });
  }

  removeAppMode(exe) {
    return this.#guard(() => this.#track(this.#call('removeAppMode', check.text('exe', exe, APP_NAME_LIMIT))));
  }

  clearAppModes() {
    return this.#guard(() => this.#track(this.#call('clearAppModes')));
  }

  watch(defaultMode = 99) {
    return this.#guard(async () => {
      check.integer('defaultMode', defaultMode, INT32_MIN, INT32_MAX);
      const installed = await this.#track(this.#call('watch', defaultMode));
      if (installed && !this.#watching) thread.hold(+1);
      if (!installed && this.#watching) thread.hold(-1);
      this.#watching = installed;
      return installed;
    });
  }

  unwatch() {
    return this.#guard(async () => {
      const removed = await this.#track(this.#call('unwatch'));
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
        await thread.call('close', this.#id);
        if (this.#watching) thread.hold(-1);
        this.#watching = false;
        open.delete(this.#id);
        this.emit('close');
      })();
    }
    return this.#closing;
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
  #read(key, send) {
    const remember = (reply) => {
      this.#maxima.set(key, reply.maximum);
      return reply;
    };
    return this.#track(this.#serial(key, false, () => send().then(remember)));
  }

  #write(key, value, send) {
    const setting = SETTINGS.get(key);
    const learning = setting !== undefined && setting.get !== 'None' && !this.#maxima.has(key);
    return this.#track(this.#serial(key, learning, () => send(value)));
  }

  #serial(key, learning, start) {
    const waiting = this.#learning.get(key);
    if (waiting !== undefined) return new Promise((resolve, reject) => waiting.push(() => start().then(resolve, reject)));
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

const OPEN_OPTIONS = ['device', 'physicalIndex', 'index', 'verify'];

// The options of openMonitor, checked: { device, physicalIndex, index, verify }.
function openOptions(options) {
  const { device, physicalIndex, index = 0, verify = false } = check.options('openMonitor', options, OPEN_OPTIONS);
  if (device !== undefined) check.text('device', device, DEVICE_NAME_LIMIT);
  if (physicalIndex !== undefined) check.integer('physicalIndex', physicalIndex, 0, INT32_MAX);
  check.integer('index', index, 0, INT32_MAX);
  if (typeof verify !== 'boolean') throw check.typeError(`The "verify" option must be a boolean, received ${check.describe(verify)}`);
  return { device, physicalIndex, index, verify };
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
  const { device, physicalIndex, index, verify } = openOptions(options);
  listen();
  const id = nextId++;
  const name = await thread.call('open', id, device, physicalIndex, index, verify);
  const monitor = new Monitor(id, name, physicalIndex, index);
  open.set(id, monitor);
  return monitor;
}

// Every DDC/CI monitor of the desktop, each physical monitor of each display, opened.
async function monitors() {
  const list = await displays();
  const opening = [];
  for (const d of list) {
    for (let p = 0; p < d.physicalMonitors; ++p) {
      opening.push(openMonitor({ device: d.device, physicalIndex: d.physicalMonitors > 1 ? p : undefined }));
    }
  }
  const settled = await Promise.allSettled(opening);
  return settled.filter((s) => s.status === 'fulfilled').map((s) => s.value);
}

const displays = () => thread.call('displays');
const makerAttached = () => thread.call('makerAttached');
// For the package's tests and benchmark: how often the library was bound, how many monitors are open.
const stats = () => thread.call('stats');

module.exports = { Monitor, open: openMonitor, openOptions, monitors, displays, makerAttached, events, stats };
