'use strict';
// Dimora_API on its own thread: the operations the main thread asks for by name. Runs inside the
// monitor library's worker; every call here may block this thread for the monitor's time.
const path = require('path');
const koffi = require('koffi');
const check = require('./check');
const win32 = require('./win32');
const { SETTINGS } = require('./settings');
const { declare } = require('./api');

const SERIAL_LAST_CHUNK = 5; // a run reads chunks 0..5; chunk 5 ends it

// The exports by name, and the getter and setter of each setting by the setting's name.
function declareAll(lib) {
  const api = declare(lib, 'Dimora_API');
  const getters = {};
  const setters = {};
  for (const s of SETTINGS.values()) {
    if (s.getter !== null) getters[s.name] = api[s.getter];
    if (s.setter !== null) setters[s.name] = api[s.setter];
  }
  return { api, getters, setters };
}

function ddcError(what) {
  const error = new Error(`${what}: the monitor did not answer (DDC/CI exchange failed)`);
  error.code = 'ERR_DDC';
  return error;
}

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
  const { api, getters, setters } = declareAll(koffi.load(path.join(dllFolder, 'Dimora_API.dll')));
  let dxva2;
  let bound = false;
  let watching = false;
  api.SetCallback(callback);

  const ops = {
    displays() {
      if (dxva2 === undefined) dxva2 = loadDxva2();
      return win32.displayMonitors().map(({ handle, ...display }) => {
        const physicalMonitors = physicalCount(dxva2, handle);
        return { ...display, physicalMonitors, ddcci: physicalMonitors > 0 };
      });
    },
    // Physical monitors behind the display of that name, or -1 when no display has it.
    physicalMonitors(device) {
      if (dxva2 === undefined) dxva2 = loadDxva2();
      const display = win32.displayMonitors().find((d) => d.device === device);
      return display === undefined ? -1 : physicalCount(dxva2, display.handle);
    },
    // Binding again a monitor that bound before, with nothing checked on this side: the library's
    // own display search fails when the display is not there.
    rebind(index, device, select, physical) {
      if (bound) api.FreePhysicalMonitor();
      bound = api.init_MCCS(index, device, select, physical);
      return bound;
    },
    // The library's three gate flags from the bound monitor's capabilities.
    listGates: () => api.Monitor_Get_VCP_Support_List(),
    unbind() {
      if (bound) api.FreePhysicalMonitor();
      bound = false;
    },
    primaryDevice() {
      const primary = win32.displayMonitors().find((d) => d.primary);
      return primary ? primary.device : null;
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
    get(name) {
      const s = SETTINGS.get(name);
      const out = s.get === 'MinCurrentMax' ? [[0], [0], [0]] : [[0], [0]];
      if (!getters[name](...out)) throw ddcError(`get ${name}`);
      return s.get === 'MinCurrentMax'
        ? { minimum: out[0][0], current: out[1][0], maximum: out[2][0] }
        : { current: out[0][0], maximum: out[1][0] };
    },
    set(name, value) {
      const ok = SETTINGS.get(name).set === 'NoValue' ? setters[name]() : setters[name](value);
      if (!ok) throw ddcError(`set ${name}`);
    },
    // A write whose maximum the caller does not know yet: the maximum is read first, in the same
    // turn of this thread, and a value past it is refused before anything is written.
    setWithin(name, value) {
      let maximum;
      try {
        ({ maximum } = ops.get(name));
      } catch {
        throw ddcError(`set ${name} (reading its maximum)`);
      }
      if (value > maximum) throw check.outOfRange(name, value, maximum);
      ops.set(name, value);
      return { maximum };
    },
    getVcp(code) {
      const current = [0];
      const maximum = [0];
      if (!api.Monitor_Get_VCP_code(code, current, maximum)) throw ddcError(`get VCP 0x${code.toString(16)}`);
      return { current: current[0], maximum: maximum[0] };
    },
    setVcp(code, value) {
      if (!api.Monitor_SET_VCP_code(code, value)) throw ddcError(`set VCP 0x${code.toString(16)}`);
    },
    capabilities() {
      const overdrive = [false];
      const refreshRate = [false];
      if (!api.Monitor_Decode_VCP_String(overdrive, refreshRate)) throw ddcError('capabilities');
      return { overdrive: overdrive[0], refreshRate: refreshRate[0] };
    },
    serialNumber(delayMs) {
      const chunks = [];
      let failed = -1;
      // Always through the last chunk: that call ends the run, so the next run selects again.
      for (let chunk = 0; chunk <= SERIAL_LAST_CHUNK; ++chunk) {
        const current = [0];
        const maximum = [0];
        if (!api.Monitor_Get_SN(current, maximum, chunk, delayMs) && failed < 0) failed = chunk;
        chunks.push({ current: current[0], maximum: maximum[0] });
      }
      if (failed >= 0) throw ddcError(`serial number chunk ${failed}`);
      return chunks;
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
