'use strict';
// Window layout zones through Zonara_API on its own thread. The library's messages arrive as
// events; every call is a promise answered by the layout thread.
const { EventEmitter } = require('events');
const { threads, closedError } = require('./host');
const check = require('./check');
const { abortable, throwIfAborted } = require('./abort');
const { parseLibraryText } = require('./zone-code');
const monitor = require('./monitor');

const SLOT_MAX = 9;
const TEMPLATE_MAX = 14; // 0..13 the built-in templates, 14 the slot's customised layout
const FREE_RECT_ROWS = 3;
const DEVICE_NAME_LIMIT = 255;
const APP_NAME_LIMIT = 260;
const INT32_MIN = -0x80000000;
const INT32_MAX = 0x7fffffff;
const ZONE_MAX = 4;

const thread = threads.layouts;
let openLayouts = null;

const slotOf = (slot) => check.integer('slot', slot, 0, SLOT_MAX);
const templateOf = (template) => check.integer('template', template, 0, TEMPLATE_MAX);
const int32 = (name, value) => check.integer(name, value, INT32_MIN, INT32_MAX);
const zoneOf = (zone) => check.integer('zone', zone, 1, ZONE_MAX);

// A window handle (HWND) as a number or a bigint, as koffi and the Win32 calls hand them out.
function windowOf(window) {
  if (typeof window === 'bigint') {
    if (window <= 0n || window > 0xffffffffffffffffn) {
      throw check.rangeError(`The "window" argument must be a window handle above 0, received ${window}`);
    }
    return window;
  }
  if (typeof window !== 'number' || !Number.isInteger(window)) {
    throw check.typeError(`The "window" argument must be a window handle (an integer number or bigint above 0), received ${check.describe(window)}`);
  }
  if (!Number.isSafeInteger(window) || window <= 0) {
    throw check.rangeError(`The "window" argument must be a window handle above 0, received ${window}`);
  }
  return window;
}

// The library's text as an event: name and payload. "000" (the drop) gets its placement later.
const EVENT_NAMES = { 'drag-end': 'drop', shortcut: 'shortcut', escape: 'escape', mouseclick: 'click' };
function eventOf(text, time) {
  const parsed = parseLibraryText(text);
  if (parsed.kind === 'zone') {
    return ['zone', { slot: parsed.slot, template: parsed.template, zone: parsed.zone, text, time }];
  }
  const name = EVENT_NAMES[parsed.kind];
  return name === undefined ? null : [name, { text, time }];
}

class Layouts extends EventEmitter {
  #closed = false;
  #closing = null;
  #holds = new Set(); // 'layouts', 'keyboard', 'mouse': what keeps the process alive
  #referenced = true;
  #events = Promise.resolve();
  #displaysChanged = (displays) => this.emit('displayschange', displays);

