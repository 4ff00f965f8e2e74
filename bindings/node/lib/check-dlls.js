'use strict';
// Run before `npm pack`: the tarball must carry the DLLs of every architecture it claims.
const fs = require('fs');
const path = require('path');
const { ARCH_FOLDERS, DLL_NAMES } = require('./platform');

const wanted = (process.env.ZONARA_DIMORA_PACK_ARCHES || Object.keys(ARCH_FOLDERS).join(','))
  .split(',').filter(Boolean);
const missing = [];
for (const arch of wanted) {
  for (const name of DLL_NAMES) {
    const file = path.join(__dirname, '..', 'dll', ARCH_FOLDERS[arch], name);
    if (!fs.existsSync(file)) missing.push(file);
  }
}
if (missing.length > 0) {
  console.error(`zonara-dimora: cannot pack without the DLLs:\n  ${missing.join('\n  ')}`);
  process.exit(1);
}
