'use strict';
// The README's TypeScript sample, compiled by run.sh with tsc --strict against the installed
// package and run here as a host would run it, in a process of its own against the fake monitor.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { env } = require('./helpers');

test('the TypeScript sample with { signal } and events.on runs', async () => {
  const app = path.join(__dirname, '..');
  const output = path.join(env.results, 'sample.txt');
  const fd = fs.openSync(output, 'w');
  // Output to a file: Windows Node under Wine can fail writing to a pipe.
  const child = spawn(process.execPath, [path.join(app, 'sample.js')], { cwd: app, stdio: ['ignore', fd, fd] });
  const timer = setTimeout(() => child.kill(), 30000);
  const code = await new Promise((resolve) => child.once('exit', resolve));
  clearTimeout(timer);
  fs.closeSync(fd);
  const text = fs.readFileSync(output, 'utf8');
  assert.equal(code, 0, text);
  assert.match(text, /^brightness 40 of 100$/m, 'the abandoned move gave way to the next one');
  assert.match(text, /^closed$/m);
});
