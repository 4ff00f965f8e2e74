'use strict';
// The package's setting names are dimora's: its table mirrors tools/dimora/settings_table.h.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { env } = require('./helpers');

const packageLib = path.dirname(require.resolve('zonara-dimora/lib/settings.js'));

test('the setting table mirrors dimora\'s, row for row', () => {
  const header = fs.readFileSync(path.join(env.repo, 'tools', 'dimora', 'settings_table.h'), 'utf8');
  const body = header.slice(header.indexOf('#define DIMORA_SETTINGS(X)')).replace(/\\\r?\n/g, ' ');
  const rows = [...body.matchAll(/X\(\s*"([^"]+)",\s*"([^"]+)",\s*(\w+),\s*(\w+),\s*(\w+),\s*(\w+),\s*(\w+),/g)].map(
    ([, name, code, get, getter, set, setter, gated]) =>
      [name, code, get, getter === 'nullptr' ? null : getter, set, setter === 'nullptr' ? null : setter, gated === 'true'],
  );
  assert.ok(rows.length > 20, `parsed ${rows.length} rows of the header`);
  const { ROWS } = require(path.join(packageLib, 'settings.js'));
  assert.deepEqual(ROWS, rows);
  assert.deepEqual(require('zonara-dimora').settings, rows.map((r) => r[0]));
  // The declarations name the same settings.
  const types = fs.readFileSync(path.join(packageLib, '..', 'index.d.ts'), 'utf8');
  const union = /export type SettingName =([^;]+);/.exec(types)[1];
  assert.deepEqual([...union.matchAll(/'([^']+)'/g)].map((m) => m[1]), rows.map((r) => r[0]));
});

test('a platform the package cannot serve gets a clear error', () => {
  const { dllFolder } = require(path.join(packageLib, 'platform.js'));
  assert.throws(() => dllFolder('linux', 'x64'), { code: 'ERR_ZONARA_DIMORA_PLATFORM', message: /Windows DLLs; this is linux/ });
  assert.throws(() => dllFolder('win32', 'arm64'), { message: /no DLLs for arm64; the package carries ia32 and x64/ });
  assert.ok(fs.existsSync(path.join(dllFolder(), 'Dimora_API.dll')), `this process's DLLs (${process.arch})`);
});
