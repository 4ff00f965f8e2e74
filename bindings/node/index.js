'use strict';
// zonara-dimora: window layout zones and monitor settings over DDC/CI for Node.js and Electron.
// Each DLL lives on a thread of its own that pumps its messages, so the event loop never waits.
const platform = require('./lib/platform');

platform.dllFolder(); // throws at once on a platform the package cannot serve

const monitor = require('./lib/monitor');
const layouts = require('./lib/layouts');
const { SETTINGS } = require('./lib/settings');

module.exports = {
  openMonitor: monitor.open,
  monitors: monitor.monitors,
  displays: monitor.displays,
  // 'displayschange' (the new display list) while monitors are open.
  on: (event, listener) => (monitor.events.on(event, listener), module.exports),
  once: (event, listener) => (monitor.events.once(event, listener), module.exports),
  off: (event, listener) => (monitor.events.off(event, listener), module.exports),
  makerAttached: monitor.makerAttached,
  _stats: monitor.stats,
  openLayouts: layouts.open,
  settings: Object.freeze([...SETTINGS.keys()]),
  Monitor: monitor.Monitor,
  Layouts: layouts.Layouts,
};
