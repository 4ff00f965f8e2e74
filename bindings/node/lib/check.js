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

function describe(value) {
  if (value === null) return 'null';
  if (typeof value === 'string') return `the string ${JSON.stringify(value.slice(0, 40))}`;
  if (typeof value === 'number' || typeof value === 'bigint' || typeof value === 'boolean') return `${typeof value} ${value}`;
  return `type ${typeof value}`;
}

module.exports = { integer, text, typeError, rangeError, describe };
