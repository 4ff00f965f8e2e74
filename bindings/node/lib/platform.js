'use strict';
// Which DLLs this process can load: the package carries one folder per Windows architecture.
const path = require('path');

const ARCH_FOLDERS = { ia32: 'ia32', x64: 'x64' };
const DLL_NAMES = ['Zonara_API.dll', 'Dimora_API.dll'];

function unsupported(message) {
  const error = new Error(`zonara-dimora: ${message}`);
  error.code = 'ERR_ZONARA_DIMORA_PLATFORM';
  return error;
}

// The folder holding this architecture's DLLs; throws on a platform the package cannot serve.
function dllFolder(platform = process.platform, arch = process.arch) {
  if (platform !== 'win32') {
    throw unsupported(`the libraries are Windows DLLs; this is ${platform}`);
  }
  const folder = ARCH_FOLDERS[arch];
  if (folder === undefined) {
    throw unsupported(`no DLLs for ${arch}; the package carries ${Object.keys(ARCH_FOLDERS).join(' and ')}`);
  }
  return path.join(__dirname, '..', 'dll', folder);
}

module.exports = { ARCH_FOLDERS, DLL_NAMES, dllFolder };
