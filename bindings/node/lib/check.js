'use strict';
// Argument checks: TypeError for a wrong kind of value (a number that is not an integer, NaN and
// Infinity included, where an integer is wanted), RangeError for a value outside what is allowed;
// each message says what was given and what is allowed. A refused call never reaches a library.
const { signalOf } = require('./abort');

function typeError(message, code = 'ERR_INVALID_ARG_TYPE') {
  const error = new TypeError(message);
  error.code = code;
  return error;
}

function rangeError(message) {
  const error = new RangeError(message);
  error.code = 'ERR_OUT_OF_RANGE';
  return error;
}

function integer(name, value, min, max) {
  if (typeof value !== 'number' || !Number.isInteger(value)) {
    throw typeError(`The "${name}" argument must be an integer from ${min} to ${max}, received ${describe(value)}`);
  }
  if (value < min || value > max) {
    throw rangeError(`The "${name}" argument must be an integer from ${min} to ${max}, received ${value}`);
  }
  return value;
}

function text(name, value, maxLength) {
  if (typeof value !== 'string') {
    throw typeError(`The "${name}" argument must be a string, received ${describe(value)}`);
  }
  if (value.length === 0 || value.length >= maxLength || value.includes('\0')) {
    throw rangeError(`The "${name}" argument must be 1 to ${maxLength - 1} characters without NUL, received ${JSON.stringify(value.slice(0, 40))}`);
  }
  return value;
}

// The options object of a call: refused when it is not a plain object, or has a key the call does
// not take (a misspelt key would otherwise fall back to a default silently).
function options(call, value, keys) {
  if (value === undefined) return {};
  if (value === null || typeof value !== 'object' || Array.isArray(value)) {
    throw typeError(`The "options" argument of ${call} must be an object with the keys ${keys.join(', ')}, received ${describe(value)}`);
  }
  for (const key of Object.keys(value)) {
    if (!keys.includes(key)) {
      throw typeError(`Unknown option ${JSON.stringify(key)} of ${call}; the options are ${keys.join(', ')}`, 'ERR_INVALID_ARG_VALUE');
    }
  }
  return value;
}

// The options of a promise-returning call: the keys it takes, and a signal checked as Node checks
// its own.
function callOptions(call, value, keys = ['signal']) {
  const checked = options(call, value, keys);
  signalOf(checked.signal);
  return checked;
}

// Whether an argument is an options object rather than a value (calls whose value is optional).
const isOptions = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

// A setting's value: an integer 0..max (max the monitor's, once a reply told it). A value past the
// maximum in the wording that every tool of the project uses.
function setting(name, value, max, maxKnown = true) {
  if (typeof value !== 'number' || !Number.isInteger(value)) {
    const allowed = maxKnown ? `from 0 to ${max}` : "from 0 to the monitor's maximum";
    const given = typeof value === 'number' ? `${value} is not an integer` : `received ${describe(value)}`;
    throw typeError(typeof value === 'number'
      ? `${name}: ${given}; the value must be an integer ${allowed}`
      : `The "value" argument of ${name} must be an integer ${allowed}, ${given}`);
  }
  if (value < 0 || value > max) throw outOfRange(name, value, max);
  return value;
}

function outOfRange(name, value, max, min = 0) {
  return rangeError(`${name}: ${value} is out of range ${min}..${max}`);
}

// A display device name that no attached display has; names the ones there are.
function noDisplayError(device, displays) {
  const names = displays.map((d) => d.device);
  const error = new Error(`zonara-dimora: no display ${device}; the displays are ${names.length > 0 ? names.join(', ') : '(none)'}`);
  error.code = 'ERR_ZONARA_DIMORA_NO_DISPLAY';
  return error;
}

function describe(value) {
  if (value === null) return 'null';
  if (value === undefined) return 'undefined';
  if (typeof value === 'string') return `the string ${JSON.stringify(value.slice(0, 40))}`;
  if (typeof value === 'number' || typeof value === 'bigint' || typeof value === 'boolean') return `${typeof value} ${value}`;
  if (typeof value === 'function') return 'a function';
  if (Array.isArray(value)) return 'an array';
  return `type ${typeof value}`;
}

module.exports = { integer, text, options, callOptions, isOptions, setting, outOfRange, noDisplayError, typeError, rangeError, describe };
