'use strict';
// The monitor library's thread: what the monitors share rather than what each one says. It owns
// the foreground watcher (whose hook this thread serves) and the binding the watcher writes
// through, the per-application display modes, and the display list, which it compares once a
// second while monitors are open and on every WM_DISPLAYCHANGE or resume; the main thread hears a
// change as 'displayschange'. The settings of each monitor go through its session on the main
// thread (monitor.js), never through here.
const win32 = require('./win32');

// How often the display list is compared while monitors are open, beside the window messages.
const DISPLAY_POLL_MS = 1000;

module.exports = function create(dllFolder, callback, trace, post) {
  const raw = require('./monitor-ops')(dllFolder, callback, trace);
  const now = () => performance.now();
  let open = 0; // monitors and layouts open on the main thread: while > 0 the display list is compared
  let watcher = null; // { index, device, physical }: the monitor the watcher writes to
  let displayMessages = 0; // WM_DISPLAYCHANGE messages seen
  let lastDisplays = null;
  let nextPoll = 0;

  // A display whose id the display configuration names only now counts as a change too.
  const signature = (list) => JSON.stringify(list.map((d) => [d.device, d.id, d.bounds, d.physicalMonitors]));

  // The watcher's binding, made again: its handle may have gone stale with a display change or a
  // resume. A monitor that is not there leaves the watcher writing nothing until it is back.
  function rebindWatcher() {
    if (watcher === null) return;
    try {
      raw.bind(watcher.index, watcher.device, watcher.physical === 0 ? 0 : 1, watcher.physical);
    } catch {
      raw.unbind();
    }
  }

  function checkDisplays(force = false) {
    const list = raw.displays();
    const current = signature(list);
    if (lastDisplays !== null && (current !== lastDisplays || force)) {
      rebindWatcher();
      post({ type: 'event', name: 'displayschange', displays: list });
    }
    lastDisplays = current;
  }

  const ops = {
    // A monitor or the layouts opened (+1) or closed (-1) on the main thread.
    track(delta) {
      // With no monitor open nothing compared the display list: the last one seen may be stale.
      if (open === 0 && delta > 0) {
        lastDisplays = signature(raw.displays());
        nextPoll = now() + DISPLAY_POLL_MS;
      }
      open = Math.max(0, open + delta);
    },
    watch(index, device, physical, defaultMode) {
      if (!raw.bind(index, device, physical === 0 ? 0 : 1, physical)) return false;
      watcher = { index, device, physical };
      const installed = raw.watch(defaultMode);
      if (!installed) {
        watcher = null;
        raw.unbind();
      }
      return installed;
    },
    unwatch() {
      if (watcher === null) return false;
      watcher = null;
      const removed = raw.unwatch();
      raw.unbind();
      trace('monitor watcher unhooked');
      return removed;
    },
    clearAppModes: () => raw.clearAppModes(),
    setAppMode: (exe, mode, keep) => raw.setAppMode(exe, mode, keep),
    removeAppMode: (exe) => raw.removeAppMode(exe),
    displays: () => raw.displays(),
    makerAttached: () => raw.makerAttached(),
    stats: () => ({ displayMessages, open }),
    // How long the thread may sleep: until the next look at the displays while monitors are open.
    waitMs() {
      return open > 0 ? Math.max(0, Math.ceil(nextPoll - now())) : win32.INFINITE;
    },
    idle() {
      if (open > 0 && now() >= nextPoll) {
        nextPoll = now() + DISPLAY_POLL_MS;
        checkDisplays();
      }
    },
    // WM_DISPLAYCHANGE, or a resume from sleep.
    platformChanged(resumed) {
      if (!resumed) ++displayMessages;
      if (open > 0) checkDisplays(resumed);
      else rebindWatcher();
    },
    teardown() {
      watcher = null;
      raw.teardown();
    },
  };
  return ops;
};
