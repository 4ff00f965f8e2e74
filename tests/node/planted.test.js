'use strict';
// A dxva2.dll planted beside node.exe (run.sh puts the recording one there, which fails every call
// and writes C:\planted_dxva2.log when it is loaded and for every call): the package never loads
// it, and when the host itself loaded it first, neither the package nor Dimora_API ever calls it.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spawn } = require('node:child_process');
const zd = require('zonara-dimora');
const { env, fakeDxva2 } = require('./helpers');

const LOG = 'C:\\planted_dxva2.log';
const planted = path.join(path.dirname(process.execPath), 'dxva2.dll');
const readLog = () => (fs.existsSync(LOG) ? fs.readFileSync(LOG, 'utf8').trim().split(/\r?\n/) : []);

test('a dxva2.dll beside node.exe is never loaded', async () => {
  assert.ok(fs.existsSync(planted), 'the planted copy lies beside node.exe');
  fs.rmSync(LOG, { force: true });
  fakeDxva2().reset();
  const displays = await zd.displays();
  assert.equal(displays[0].ddcci, true, 'the system directory\'s dxva2 counted the physical monitor');
  const monitor = await zd.openMonitor();
  assert.equal((await monitor.get('brightness')).current, 50);
  await monitor.close();
  assert.deepEqual(readLog(), [], 'nothing loaded the planted copy');
});

test('a host that loaded the planted copy first: it still serves no call', async () => {
  fs.rmSync(LOG, { force: true });
  const out = path.join(env.results, 'planted-first.json');
  const script = path.join(env.results, 'planted-first.js');
  fs.writeFileSync(script, `
    const fs = require('fs');
    const koffi = require(${JSON.stringify(require.resolve('koffi'))});
    const zd = require(${JSON.stringify(require.resolve('zonara-dimora'))});
    koffi.load('dxva2.dll'); // by bare name: the copy beside node.exe
    (async () => {
      const displays = await zd.displays();
      const monitor = await zd.openMonitor();
      const brightness = await monitor.get('brightness');
      await monitor.set('brightness', 61);
      const after = (await monitor.get('brightness')).current;
      await monitor.close();
      fs.writeFileSync(${JSON.stringify(out)}, JSON.stringify({ ddcci: displays[0].ddcci, brightness, after }));
    })().catch((e) => fs.writeFileSync(${JSON.stringify(out)}, JSON.stringify({ error: e.message })));
  `);
  fs.rmSync(out, { force: true });
  const child = spawn(process.execPath, [script], { stdio: 'ignore' });
  const timer = setTimeout(() => child.kill(), 20000);
  await new Promise((resolve) => child.once('exit', resolve));
  clearTimeout(timer);
  const result = JSON.parse(fs.readFileSync(out, 'utf8'));
  // The child's own fake (each process has its register files) answered the reads and the write.
  assert.deepEqual(result, { ddcci: true, brightness: { minimum: 0, current: 50, maximum: 100 }, after: 61 });
  assert.deepEqual(readLog(), ['loaded'], 'the planted copy was loaded by the host, and called by nobody');
});
