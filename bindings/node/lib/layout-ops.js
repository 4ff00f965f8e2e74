'use strict';
// Zonara_API on its own thread: the operations the main thread asks for by name. Runs inside the
// layout library's worker, which pumps the messages that serve its window-event and input hooks.
const path = require('path');
const koffi = require('koffi');
const win32 = require('./win32');
const { declare } = require('./api');

// A zone code has at most 4 units and the NUL.
const CODE_UNITS = 8;
// A display id has at most 127 units and the NUL.
const DISPLAY_ID_UNITS = 128;

// The display id of an attached display, or null (none of that name, or not named yet by the
// display configuration).
function displayId(z, device) {
  let units = DISPLAY_ID_UNITS;
  for (;;) {
    const buffer = new Uint16Array(units);
    const length = z.Zonara_GetDisplayId(device, buffer, units);
    if (length === 0) return null;
    if (length > 0) return String.fromCharCode(...buffer.subarray(0, length));
    units = -length;
  }
}

module.exports = function create(dllFolder, callback, trace) {
  const lib = koffi.load(path.join(dllFolder, 'Zonara_API.dll'));
  const z = declare(lib, 'Zonara_API');
  z.Zonara_SetCallback(callback);
  // What is installed, so that release() undoes exactly that, once.
  const held = { layouts: false, keyboard: false, mouse: false };

  const ops = {
    registerDisplay: (slot, device) => {
      win32.display(device); // a display that is not attached is named, not registered
      return z.init_Zonara(slot, device) === 1;
    },
    setTemplate: (slot, template) => z.vemo_set_zonara(slot, template),
    template: (slot) => z.vemo_get_zonara_template(slot),
    workArea: (slot) => ({
      left: z.vemo_get_WorkingArea_Left(slot),
      top: z.vemo_get_WorkingArea_Top(slot),
      right: z.vemo_get_WorkingArea_Right(slot),
      bottom: z.vemo_get_WorkingArea_Bottom(slot),
    }),
    setCustomTemplate: (slot, template) => z.vemo_set_zonara_forCustomize(slot, template),
    setShift(slot, which, template, shift) {
      (which === 1 ? z.vemo_set_Customize_shift_1 : z.vemo_set_Customize_shift_2)(slot, template, shift);
    },
    setFreeRect: (slot, template, row, r) => z.vemo_set_CustomizeTemplate(slot, template, row, r.x, r.y, r.width, r.height),
    cloneOf: (slot) => z.vemo_Zonara_detect_if_clone_mode(slot),
    isCloneTopology: () => z.GetCurrentDisplayConfig(),
    enable(slot, template) {
      const installed = z.vemo_init_zonara_setting(slot, template) === 1;
      held.layouts = held.layouts || installed;
      return installed;
    },
    disable() {
      held.layouts = false;
      return z.vemo_unhook_Zonara_event() !== 0;
    },
    watchShortcut() {
      held.keyboard = z.vemo_hotkey_KB_detection() === 1;
      return held.keyboard;
    },
    unwatchShortcut() {
      held.keyboard = false;
      return z.vemo_unhook_KB_event() !== 0;
    },
    watchMouse(click) {
      held.mouse = (click ? z.vemo_Customize_hotkey_Mouse_detection() : z.vemo_hotkey_Mouse_detection()) === 1;
      return held.mouse;
    },
    unwatchMouse() {
      held.mouse = false;
      return z.vemo_unhook_Mouse_event() !== 0;
    },
    placeApp(target, quadrant) {
      return typeof target === 'number'
        ? z.vemo_set_applocation_by_pid(target, 0, quadrant)
        : z.vemo_zonara_set_app_location(target, quadrant);
    },
    resend: () => z.Zonara_SetAppNameCallback(),
    zones(slot) {
      const zones = [];
      const count = z.Zonara_GetZoneCount(slot);
      for (let zone = 1; zone <= count; ++zone) {
        const r = {};
        if (z.Zonara_GetZoneRect(slot, zone, r) === 1) zones.push({ zone, left: r.left, top: r.top, right: r.right, bottom: r.bottom });
      }
      return zones;
    },
    zoneAt(x, y) {
      const buffer = new Uint16Array(CODE_UNITS);
      const length = z.Zonara_GetZoneCodeAt(x, y, buffer, CODE_UNITS);
      return length > 0 ? String.fromCharCode(...buffer.subarray(0, length)) : null;
    },
    moveToZone: (window, slot, zone) => z.Zonara_MoveWindowToZone(window, slot, zone) === 1,
    lastDrop() {
      const window = [0];
      const slot = [0];
      const zone = [0];
      if (z.Zonara_GetLastDrop(window, slot, zone) !== 1) return null;
      return { window: window[0], slot: slot[0], zone: zone[0] };
    },
    displayId: (device) => displayId(z, device),
    windowZone(window) {
      const slot = [0];
      const zone = [0];
      return z.Zonara_GetWindowZone(window, slot, zone) === 1 ? { slot: slot[0], zone: zone[0] } : null;
    },
    forgetWindow: (window) => z.Zonara_ForgetWindow(window) === 1,
    restoreWindows: () => z.Zonara_RestoreWindows(),
    // Every hook and the tracker, each released once; a second call finds nothing to release.
    release() {
      if (held.layouts || held.keyboard || held.mouse) {
        const result = z.vemo_unhook_windows_event();
        trace(`layouts released: ${result !== 0 ? 1 : 0} (layouts ${held.layouts ? 1 : 0}, keyboard ${held.keyboard ? 1 : 0}, mouse ${held.mouse ? 1 : 0})`);
      }
      held.layouts = held.keyboard = held.mouse = false;
    },
    teardown() {
      ops.release();
      z.Zonara_SetCallback(0);
    },
  };
  return ops;
};

module.exports.displayId = displayId;
