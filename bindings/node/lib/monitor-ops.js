'use strict';
// Dimora_API's global binding on the monitor library's thread: the display list with each display's
// physical monitors, the maker check, the per-application display modes and the foreground watcher
// with the binding it writes through. The settings go through sessions on the main thread.
const path = require('path');
const koffi = require('koffi');
const check = require('./check');
const win32 = require('./win32');
const { declare } = require('./api');
const { displayId } = require('./layout-ops');

// The number of physical monitors dxva2 reports behind a display, or 0 (no DDC/CI).
function physicalCount(dxva2, handle) {
  if (dxva2 === null) return 0;
  const count = [0];
  return dxva2(handle, count) ? count[0] : 0;
}

function loadDxva2() {
  // By its full path in the system directory, never by name: by name the loader searches the
  // executable's folder first, so a dxva2.dll planted beside node.exe would be loaded (and, once
  // loaded, handed to every later load by name in the process).
  try {
    return koffi.load(win32.systemPath('dxva2.dll')).func(
      'int __stdcall GetNumberOfPhysicalMonitorsFromHMONITOR(intptr_t monitor, _Out_ uint32_t *count)',
    );
  } catch {
    return null;
  }
}

module.exports = function create(dllFolder, callback, trace) {
  const api = declare(koffi.load(path.join(dllFolder, 'Dimora_API.dll')), 'Dimora_API');
  let zonara = null; // Zonara_API, for the display ids (a call of any thread)
  const idOf = (device) => {
    if (zonara === null) zonara = declare(koffi.load(path.join(dllFolder, 'Zonara_API.dll')), 'Zonara_API');
    return displayId(zonara, device);
  };
  let dxva2;
  let bound = false;
  let watching = false;
  api.SetCallback(callback);

  const ops = {
    displays() {
      if (dxva2 === undefined) dxva2 = loadDxva2();
      return win32.displayMonitors().map(({ handle, ...display }) => {
        const physicalMonitors = physicalCount(dxva2, handle);
        return { ...display, id: idOf(display.device), physicalMonitors, ddcci: physicalMonitors > 0 };
      });
    },
    // Physical monitors behind the display of that name, or -1 when no display has it.
    physicalMonitors(device) {
      if (dxva2 === undefined) dxva2 = loadDxva2();
      const display = win32.displayMonitors().find((d) => d.device === device);
      return display === undefined ? -1 : physicalCount(dxva2, display.handle);
    },
    makerAttached: () => api.vemo_query_monitor_model_name(),
    bind(index, device, select, physical) {
      const display = win32.display(device);
      if (select !== 0) {
        if (dxva2 === undefined) dxva2 = loadDxva2();
        const count = physicalCount(dxva2, display.handle);
        if (count > 0 && physical >= count) {
          throw check.rangeError(`physicalIndex: ${physical} is out of range 0..${count - 1} (${display.device} has ${count} physical monitor${count === 1 ? '' : 's'})`);
        }
      }
      if (bound) api.FreePhysicalMonitor();
      bound = api.init_MCCS(index, device, select, physical);
      return bound;
    },
    unbind() {
      if (bound) api.FreePhysicalMonitor();
      bound = false;
    },
    clearAppModes: () => api.init_AppSync(),
    setAppMode: (exe, mode, keep) => api.vemo_set_app_string(exe, mode, keep ? 1 : 0),
    removeAppMode: (exe) => api.vemo_delete_AppfromList(exe),
    watch(defaultMode) {
      watching = api.vemo_init_windows_evenet_hook(defaultMode);
      return watching;
    },
    unwatch() {
      const result = watching ? api.vemo_unhook_windows_event() : 0;
      watching = false;
      return result !== 0;
    },
    // Everything this thread holds, released once; a second call finds nothing to release.
    release() {
      const unhooked = watching ? api.vemo_unhook_windows_event() : 0;
      if (watching) trace(`monitor watcher unhooked: ${unhooked}`);
      watching = false;
      if (bound) {
        api.FreePhysicalMonitor();
        trace('monitor released');
      }
      bound = false;
    },
    teardown() {
      ops.release();
      api.SetCallback(0);
    },
  };
  return ops;
};
