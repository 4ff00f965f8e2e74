'use strict';
// The few Win32 calls the package makes itself: waking and pumping a library thread, and the
// display list. Loaded on every thread that needs them (koffi functions are per thread).
const koffi = require('koffi');

const INFINITE = 0xffffffff;
const QS_ALLINPUT = 0x04ff;
const MWMO_INPUTAVAILABLE = 0x0004;
const PM_REMOVE = 0x0001;
const MONITORINFOF_PRIMARY = 0x1;
const MAX_PATH = 260;
const WS_POPUP = 0x80000000;
const WM_DISPLAYCHANGE = 0x007e;
const WM_POWERBROADCAST = 0x0218;
const PBT_APMRESUMESUSPEND = 0x0007;
const PBT_APMRESUMEAUTOMATIC = 0x0012;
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
    GetSystemDirectoryW: kernel32.func('uint32_t __stdcall GetSystemDirectoryW(void *buffer, uint32_t size)'),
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

// A hidden top-level window of this thread that hands its messages to `handler(message, wParam)`:
// display changes and power events are broadcast to top-level windows only. Its procedure is
// called while the thread pumps; returns the function that destroys it.
let windowProc = null;
function messageWindow(handler) {
  const w = load();
  const user32 = koffi.load('user32.dll');
  const kernel32 = koffi.load('kernel32.dll');
  const WndProc = koffi.proto('intptr_t __stdcall ZonaraDimoraWndProc(intptr_t hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam)');
  const WNDCLASSEXW = koffi.struct('ZonaraDimoraWndClass', {
    cbSize: 'uint32_t',
    style: 'uint32_t',
    lpfnWndProc: 'void *',
    cbClsExtra: 'int',
    cbWndExtra: 'int',
    hInstance: 'intptr_t',
    hIcon: 'intptr_t',
    hCursor: 'intptr_t',
    hbrBackground: 'intptr_t',
    lpszMenuName: 'intptr_t',
    lpszClassName: 'const char16_t *',
    hIconSm: 'intptr_t',
  });
  const DefWindowProcW = user32.func('intptr_t __stdcall DefWindowProcW(intptr_t hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam)');
  const RegisterClassExW = user32.func('uint16_t __stdcall RegisterClassExW(const ZonaraDimoraWndClass *wc)');
  const CreateWindowExW = user32.func(
    'intptr_t __stdcall CreateWindowExW(uint32_t ex, const char16_t *cls, const char16_t *name, uint32_t style, int x, int y, int w, int h, intptr_t parent, intptr_t menu, intptr_t instance, intptr_t param)',
  );
  const GetModuleHandleW = kernel32.func('intptr_t __stdcall GetModuleHandleW(intptr_t name)');
  windowProc = koffi.register((hwnd, message, wParam, lParam) => {
    try {
      handler(message, Number(wParam));
    } catch {
      // nothing may leave a window procedure
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }, koffi.pointer(WndProc));
  const instance = GetModuleHandleW(0);
  const className = `ZonaraDimoraEvents${w.GetCurrentThreadId()}`;
  RegisterClassExW({
    cbSize: koffi.sizeof(WNDCLASSEXW), style: 0, lpfnWndProc: windowProc, cbClsExtra: 0, cbWndExtra: 0,
    hInstance: instance, hIcon: 0, hCursor: 0, hbrBackground: 0, lpszMenuName: 0, lpszClassName: className, hIconSm: 0,
  });
  const hwnd = CreateWindowExW(0, className, 'zonara-dimora', WS_POPUP, 0, 0, 0, 0, 0, 0, instance, 0);
  const DestroyWindow = user32.func('int __stdcall DestroyWindow(intptr_t hwnd)');
  // Before the thread ends: a window left behind would have its procedure called (WM_DESTROY)
  // while the thread goes, after koffi has let go of it.
  return () => {
    if (hwnd !== 0) DestroyWindow(hwnd);
    koffi.unregister(windowProc);
    windowProc = null;
  };
}

// The full path of a file in the system directory (for a 32-bit process on 64-bit Windows, the
// folder that the system redirects it to).
function systemPath(file) {
  const buffer = Buffer.alloc(MAX_PATH * 2);
  const length = load().GetSystemDirectoryW(buffer, MAX_PATH);
  if (length === 0 || length >= MAX_PATH) throw new Error('zonara-dimora: the system directory cannot be read');
  return `${buffer.toString('utf16le', 0, length * 2)}\\${file}`;
}

module.exports = {
  load,
  displayMonitors,
  display,
  systemPath,
  messageWindow,
  WM_DISPLAYCHANGE,
  WM_POWERBROADCAST,
  PBT_APMRESUMESUSPEND,
  PBT_APMRESUMEAUTOMATIC, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE, PM_REMOVE, MSG_BYTES };
