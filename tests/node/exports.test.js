'use strict';
// The package's koffi declarations of every export, as this runtime built them, against the
// described widths: on ia32 and x64 each result and parameter has the width of the export's C type,
// in order, so a pointer declared as a 32-bit integer fails on x64 and a one-byte bool declared as
// an int fails on both.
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

for (const library of ['Zonara_API', 'Dimora_API']) {
  test(`every ${library} export is declared with the described widths on ${process.arch}`, () => {
    const api = declare(koffi.load(path.join(dllFolder(), `${library}.dll`)), library);
    assert.deepEqual(Object.keys(api).sort(), Object.keys(described[library]).sort());
    const faults = [];
    for (const [name, widths] of Object.entries(described[library])) {
      const { info } = api[name];
      const got = { result: info.result.size, params: info.arguments.map((t) => t.size) };
      const want = { result: widths.result[process.arch], params: widths.params.map((w) => w[process.arch]) };
      if (JSON.stringify(got) !== JSON.stringify(want)) faults.push(`${name}: ${JSON.stringify(got)}, described ${JSON.stringify(want)}`);
    }
    assert.deepEqual(faults, []);
    assert.equal(EXPORTS[library].length, Object.keys(described[library]).length);
  });
}
