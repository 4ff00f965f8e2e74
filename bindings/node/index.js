'use strict';
// zonara-dimora: window layout zones and monitor settings over DDC/CI for Node.js and Electron.
// Each DLL lives on a thread of its own that pumps its messages, so the event loop never waits.
const platform = require('./lib/platform');

platform.dllFolder(); // throws at once on a platform the package cannot serve

const monitor = require('./lib/monitor');
const layouts = require('./lib/layouts');
const { SETTINGS } = require('./lib/settings');
const { AbortError } = require('./lib/abort');

// The module is the emitter of 'displayschange' (the new display list, while monitors are open),
// with EventEmitter's whole interface, so that events.on(zd, 'displayschange') and
// events.once(...) take it as they take any emitter.
const emitter = monitor.events;
const chained = (name) => (...args) => (emitter[name](...args), module.exports);
const forwarded = (name) => (...args) => emitter[name](...args);

module.exports = {
  openMonitor: monitor.open,
  monitors: monitor.monitors,
  displays: monitor.displays,
  makerAttached: monitor.makerAttached,
  _stats: monitor.stats,
  openLayouts: layouts.open,
  settings: Object.freeze([...SETTINGS.keys()]),
  Monitor: monitor.Monitor,
  Layouts: layouts.Layouts,
  AbortError,
};
for (const name of ['on', 'once', 'off', 'addListener', 'removeListener', 'prependListener', 'prependOnceListener', 'removeAllListeners', 'setMaxListeners']) {
  module.exports[name] = chained(name);
}
for (const name of ['emit', 'listeners', 'rawListeners', 'listenerCount', 'eventNames', 'getMaxListeners']) {
  module.exports[name] = forwarded(name);
}
