'use strict';
// The few Win32 calls the package makes itself: waking and pumping a library thread, and the
// display list. Loaded on every thread that needs them (koffi functions are per thread).
const koffi = require('koffi');

const INFINITE = 0xffffffff;
const QS_ALLINPUT = 0x04ff;
const MWMO_INPUTAVAILABLE = 0x0004;
const PM_REMOVE = 0x0001;
const MONITORINFOF_PRIMARY = 0x1;
const MSG_BYTES = 64; // sizeof(MSG) is 28 on x86 and 48 on x64
const MONITORINFOEX_BYTES = 104; // cbSize, rcMonitor, rcWork, dwFlags, szDevice[32]

let api = null;

function load() {
  if (api !== null) return api;
  const kernel32 = koffi.load('kernel32.dll');
  const user32 = koffi.load('user32.dll');
  koffi.proto(
    'int __stdcall ZonaraDimoraMonitorEnumProc(intptr_t monitor, intptr_t dc, void *rect, intptr_t data)',
  );
  api = {
    CreateEventW: kernel32.func('intptr_t __stdcall CreateEventW(intptr_t attributes, int manual, int initial, intptr_t name)'),
    SetEvent: kernel32.func('int __stdcall SetEvent(intptr_t event)'),
    CloseHandle: kernel32.func('int __stdcall CloseHandle(intptr_t handle)'),
    GetCurrentThreadId: kernel32.func('uint32_t __stdcall GetCurrentThreadId()'),
    GetTickCount: kernel32.func('uint32_t __stdcall GetTickCount()'),
    MsgWaitForMultipleObjectsEx: user32.func(
      'uint32_t __stdcall MsgWaitForMultipleObjectsEx(uint32_t count, intptr_t *handles, uint32_t ms, uint32_t mask, uint32_t flags)',
    ),
    PeekMessageW: user32.func('int __stdcall PeekMessageW(void *msg, intptr_t window, uint32_t first, uint32_t last, uint32_t remove)'),
    TranslateMessage: user32.func('int __stdcall TranslateMessage(void *msg)'),
    DispatchMessageW: user32.func('intptr_t __stdcall DispatchMessageW(void *msg)'),
    EnumDisplayMonitors: user32.func(
      'int __stdcall EnumDisplayMonitors(intptr_t dc, void *clip, ZonaraDimoraMonitorEnumProc *proc, intptr_t data)',
    ),
    GetMonitorInfoW: user32.func('int __stdcall GetMonitorInfoW(intptr_t monitor, void *info)'),
  };
  return api;
}

function rect(buffer, offset) {
  return {
    left: buffer.readInt32LE(offset),
    top: buffer.readInt32LE(offset + 4),
    right: buffer.readInt32LE(offset + 8),
    bottom: buffer.readInt32LE(offset + 12),
  };
}

// Every display monitor: device name, primary flag, bounds and work area, with its HMONITOR.
function displayMonitors() {
  const w = load();
  const found = [];
  w.EnumDisplayMonitors(0, null, (monitor) => {
    const info = Buffer.alloc(MONITORINFOEX_BYTES);
    info.writeUInt32LE(MONITORINFOEX_BYTES, 0);
    if (w.GetMonitorInfoW(monitor, info) !== 0) {
      const name = info.toString('utf16le', 40, 40 + 64);
      found.push({
        handle: monitor,
        device: name.slice(0, name.indexOf('\0') < 0 ? undefined : name.indexOf('\0')),
        primary: (info.readUInt32LE(36) & MONITORINFOF_PRIMARY) !== 0,
        bounds: rect(info, 4),
        workArea: rect(info, 20),
      });
    }
    return 1;
  }, 0);
  return found;
}

// The attached display of that device name (exact case, as the libraries compare it), or an error
// that names the displays there are.
function display(device) {
  const all = displayMonitors();
  const found = all.find((d) => d.device === device);
  if (found === undefined) throw require('./check').noDisplayError(device, all);
  return found;
}

module.exports = { load, displayMonitors, display, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE, PM_REMOVE, MSG_BYTES };
