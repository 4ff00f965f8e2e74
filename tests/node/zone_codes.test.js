'use strict';
// The package reads the layout library's texts by the header's grammar: every case of the table
// that zonara-host's and the .NET package's tests use too, and the events made of them. Needs no
// Windows: it runs with the build machine's Node as well as under Wine.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

// The installed package under Wine; the source folder when run natively (ZONE_CODE_LIB).
const lib = process.env.ZONE_CODE_LIB || 'zonara-dimora/lib';
const { parseLibraryText } = require(`${lib}/zone-code`);
const table = process.env.ZD_REPO
  ? path.join(process.env.ZD_REPO, 'tests', 'data', 'zone_codes.json')
  : path.join(__dirname, '..', 'data', 'zone_codes.json');

test('every case of the shared table of zone codes', () => {
  const { cases } = JSON.parse(fs.readFileSync(table, 'utf8'));
  assert.ok(cases.length > 10);
  for (const c of cases) {
    const expected = c.kind === 'zone' ? { kind: 'zone', slot: c.slot, template: c.template, zone: c.zone } : { kind: c.kind };
    assert.deepEqual(parseLibraryText(c.text), expected, JSON.stringify(c.text));
  }
  assert.deepEqual(parseLibraryText(null), { kind: 'other' }, 'a resend before any message');
});
