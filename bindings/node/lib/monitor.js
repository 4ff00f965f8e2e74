'use strict';
// The monitors behind the displays. Each open monitor is a session of Dimora_API whose calls run
// on koffi's asynchronous path, one at a time and in order per monitor, so monitors on different
// buses answer at the same time. The library applies each setting's protocol, its range and its
// capability gate and tries a failed exchange again; here the calls are queued, slider writes
// coalesced, and the statuses become errors. The watcher, the application list and the display
// list live on the monitor library's thread (monitor-host.js).
const { EventEmitter } = require('events');
const { threads, closedError } = require('./host');
const { SETTINGS } = require('./settings');
const check = require('./check');
const win32 = require('./win32');
const { abortError, abortable, throwIfAborted } = require('./abort');
const { STATUS, statusError, enumerate, session } = require('./sessions');

const VCP_VALUE_MAX = 0xffff; // a VCP value is 16 bits (SH, SL): the bound until a reading tells the maximum
const DEVICE_NAME_LIMIT = 255; // UTF-16 units, the library's bound on a display name
const APP_NAME_LIMIT = 260;
const INT32_MIN = -0x80000000;
const INT32_MAX = 0x7fffffff;
const SERIAL_DELAY_DEFAULT_MS = 50;
const SERIAL_DELAY_MAX_MS = 10000;
// After a write the monitor wants 50 ms before the next command (VESA DDC/CI): the read-back of
// `verify` waits that long; a different value counts as a failed try, three tries in all.
const MONITOR_PAUSE_MS = 50;
const VERIFY_TRIES = 3;
// Power mode (VCP 0xD6): 1 is on; every other value switches the monitor off or to standby, and
// some monitors wake from that only by their power button. Such a write needs the caller's say.
const POWER_MODE_CODE = 0xd6;
const POWER_ON = 1;

const thread = threads.monitor;
const open = new Map(); // id -> Monitor, the monitors not closed yet
const events = new EventEmitter(); // 'displayschange' with the new display list
let nextId = 1;
let watcherId = null; // the monitor whose display mode the foreground watcher writes

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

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

// "12.34-AB.CD-..." (each chunk's current and maximum in hexadecimal) as readings.
const serialChunks = (text) => text.split('-').map((chunk) => {
  const [current, maximum] = chunk.split('.').map((h) => parseInt(h, 16));
  return { current, maximum };
});

class Monitor extends EventEmitter {
  #closed = false;
  #closing = null;
  #watching = false;
  #present = true;
  #id;
  #session;
  #verify;
  #ranges = new Map(); // key -> { minimum, maximum } the monitor reported last
  #outstanding = new Set();
  #queue = []; // calls not started, in order
  #running = null;

  constructor(id, handle, device, physicalIndex, index, verify) {
    super();
    this.#id = id;
    this.#session = handle;
    this.#verify = verify;
    this.device = device;
    this.physicalIndex = physicalIndex;
    this.index = index;
  }

  get closed() {
    return this.#closed;
  }

