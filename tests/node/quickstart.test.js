'use strict';
// The README's quick start, run as a user would: the tarball installed into an empty project (by
// run.sh), the example in a process of its own against the fake monitor.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { env } = require('./helpers');

test('the quick start runs from the installed tarball', async () => {
  const app = path.join(__dirname, '..');
  const installed = require(path.join(app, 'node_modules', 'zonara-dimora', 'package.json'));
  assert.deepEqual(Object.keys(installed.dependencies), ['koffi']);
  const output = path.join(env.results, 'quickstart.txt');
  const fd = fs.openSync(output, 'w');
  // Output to a file: Windows Node under Wine can fail writing to a pipe.
  const child = spawn(process.execPath, [path.join(app, 'quickstart.js')], { cwd: app, stdio: ['ignore', fd, fd] });
  const timer = setTimeout(() => child.kill(), 30000);
  const code = await new Promise((resolve) => child.once('exit', resolve));
  clearTimeout(timer);
  fs.closeSync(fd);
  const text = fs.readFileSync(output, 'utf8');
  assert.equal(code, 0, text);
  // A fresh fake monitor reads brightness 50 of 100.
  assert.match(text, /brightness 50 of 100/);
});
