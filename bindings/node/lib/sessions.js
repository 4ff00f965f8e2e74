'use strict';
// Dimora_API's monitor sessions on the main thread. Each call runs on koffi's asynchronous path
// (a thread of libuv's pool), so calls on different monitors overlap as their buses do, and the
// library serialises those of one physical monitor. The status codes become errors here, one kind
// for each.
const path = require('path');
const koffi = require('koffi');
const platform = require('./platform');
const { declare, DimoraMonitorInfo } = require('./api');

const STATUS = {
  OK: 0,
  ARGUMENT: 1,
  NO_MONITOR: 2,
  RANGE: 3,
  NOT_OFFERED: 4,
  NO_ANSWER: 5,
  GONE: 6,
  ACCESS: 7,
  BUFFER: 8,
  DXVA2: 9,
};
const TEXT_UNITS = 1024; // a capabilities string is a few hundred units; longer ones are read again
const MONITORS_AT_ONCE = 16;

let api = null;
function exports() {
  if (api === null) api = declare(koffi.load(path.join(platform.dllFolder(), 'Dimora_API.dll')), 'Dimora_API');
  return api;
}

// One export on the thread pool; resolves with its status (outputs are filled by then).
function run(name, ...args) {
  return new Promise((resolve, reject) => {
    exports()[name].async(...args, (error, status) => (error ? reject(error) : resolve(status)));
  });
}

function coded(Type, message, code, status) {
  const error = new Type(message);
  error.code = code;
  if (status !== undefined) error.status = status;
  return error;
}

// The error of a failed status; `what` names the call ("get brightness"), `where` the monitor.
function statusError(status, what, where) {
  switch (status) {
    case STATUS.NOT_OFFERED:
      return coded(Error, `${what}: the monitor behind ${where} does not offer this setting (its capabilities leave it out)`, 'ERR_DDC_UNSUPPORTED', status);
    case STATUS.NO_ANSWER:
      return coded(Error, `${what}: the monitor did not answer (DDC/CI exchange failed)`, 'ERR_DDC', status);
    case STATUS.GONE:
      return coded(Error, `zonara-dimora: the monitor behind ${where} is gone; its calls fail until it is back`, 'ERR_DDC_GONE', status);
    case STATUS.DXVA2:
      return coded(Error, `${what}: dxva2.dll could not be used (not found in the system directory, or a copy from elsewhere)`, 'ERR_DDC_DXVA2', status);
    case STATUS.ARGUMENT:
      return coded(Error, 'zonara-dimora: the monitor is closed', 'ERR_ZONARA_DIMORA_CLOSED', status);
    case STATUS.ACCESS:
      return coded(TypeError, `${what}: the library refused it (a read-only setting written or a write-only one read)`, 'ERR_INVALID_ARG_VALUE', status);
    default:
      return coded(Error, `${what}: the library answered status ${status}`, 'ERR_DDC', status);
  }
}

const readingOf = (r) => ({ minimum: r.minimum, current: r.current, maximum: r.maximum });

// A text the library writes into a buffer (capabilities, serial number), read again with a larger
// buffer when it did not fit.
async function text(name, session, units = TEXT_UNITS) {
  const buffer = new Uint16Array(units);
  const length = [0];
  const status = await run(name, session, buffer, units, length);
  if (status === STATUS.BUFFER && length[0] + 1 > units) return text(name, session, length[0] + 1);
  return { status, text: status === STATUS.OK ? String.fromCharCode(...buffer.subarray(0, length[0])) : null };
}

// Every physical monitor of every active display: [{ device, physicalIndex, description }].
async function enumerate(capacity = MONITORS_AT_ONCE) {
  const size = koffi.sizeof(DimoraMonitorInfo);
  const records = Buffer.alloc(capacity * size);
  const count = [0];
  const status = await run('Dimora_EnumerateMonitors', records, capacity, count);
  if (status === STATUS.BUFFER) return enumerate(count[0]);
  if (status !== STATUS.OK) return [];
  return Array.from({ length: count[0] }, (_, i) => {
    const m = koffi.decode(records, i * size, DimoraMonitorInfo);
    return { device: m.device_name, physicalIndex: m.physical_index, description: m.description };
  });
}

const session = {
  open: async (device, physicalIndex) => {
    const out = [0];
    const status = await run('Dimora_OpenSession', device, physicalIndex, out);
    return { status, session: out[0] };
  },
  close: (handle) => run('Dimora_CloseSession', handle),
  closeNow: (handle) => exports().Dimora_CloseSession(handle),
  get: async (handle, setting) => {
    const reading = {};
    const status = await run('Dimora_SessionGet', handle, setting, reading);
    return { status, reading: status === STATUS.OK ? readingOf(reading) : null };
  },
  set: (handle, setting, value) => run('Dimora_SessionSet', handle, setting, value),
  getVcp: async (handle, code) => {
    const reading = {};
    const status = await run('Dimora_SessionGetVcp', handle, code, reading);
    return { status, reading: status === STATUS.OK ? readingOf(reading) : null };
  },
  setVcp: (handle, code, value) => run('Dimora_SessionSetVcp', handle, code, value),
  offered: async (handle, setting) => {
    const offered = [false];
    const status = await run('Dimora_SessionIsOffered', handle, setting, offered);
    return { status, offered: Boolean(offered[0]) };
  },
  capabilities: (handle) => text('Dimora_SessionGetCapabilities', handle),
  serialNumber: (handle) => text('Dimora_SessionGetSerialNumber', handle),
};

module.exports = { STATUS, statusError, enumerate, session };
