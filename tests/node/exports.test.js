'use strict';
// The package's koffi declarations of every export, as this runtime built them, against the
// description: on ia32 and x64 each result and parameter has the width of the export's C type, in
// order, a pointer points at what the export fills (a one-byte bool, a 4-byte value, UTF-16 text)
// and goes the described direction. So a pointer declared as a 32-bit integer fails on x64, and a
// one-byte bool declared as an int fails on both.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const koffi = require('koffi');
const { env } = require('./helpers');

const packageLib = path.dirname(require.resolve('zonara-dimora/lib/api.js'));
const { EXPORTS, declare } = require(path.join(packageLib, 'api.js'));
const { dllFolder } = require(path.join(packageLib, 'platform.js'));
const described = JSON.parse(fs.readFileSync(path.join(env.repo, 'tests', 'bindings', 'export_widths.json'), 'utf8')).exports;

// koffi's direction of a parameter for each described direction; a buffer is a typed array passed as it is.
const DIRECTIONS = { in: 'Input', out: 'Output', inout: 'Input/Output', buffer: 'Input' };

function pointee(type) {
  const info = koffi.introspect(type);
  if (info.primitive === 'String16') return 2;
  if (info.primitive === 'String') return 1;
  return info.ref ? koffi.sizeof(info.ref) : 0;
}

for (const library of ['Zonara_API', 'Dimora_API']) {
  test(`every ${library} export is declared as described on ${process.arch}`, () => {
    const api = declare(koffi.load(path.join(dllFolder(), `${library}.dll`)), library);
    assert.deepEqual(Object.keys(api).sort(), Object.keys(described[library]).sort());
    assert.equal(EXPORTS[library].length, Object.keys(described[library]).length);
    const faults = [];
    for (const [name, want] of Object.entries(described[library])) {
      const { info } = api[name];
      const got = {
        result: koffi.sizeof(info.result),
        params: info.arguments.map((a) => koffi.sizeof(a.type)),
        pointees: info.arguments.map((a) => pointee(a.type)),
        directions: info.arguments.map((a) => a.direction),
      };
      const expected = {
        result: want.result[process.arch],
        params: want.params.map((w) => w[process.arch]),
        pointees: want.pointees.map((w) => w[process.arch]),
        directions: want.directions.map((d) => DIRECTIONS[d]),
      };
      if (JSON.stringify(got) !== JSON.stringify(expected)) faults.push(`${name}: ${JSON.stringify(got)}, described ${JSON.stringify(expected)}`);
    }
    assert.deepEqual(faults, []);
  });
}