  #where() {
    return this.physicalIndex === undefined ? this.device : `${this.device} (physical monitor ${this.physicalIndex})`;
  }

  // ---- settings ----

  get(setting, options) {
    return this.#guard(() => {
      settingOf(setting, 'get');
      const { signal } = check.callOptions('get', options);
      return this.#enqueue({ op: 'get', key: setting }, signal);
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
        return this.#enqueue({ op: 'set', key: setting, value: 0 }, signal);
      }
      const { signal, allowPowerOff = false } = check.callOptions('set', options, ['signal', 'allowPowerOff']);
      const known = this.#ranges.get(setting);
      check.setting(setting, value, known?.maximum ?? VCP_VALUE_MAX, known !== undefined || s.get === 'None');
      if (known !== undefined && value < known.minimum) throw check.outOfRange(setting, value, known.maximum, known.minimum);
      if (s.code === '0xD6') confirmPowerMode(`set ${setting}`, value, allowPowerOff);
      return this.#enqueue({ op: 'set', key: setting, value }, signal);
    });
  }

  vcp(code, value, options) {
    return this.#guard(() => {
      check.integer('code', code, 0, 0xff);
      const key = `vcp:${code}`;
      if (options === undefined && check.isOptions(value)) [value, options] = [undefined, value];
      if (value === undefined) {
        const { signal } = check.callOptions('vcp', options);
        return this.#enqueue({ op: 'getVcp', key, code }, signal);
      }
      const { signal, allowPowerOff = false } = check.callOptions('vcp', options, ['signal', 'allowPowerOff']);
      check.integer('value', value, 0, this.#ranges.get(key)?.maximum ?? VCP_VALUE_MAX);
      if (code === POWER_MODE_CODE) confirmPowerMode('vcp 0xD6', value, allowPowerOff);
      return this.#enqueue({ op: 'setVcp', key, code, value }, signal);
    });
  }

  // Whether the monitor offers overdrive and refresh rate (its capabilities, read once).
  capabilities(options) {
    return this.#guard(() => {
      const { signal } = check.callOptions('capabilities', options);
      return this.#enqueue({ op: 'capabilities' }, signal);
    });
  }

  // Whether the monitor's capabilities offer a setting.
  offered(setting, options) {
    return this.#guard(() => {
      settingOf(setting);
      const { signal } = check.callOptions('offered', options);
      return this.#enqueue({ op: 'offered', key: setting }, signal);
    });
  }

  // The monitor's capabilities string as it sent it.
  capabilitiesText(options) {
    return this.#guard(() => {
      const { signal } = check.callOptions('capabilitiesText', options);
      return this.#enqueue({ op: 'capabilitiesText' }, signal);
    });
  }

  // The six serial-number chunks, read by the protocol's run (its own 50 ms pauses; delayMs is
  // checked and kept for compatibility).
  serialNumber(options) {
    return this.#guard(() => {
      const { delayMs = SERIAL_DELAY_DEFAULT_MS, signal } = check.callOptions('serialNumber', options, ['delayMs', 'signal']);
      check.integer('delayMs', delayMs, 0, SERIAL_DELAY_MAX_MS);
      return this.#enqueue({ op: 'serial' }, signal);
    });
  }

  // ---- per-application display modes and the foreground watcher (the library's, one for all) ----

  setAppMode(exe, mode, options) {
    return this.#guard(() => {
      check.text('exe', exe, APP_NAME_LIMIT);
      check.integer('mode', mode, INT32_MIN, INT32_MAX);
      const { keep = false, signal } = check.callOptions('setAppMode', options, ['keep', 'signal']);
      return this.#track(thread.callWith(signal, 'setAppMode', [exe, mode, Boolean(keep)]));
    });
  }

  removeAppMode(exe, options) {
    return this.#guard(() => {
      check.text('exe', exe, APP_NAME_LIMIT);
      const { signal } = check.callOptions('removeAppMode', options);
      return this.#track(thread.callWith(signal, 'removeAppMode', [exe]));
    });
  }

  clearAppModes(options) {
    return this.#guard(() => {
      const { signal } = check.callOptions('clearAppModes', options);
      return this.#track(thread.callWith(signal, 'clearAppModes', []));
    });
  }

  // The watcher's state follows the library's answer even when the caller aborted meanwhile.
  watch(defaultMode = 99, options = undefined) {
    return this.#guard(() => {
      if (options === undefined && check.isOptions(defaultMode)) [defaultMode, options] = [99, defaultMode];
      check.integer('defaultMode', defaultMode, INT32_MIN, INT32_MAX);
      const { signal } = check.callOptions('watch', options);
      if (watcherId !== null && watcherId !== this.#id) {
        const error = new Error('zonara-dimora: the foreground watcher is on another monitor already; unwatch it there first');
        error.code = 'ERR_ZONARA_DIMORA_BUSY';
        throw error;
      }
      const args = [this.index, this.device, this.physicalIndex ?? 0, defaultMode];
      return this.#track(thread.callWith(signal, 'watch', args, (installed) => {
        if (installed && !this.#watching) thread.hold(+1);
        if (!installed && this.#watching) thread.hold(-1);
        this.#watching = installed;
        watcherId = installed ? this.#id : null;
        return installed;
      }));
    });
  }

  unwatch(options) {
    return this.#guard(() => {
      const { signal } = check.callOptions('unwatch', options);
      if (!this.#watching) return false;
      return this.#track(thread.callWith(signal, 'unwatch', [], (removed) => this.#unwatched(removed)));
    });
  }

  #unwatched(result) {
    if (this.#watching) thread.hold(-1);
    this.#watching = false;
    if (watcherId === this.#id) watcherId = null;
    return result;
  }

  // Waits for every call made before, then closes the session and the watcher. Harmless twice.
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
        if (this.#watching) await thread.call('unwatch').then((r) => this.#unwatched(r), () => this.#unwatched(false));
        await session.close(this.#session);
        open.delete(this.#id);
        await thread.call('track', -1).catch(() => {});
        this.emit('close');
      })();
    }
    return abortable(this.#closing, signal);
  }

  _closeAtExit() {
    if (!this.#closed) session.closeNow(this.#session);
    this.#closed = true;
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

  // ---- the calls, one at a time ----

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

  // Queues a call behind this monitor's others. A write whose setting's latest queued call is a
  // write not started yet replaces its value instead (slider coalescing): each caller settles with
  // the write that went out. An aborted caller leaves: a call not started sends nothing (a
  // coalesced write goes on with the latest value of the callers left); one under way completes
  // and its result is not used.
  #enqueue(call, signal) {
    throwIfAborted(signal);
    const promise = new Promise((resolve, reject) => {
      const caller = { resolve, reject, value: call.value, signal, done: false };
      let into = null;
      if (call.op === 'set' || call.op === 'setVcp') {
        for (let i = this.#queue.length - 1; i >= 0; --i) {
          if (this.#queue[i].key !== call.key) continue;
          if (this.#queue[i].op === call.op) into = this.#queue[i];
          break;
        }
      }
      if (into !== null) {
        into.callers.push(caller);
        into.value = call.value;
      } else {
        into = { ...call, callers: [caller] };
        this.#queue.push(into);
      }
      caller.call = into;
      if (signal !== undefined) {
        caller.abort = () => this.#leave(caller);
        signal.addEventListener('abort', caller.abort, { once: true });
      }
    });
    this.#pump();
    return this.#track(promise);
  }

  #leave(caller) {
    caller.done = true;
    caller.reject(abortError(caller.signal));
    const call = caller.call;
    if (call === this.#running) return;
    call.callers = call.callers.filter((c) => c !== caller);
    if (call.callers.length === 0) this.#queue.splice(this.#queue.indexOf(call), 1);
    else call.value = call.callers.at(-1).value;
  }

  async #pump() {
    if (this.#running !== null) return;
    const call = this.#queue.shift();
    if (call === undefined) return;
    this.#running = call;
    let ok = true;
    let result;
    try {
      result = await this.#run(call);
    } catch (error) {
      ok = false;
      result = error;
    }
    this.#running = null;
    for (const caller of call.callers) {
      if (caller.abort !== undefined) caller.signal.removeEventListener('abort', caller.abort);
      if (caller.done) continue;
      if (ok) caller.resolve(result);
      else caller.reject(result);
    }
    this.#pump();
  }

  #fail(status, what) {
    return statusError(status, what, this.#where());
  }

  // A reading as the package gives it: the high-level settings with their minimum.
  #reading(key, status, reading, what) {
    if (status !== STATUS.OK) throw this.#fail(status, what);
    this.#ranges.set(key, { minimum: reading.minimum, maximum: reading.maximum });
    return SETTINGS.get(key)?.get === 'MinCurrentMax' ? reading : { current: reading.current, maximum: reading.maximum };
  }

  async #run(call) {
    const h = this.#session;
    switch (call.op) {
      case 'get': {
        const { status, reading } = await session.get(h, call.key);
        return this.#reading(call.key, status, reading, `get ${call.key}`);
      }
      case 'getVcp': {
        const { status, reading } = await session.getVcp(h, call.code);
        return this.#reading(call.key, status, reading, `get VCP 0x${call.code.toString(16)}`);
      }
      case 'set':
        return this.#write(call, () => session.set(h, call.key, call.value), `set ${call.key}`);
      case 'setVcp':
        return this.#write(call, () => session.setVcp(h, call.code, call.value), `set VCP 0x${call.code.toString(16)}`);
      case 'offered': {
        const { status, offered } = await session.offered(h, call.key);
        if (status !== STATUS.OK) throw this.#fail(status, `offered ${call.key}`);
        return offered;
      }
      case 'capabilities': {
        const [od, rate] = [await session.offered(h, 'od'), await session.offered(h, 'refresh-rate')];
        if (od.status !== STATUS.OK) throw this.#fail(od.status, 'capabilities');
        if (rate.status !== STATUS.OK) throw this.#fail(rate.status, 'capabilities');
        return { overdrive: od.offered, refreshRate: rate.offered };
      }
      case 'capabilitiesText': {
        const { status, text } = await session.capabilities(h);
        if (status !== STATUS.OK) throw this.#fail(status, 'capabilities');
        return text;
      }
      case 'serial': {
        const { status, text } = await session.serialNumber(h);
        if (status !== STATUS.OK) throw this.#fail(status, 'serial number');
        return serialChunks(text);
      }
      default:
        throw new Error(`zonara-dimora: unknown monitor call ${call.op}`);
    }
  }

  // One write (its value as the queue holds it when it starts); with `verify`, read back after the
  // monitor's pause, a different value being a failed try.
  async #write(call, send, what) {
    const key = call.key;
    const setting = SETTINGS.get(key);
    const checked = this.#verify && (setting === undefined || (setting.get !== 'None' && setting.set === 'Value'));
    for (let tries = 1; ; ++tries) {
      const status = await send();
      if (status === STATUS.RANGE) throw await this.#rangeError(call, what);
      if (status !== STATUS.OK) throw this.#fail(status, what);
      if (!checked) return undefined;
      await sleep(MONITOR_PAUSE_MS);
      const read = setting === undefined ? await session.getVcp(this.#session, call.code) : await session.get(this.#session, key);
      if (read.status === STATUS.OK && read.reading.current === call.value) return undefined;
      if (tries >= VERIFY_TRIES) {
        const got = read.status === STATUS.OK ? `reads back ${read.reading.current}` : 'does not answer the read-back';
        const error = new Error(`${what}: the monitor ${got} after the write of ${call.value}`);
        error.code = 'ERR_DDC';
        throw error;
      }
      await sleep(MONITOR_PAUSE_MS);
    }
  }

  // The library refused a value past the range it read: the range, for the message.
  async #rangeError(call, what) {
    let range = this.#ranges.get(call.key);
    if (range === undefined || (call.value >= range.minimum && call.value <= range.maximum)) {
      const read = call.op === 'setVcp' ? await session.getVcp(this.#session, call.code) : await session.get(this.#session, call.key);
      if (read.status === STATUS.OK) {
        range = { minimum: read.reading.minimum, maximum: read.reading.maximum };
        this.#ranges.set(call.key, range);
      }
    }
    if (call.op === 'setVcp') {
      return check.rangeError(`The "value" argument must be an integer from 0 to ${range?.maximum ?? VCP_VALUE_MAX}, received ${call.value}`);
    }
    if (range === undefined) return check.rangeError(`${what}: ${call.value} is out of the monitor's range`);
    return check.outOfRange(call.key, call.value, range.maximum, range.minimum);
  }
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
  process.once('exit', () => {
    for (const m of open.values()) m._closeAtExit();
  });
}

// Why a session could not be opened, named: a display that is not attached, a physical monitor
// past the last, no DDC/CI monitor at all, or dxva2.
async function openError(status, device, physicalIndex) {
  if (status === STATUS.NO_MONITOR) {
    const attached = win32.displayMonitors();
    if (!attached.some((d) => d.device === device)) return check.noDisplayError(device, attached);
    const count = (await enumerate()).filter((m) => m.device === device).length;
    if (count > 0) {
      return check.rangeError(`physicalIndex: ${physicalIndex} is out of range 0..${count - 1} (${device} has ${count} physical monitor${count === 1 ? '' : 's'})`);
    }
    const error = new Error(`zonara-dimora: no DDC/CI monitor could be bound behind ${device}`);
    error.code = 'ERR_DDC_NO_MONITOR';
    return error;
  }
  return statusError(status, `open ${device}`, device);
}

async function openMonitor(options) {
  const { device, physicalIndex, index, verify, signal } = openOptions(options);
  throwIfAborted(signal);
  listen();
  await abortable(thread.start(), signal);
  let name = device;
  if (name === undefined) {
    const primary = win32.displayMonitors().find((d) => d.primary);
    if (primary === undefined) throw new Error('zonara-dimora: no display is attached');
    name = primary.device;
  }
  // Opening sends no DDC/CI exchange; a session opened for a caller that aborted meanwhile is
  // closed again.
  const { status, session: handle } = await session.open(name, physicalIndex ?? 0);
  if (status !== STATUS.OK) throw await openError(status, name, physicalIndex ?? 0);
  if (signal?.aborted) {
    await session.close(handle);
    throw abortError(signal);
  }
  const id = nextId++;
  const monitor = new Monitor(id, handle, name, physicalIndex, index, verify);
  open.set(id, monitor);
  await thread.call('track', +1);
  return monitor;
}

// Every DDC/CI monitor of the desktop, each physical monitor of each display, opened. An abort
// closes those it opened.
async function monitors(options) {
  const { signal } = check.callOptions('monitors', options);
  throwIfAborted(signal);
  const list = await enumerate();
  const perDisplay = new Map();
  for (const m of list) perDisplay.set(m.device, (perDisplay.get(m.device) ?? 0) + 1);
  const opening = list.map((m) => openMonitor({ device: m.device, physicalIndex: perDisplay.get(m.device) > 1 ? m.physicalIndex : undefined, signal }));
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
// The display list compared (and 'displayschange' emitted) while the layouts are open too.
async function watchDisplays(delta) {
  listen();
  await thread.start();
  return thread.call('track', delta);
}

// For the package's tests and benchmark: the display messages seen, how many monitors are open.
const stats = () => thread.call('stats');

module.exports = { Monitor, open: openMonitor, openOptions, monitors, displays, makerAttached, events, stats, watchDisplays };
