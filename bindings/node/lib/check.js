'use strict';
// Argument checks, in Node's own style: TypeError for a wrong kind of value, RangeError for a
// number out of its range. A refused call never reaches a library.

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
  if (typeof value !== 'number') {
    throw typeError(`The "${name}" argument must be an integer, received ${describe(value)}`);
  }
  if (!Number.isInteger(value) || value < min || value > max) {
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

// A value past a setting's maximum, in the wording that every tool of the project uses.
function setting(name, value, max) {
  if (typeof value !== 'number') {
    throw typeError(`The "value" argument of ${name} must be an integer, received ${describe(value)}`);
  }
  if (!Number.isInteger(value) || value < 0 || value > max) throw outOfRange(name, value, max);
  return value;
}

function outOfRange(name, value, max) {
  return rangeError(`${name}: ${value} is out of range 0..${max}`);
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
  if (typeof value === 'string') return `the string ${JSON.stringify(value.slice(0, 40))}`;
  if (typeof value === 'number' || typeof value === 'bigint' || typeof value === 'boolean') return `${typeof value} ${value}`;
  return `type ${typeof value}`;
}

module.exports = { integer, text, options, setting, outOfRange, noDisplayError, typeError, rangeError, describe };
