'use strict';
// Window layout zones through Zonara_API on its own thread. The library's messages arrive as
// events; every call is a promise answered by the layout thread.
const { EventEmitter } = require('events');
const { threads, closedError } = require('./host');
const check = require('./check');

const SLOT_MAX = 9;
const TEMPLATE_MAX = 14; // 0..13 the built-in templates, 14 the slot's customised layout
const FREE_RECT_ROWS = 3;
const DEVICE_NAME_LIMIT = 255;
const APP_NAME_LIMIT = 260;
const INT32_MIN = -0x80000000;
const INT32_MAX = 0x7fffffff;

const thread = threads.layouts;
let openLayouts = null;

const slotOf = (slot) => check.integer('slot', slot, 0, SLOT_MAX);
const templateOf = (template) => check.integer('template', template, 0, TEMPLATE_MAX);
const int32 = (name, value) => check.integer(name, value, INT32_MIN, INT32_MAX);

// The library's text as an event: name and payload.
function eventOf(text, time) {
  if (text === '000') return ['drop', { text, time }];
  if (text === 'HKEY') return ['shortcut', { text, time }];
  if (text === 'ESC') return ['escape', { text, time }];
  if (text === 'mouseclick') return ['click', { text, time }];
  // A zone code: the slot (one digit), the template id, the zone (one digit), no separators.
  if (/^[0-9][0-9]+[0-9]$/.test(text)) {
    return ['zone', { slot: Number(text[0]), template: Number(text.slice(1, -1)), zone: Number(text.at(-1)), text, time }];
  }
  return null;
}

class Layouts extends EventEmitter {
  #closed = false;
  #closing = null;
  #holds = new Set(); // 'layouts', 'keyboard', 'mouse': what keeps the process alive
  #referenced = true;

  get closed() {
    return this.#closed;
  }

  registerDisplay(slot, device) {
    return this.#call(() => ['registerDisplay', slotOf(slot), check.text('device', device, DEVICE_NAME_LIMIT)]);
  }
  setTemplate(slot, template) {
    return this.#call(() => ['setTemplate', slotOf(slot), templateOf(template)]);
  }
  template(slot) {
    return this.#call(() => ['template', slotOf(slot)]);
  }
  workArea(slot) {
    return this.#call(() => ['workArea', slotOf(slot)]);
  }
  setCustomTemplate(slot, template) {
    return this.#call(() => ['setCustomTemplate', slotOf(slot), templateOf(template)]);
  }
  setShift(slot, which, template, shift) {
    return this.#call(() => ['setShift', slotOf(slot), check.integer('which', which, 1, 2), templateOf(template), int32('shift', shift)]);
  }
  setFreeRect(slot, template, row, rect) {
    return this.#call(() => {
      if (rect === null || typeof rect !== 'object') {
        throw check.typeError(`The "rect" argument must be an object {x, y, width, height}, received ${check.describe(rect)}`);
      }
      const r = { x: int32('rect.x', rect.x), y: int32('rect.y', rect.y), width: int32('rect.width', rect.width), height: int32('rect.height', rect.height) };
      return ['setFreeRect', slotOf(slot), templateOf(template), check.integer('row', row, 0, FREE_RECT_ROWS), r];
    });
  }
  cloneOf(slot) {
    return this.#call(() => ['cloneOf', slotOf(slot)]);
  }
  isCloneTopology() {
    return this.#call(() => ['isCloneTopology']);
  }
  placeApp(target, quadrant) {
    return this.#call(() => {
      const t = typeof target === 'number' ? check.integer('pid', target, 0, 0xffffffff) : check.text('exe', target, APP_NAME_LIMIT);
      return ['placeApp', t, int32('quadrant', quadrant)];
    });
  }
  resend() {
    return this.#call(() => ['resend']);
  }

  async enable(slot, template) {
    return this.#hold('layouts', await this.#call(() => ['enable', slotOf(slot), templateOf(template)]));
  }
  async disable() {
    const result = await this.#call(() => ['disable']);
    this.#release('layouts');
    return result;
  }
  async watchShortcut() {
    return this.#hold('keyboard', await this.#call(() => ['watchShortcut']));
  }
  async unwatchShortcut() {
    const result = await this.#call(() => ['unwatchShortcut']);
    this.#release('keyboard');
    return result;
  }
  async watchMouse({ click = false } = {}) {
    return this.#hold('mouse', await this.#call(() => ['watchMouse', Boolean(click)]));
  }
  async unwatchMouse() {
    const result = await this.#call(() => ['unwatchMouse']);
    this.#release('mouse');
    return result;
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

  // Tears down layouts and every hook, once; harmless twice.
  close() {
    if (this.#closing === null) {
      this.#closed = true;
      this.#closing = (async () => {
        await thread.call('release');
        for (const what of [...this.#holds]) this.#release(what);
        if (openLayouts === this) openLayouts = null;
        this.emit('close');
      })();
    }
    return this.#closing;
  }

  _notify(text, time) {
    this.emit('message', { text, time });
    const event = text === null ? null : eventOf(text, time);
    if (event !== null) this.emit(event[0], event[1]);
  }

  #call(request) {
    if (this.#closed) return Promise.reject(closedError('the layouts object'));
    try {
      return thread.call(...request());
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

async function open() {
  if (openLayouts !== null) {
    const error = new Error('zonara-dimora: the layouts are already open; close them first (the library holds one set per process)');
    error.code = 'ERR_ZONARA_DIMORA_BUSY';
    throw error;
  }
  const layouts = new Layouts();
  openLayouts = layouts;
  try {
    await thread.start();
  } catch (error) {
    openLayouts = null;
    throw error;
  }
  thread.onCallback((text, time) => {
    if (openLayouts !== null) openLayouts._notify(text, time);
  });
  return layouts;
}

module.exports = { Layouts, open, eventOf };