  _listenDisplays() {
    monitor.events.on('displayschange', this.#displaysChanged);
  }

  get closed() {
    return this.#closed;
  }

  registerDisplay(slot, device, options) {
    return this.#call('registerDisplay', options, () => ['registerDisplay', slotOf(slot), check.text('device', device, DEVICE_NAME_LIMIT)]);
  }
  setTemplate(slot, template, options) {
    return this.#call('setTemplate', options, () => ['setTemplate', slotOf(slot), templateOf(template)]);
  }
  template(slot, options) {
    return this.#call('template', options, () => ['template', slotOf(slot)]);
  }
  workArea(slot, options) {
    return this.#call('workArea', options, () => ['workArea', slotOf(slot)]);
  }
  setCustomTemplate(slot, template, options) {
    return this.#call('setCustomTemplate', options, () => ['setCustomTemplate', slotOf(slot), templateOf(template)]);
  }
  setShift(slot, which, template, shift, options) {
    return this.#call('setShift', options, () => ['setShift', slotOf(slot), check.integer('which', which, 1, 2), templateOf(template), int32('shift', shift)]);
  }
  setFreeRect(slot, template, row, rect, options) {
    return this.#call('setFreeRect', options, () => {
      if (rect === null || typeof rect !== 'object') {
        throw check.typeError(`The "rect" argument must be an object {x, y, width, height}, received ${check.describe(rect)}`);
      }
      const r = { x: int32('rect.x', rect.x), y: int32('rect.y', rect.y), width: int32('rect.width', rect.width), height: int32('rect.height', rect.height) };
      return ['setFreeRect', slotOf(slot), templateOf(template), check.integer('row', row, 0, FREE_RECT_ROWS), r];
    });
  }
  cloneOf(slot, options) {
    return this.#call('cloneOf', options, () => ['cloneOf', slotOf(slot)]);
  }
  isCloneTopology(options) {
    return this.#call('isCloneTopology', options, () => ['isCloneTopology']);
  }
  placeApp(target, quadrant, options) {
    return this.#call('placeApp', options, () => {
      const t = typeof target === 'number' ? check.integer('pid', target, 0, 0xffffffff) : check.text('exe', target, APP_NAME_LIMIT);
      return ['placeApp', t, int32('quadrant', quadrant)];
    });
  }
  resend(options) {
    return this.#call('resend', options, () => ['resend']);
  }

  // The slot's zones, numbered from 1, each exactly where a drop into it puts the window. A zone
  // that a shift leaves without area keeps its number (right <= left or bottom <= top).
  zones(slot, options) {
    return this.#call('zones', options, () => ['zones', slotOf(slot)]);
  }
  // The zone code the tracker would give with the cursor at x, y, as {slot, template, zone, text},
  // or null where no slot holds the point.
  async zoneAt(x, y, options) {
    const text = await this.#call('zoneAt', options, () => ['zoneAt', int32('x', x), int32('y', y)]);
    if (text === null) return null;
    const { slot, template, zone } = parseLibraryText(text);
    return { slot, template, zone, text };
  }
  // Moves a top-level window into the slot's zone as a drop does; false when the library refuses
  // (no such window, a hidden or child window, a slot or zone without a rectangle).
  moveToZone(window, slot, zone, options) {
    return this.#call('moveToZone', options, () => ['moveToZone', windowOf(window), slotOf(slot), zoneOf(zone)]);
  }
  // The latest drop: {window, slot, zone}, or null when it placed nothing.
  lastDrop(options) {
    return this.#call('lastDrop', options, () => ['lastDrop']);
  }

  // ---- the zone memory: windows back in their zones when displays come and go ----

  // The id of the monitor behind an attached display (stable across renumbering, replug into the
  // same connector and sleep), or null when no attached display has that name or the display
  // configuration does not name it yet.
  displayId(device, options) {
    return this.#call('displayId', options, () => ['displayId', check.text('device', device, DEVICE_NAME_LIMIT)]);
  }
  // Where the library last put the window: {slot, zone}, or null when it holds no such window.
  windowZone(window, options) {
    return this.#call('windowZone', options, () => ['windowZone', windowOf(window)]);
  }
  // Drops the window from the zone memory; true when it was held.
  forgetWindow(window, options) {
    return this.#call('forgetWindow', options, () => ['forgetWindow', windowOf(window)]);
  }
  // Puts every remembered window back into its zone as the zone is now, on the display with its
  // id; how many it moved.
  restoreWindows(options) {
    return this.#call('restoreWindows', options, () => ['restoreWindows']);
  }

  // What keeps the process alive follows the library's answer, also for a caller that aborted.
  enable(slot, template, options) {
    return this.#call('enable', options, () => ['enable', slotOf(slot), templateOf(template)], (installed) => this.#hold('layouts', installed));
  }
  disable(options) {
    return this.#call('disable', options, () => ['disable'], (result) => (this.#release('layouts'), result));
  }
  watchShortcut(options) {
    return this.#call('watchShortcut', options, () => ['watchShortcut'], (installed) => this.#hold('keyboard', installed));
  }
  unwatchShortcut(options) {
    return this.#call('unwatchShortcut', options, () => ['unwatchShortcut'], (result) => (this.#release('keyboard'), result));
  }
  watchMouse(options) {
    return this.#call('watchMouse', options, (o) => ['watchMouse', Boolean(o.click)], (installed) => this.#hold('mouse', installed), ['click', 'signal']);
  }
  unwatchMouse(options) {
    return this.#call('unwatchMouse', options, () => ['unwatchMouse'], (result) => (this.#release('mouse'), result));
  }

  // Like fs.watch: enabled layouts and installed hooks keep the process alive unless unref()'d.
  ref() {
    if (!this.#referenced) {
      this.#referenced = true;
      for (let i = 0; i < this.#holds.size; ++i) thread.hold(+1);
    }
    return this;
  }
  unref() {
    if (this.#referenced) {
      this.#referenced = false;
      for (let i = 0; i < this.#holds.size; ++i) thread.hold(-1);
    }
    return this;
  }

  // Tears down layouts and every hook, once; harmless twice. An abort ends the caller's wait; the
  // close itself goes on.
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
        await thread.call('release');
        for (const what of [...this.#holds]) this.#release(what);
        monitor.events.off('displayschange', this.#displaysChanged);
        await monitor.watchDisplays(-1).catch(() => {});
        if (openLayouts === this) openLayouts = null;
        this.emit('close');
      })();
    }
    return abortable(this.#closing, signal);
  }

  _notify(text, time) {
    const event = text === null ? null : eventOf(text, time);
    // In arrival order; a drop first asks the layout thread where the window went (the drop has
    // placed it by the time the thread answers), and later events wait for that answer.
    this.#events = this.#events.then(async () => {
      this.emit('message', { text, time });
      if (event === null) return;
      if (event[0] === 'drop') {
        const drop = this.#closed ? null : await thread.call('lastDrop').catch(() => null);
        Object.assign(event[1], { window: drop?.window ?? null, slot: drop?.slot ?? null, zone: drop?.zone ?? null });
      }
      this.emit(event[0], event[1]);
    }).catch((error) => {
      // A listener's exception surfaces as EventEmitter's would, and later events still come.
      process.nextTick(() => {
        throw error;
      });
    });
  }

  // One call of the layout thread: the options checked (keys: signal, and the call's own), then
  // the request built from them.
  #call(name, options, request, settled = undefined, keys = ['signal']) {
    if (this.#closed) return Promise.reject(closedError('the layouts object'));
    try {
      const checked = check.callOptions(name, options, keys);
      const [op, ...args] = request(checked);
      return thread.callWith(checked.signal, op, args, settled);
    } catch (error) {
      return Promise.reject(error);
    }
  }

  #hold(what, installed) {
    if (installed && !this.#holds.has(what)) {
      this.#holds.add(what);
      if (this.#referenced) thread.hold(+1);
    }
    return installed;
  }

  #release(what) {
    if (this.#holds.delete(what) && this.#referenced) thread.hold(-1);
  }
}

async function open(options) {
  const { signal } = check.callOptions('openLayouts', options);
  throwIfAborted(signal);
  if (openLayouts !== null) {
    const error = new Error('zonara-dimora: the layouts are already open; close them first (the library holds one set per process)');
    error.code = 'ERR_ZONARA_DIMORA_BUSY';
    throw error;
  }
  const layouts = new Layouts();
  openLayouts = layouts;
  try {
    await abortable(thread.start(), signal);
  } catch (error) {
    openLayouts = null;
    throw error;
  }
  thread.onCallback((text, time) => {
    if (openLayouts !== null) openLayouts._notify(text, time);
  });
  // The display list is compared while the layouts are open, as while monitors are.
  layouts._listenDisplays();
  await monitor.watchDisplays(+1);
  return layouts;
}

module.exports = { Layouts, open, eventOf };
