// A DDC/CI monitor behind a display, with asynchronous calls run by a thread of its own on a
// session of Dimora_API.
using System;
using System.Collections.Generic;
using System.Linq;
using System.Threading;
using System.Threading.Tasks;

namespace Vemo.Interop.Monitors
{
    /// <summary>
    /// One physical monitor behind a display, on a session of Dimora_API. Open any number of them at
    /// once: each monitor's calls run on a thread of its own (never the caller's), in order, and the
    /// calls of different monitors at the same time, so the methods return at once and may be
    /// awaited on a UI thread. Writes of one setting that wait behind the monitor's current call
    /// coalesce: only the newest value is sent, and every caller's task completes with that write.
    /// The library applies each setting's range and capability gate and tries a failed exchange 3
    /// times, 50 ms apart, with a fresh handle; its answer maps one to one to an exception:
    /// <see cref="ArgumentOutOfRangeException"/> (a value past the range; nothing written),
    /// <see cref="SettingNotOfferedException"/>, <see cref="MonitorNotAnsweringException"/>,
    /// <see cref="MonitorGoneException"/> (the display is not attached; the same object works again
    /// once it is back).
    /// <para>Every call takes an optional <see cref="CancellationToken"/>. A call cancelled before
    /// it started sends nothing and ends as cancelled; one already started completes its library
    /// call, the library's tries included (DDC/CI has no abort), and then ends as cancelled.</para>
    /// </summary>
    public sealed class DdcMonitor : IAsyncDisposable, IDisposable
    {
        private const byte PowerModeCode = 0xD6;
        private const uint PowerOn = 1;
        private const int AppNameLimit = 259;    // UTF-16 units the library keeps of a file name
        private const int DefaultModeKeep = 99;  // the app list's "the watcher's default mode"
        private readonly DdcHub hub;
        private readonly MonitorWorker worker;
        private readonly MonitorState state;
        private readonly object closeLock = new object();
        private Task? closing;

        private DdcMonitor(DdcHub hub, MonitorWorker worker)
        {
            this.hub = hub;
            this.worker = worker;
            state = worker.State;
            state.Owner = this;
        }

        /// <summary>The display's device name, e.g. \\.\DISPLAY2.</summary>
        public string DeviceName => state.Device;
        /// <summary>The position of this monitor among the display's physical monitors, from 0.</summary>
        public int PhysicalIndex => state.Physical;
        /// <summary>False while the display is not on the desktop (as the last call found).</summary>
        public bool IsAvailable => !state.Gone;

        /// <summary>Raised on a thread-pool thread when the desktop's set of displays changes, with the new list.</summary>
        public static event EventHandler<DisplaysChangedEventArgs>? DisplaysChanged
        {
            add => DdcHub.Instance.DisplaysChanged += value;
            remove => DdcHub.Instance.DisplaysChanged -= value;
        }

        /// <summary>Raised on a thread-pool thread when this monitor's display (or its physical monitor)
        /// leaves the desktop; its calls fail with <see cref="MonitorGoneException"/> meanwhile.</summary>
        public event EventHandler? Gone;

        /// <summary>Raised on a thread-pool thread when this monitor is on the desktop again after
        /// <see cref="Gone"/>; the same object works again.</summary>
        public event EventHandler? Back;

        /// <summary>Raised on a thread-pool thread while the foreground watcher is on for this monitor
        /// (<see cref="WatchForegroundAsync"/>), each time a listed application comes to the
        /// foreground, after its display mode was written.</summary>
        public event EventHandler<ForegroundEventArgs>? ForegroundChanged;

        /// <summary>Each new list of the desktop's displays from the time the enumeration starts, as
        /// <see cref="DisplaysChanged"/> gives them, until <paramref name="cancellationToken"/> is
        /// cancelled (which ends the enumeration with <see cref="OperationCanceledException"/>). The
        /// current list is <see cref="GetDisplaysAsync"/>'s. A reader that falls more than 1024
        /// lists behind loses the oldest.</summary>
        public static IAsyncEnumerable<IReadOnlyList<DisplayInfo>> WatchDisplaysAsync(CancellationToken cancellationToken = default) =>
            DdcHub.Instance.WatchDisplays(cancellationToken);

        /// <summary>The desktop's displays, each with the number of physical monitors behind it.</summary>
        public static async Task<IReadOnlyList<DisplayInfo>> GetDisplaysAsync(CancellationToken cancellationToken = default)
        {
            DdcHub hub = DdcHub.Instance;
            object? list = await hub.Post(new DdcOp("displays", hub.Displays), cancellationToken).ConfigureAwait(false);
            return (IReadOnlyList<DisplayInfo>)list!;
        }

        /// <summary>Opens the physical monitor at <paramref name="physicalIndex"/> (0 when null) behind
        /// the display <paramref name="deviceName"/> (exact case; the primary display when null).
        /// An open cancelled after it started releases what it opened.</summary>
        /// <exception cref="ArgumentException">No display has that name.</exception>
        /// <exception cref="ArgumentOutOfRangeException">The display has no physical monitor at that index.</exception>
        /// <exception cref="DdcException">No DDC/CI monitor could be bound there (code ERR_DDC_NO_MONITOR).</exception>
        public static async Task<DdcMonitor> OpenAsync(string? deviceName = null, int? physicalIndex = null, DdcMonitorOptions? options = null,
                                                       CancellationToken cancellationToken = default)
        {
            if (deviceName != null && (deviceName.Length == 0 || deviceName.Length > 254))
                throw new ArgumentException($"deviceName: \"{deviceName}\" is not a display device name (1 to 254 characters)", nameof(deviceName));
            if (physicalIndex < 0)
                throw new ArgumentOutOfRangeException(nameof(physicalIndex), physicalIndex, $"physicalIndex: {physicalIndex} is negative");
            DdcHub hub = DdcHub.Instance;
            object? target = await hub.Post(new DdcOp("open", _ => hub.Target(deviceName, physicalIndex, false)), cancellationToken)
                .ConfigureAwait(false);
            (string device, int index) = ((List<(string, int)>)target!)[0];
            return await Open(hub, device, index, options, cancellationToken).ConfigureAwait(false);
        }

        /// <summary>Opens every DDC/CI monitor of the desktop: each physical monitor of each display that binds.</summary>
        public static async Task<IReadOnlyList<DdcMonitor>> OpenAllAsync(DdcMonitorOptions? options = null, CancellationToken cancellationToken = default)
        {
            DdcHub hub = DdcHub.Instance;
            object? targets = await hub.Post(new DdcOp("open", _ => hub.Target(null, null, true)), cancellationToken).ConfigureAwait(false);
            List<Task<DdcMonitor?>> opening = ((List<(string, int)>)targets!).Select(async t =>
            {
                try
                {
                    return await Open(hub, t.Item1, t.Item2, options, cancellationToken).ConfigureAwait(false);
                }
                catch (DdcException)
                {
                    return null;  // no session there: not a DDC/CI monitor now
                }
            }).ToList();
            DdcMonitor?[] opened;
            try
            {
                opened = await Task.WhenAll(opening).ConfigureAwait(false);
            }
            catch (OperationCanceledException)
            {
                foreach (Task<DdcMonitor?> t in opening)
                    if (t.Status == TaskStatus.RanToCompletion) t.Result?.Dispose();
                throw;
            }
            return opened.Where(m => m != null).Select(m => m!).ToList().AsReadOnly();
        }

        // Opens the session on the monitor's own thread; a failed or cancelled open ends that thread.
        private static async Task<DdcMonitor> Open(DdcHub hub, string device, int index, DdcMonitorOptions? options, CancellationToken token)
        {
            var worker = new MonitorWorker(new MonitorState(device, index, options), hub.Library);
            try
            {
                await worker.Post(new DdcOp("open", worker.Open), token).ConfigureAwait(false);
            }
            catch (Exception)
            {
                worker.MarkClosed();
                _ = worker.Post(new DdcOp("close", worker.Close) { IsClose = true }, CancellationToken.None);
                throw;
            }
            hub.Add(worker.State);
            return new DdcMonitor(hub, worker);
        }

        /// <summary>Reads a setting by its readable name (see <see cref="DdcSettings"/>).</summary>
        public async Task<DdcValue> GetAsync(string setting, CancellationToken cancellationToken = default)
        {
            DdcSetting s = DdcSettings.Require(setting, "get");
            object? value = await Post(s.Name, s.Key, false, 0, op => worker.Get(op, s), cancellationToken).ConfigureAwait(false);
            return (DdcValue)value!;
        }

        /// <summary>Writes a setting by its readable name. The value must lie within the setting's range
        /// (the library reads the maximum before the first write, once per monitor and setting): a
        /// value past it is <see cref="ArgumentOutOfRangeException"/>, with nothing written. A
        /// "power-mode" value other than 1 (on) needs <see cref="DdcWriteOptions.AllowPowerOff"/>: use the
        /// overload with options.</summary>
        public Task SetAsync(string setting, uint value, CancellationToken cancellationToken = default) =>
            SetAsync(setting, value, null, cancellationToken);

        /// <summary>Writes a setting by its readable name, with <paramref name="options"/> (see
        /// <see cref="SetAsync(string, uint, CancellationToken)"/>).</summary>
        /// <exception cref="ArgumentException">An unknown or read-only setting, or a power mode other
        /// than on without <see cref="DdcWriteOptions.AllowPowerOff"/>; nothing is sent.</exception>
        public Task SetAsync(string setting, uint value, DdcWriteOptions? options, CancellationToken cancellationToken = default)
        {
            DdcSetting s = DdcSettings.Require(setting, "set");
            if (s.Set == DdcSetKind.NoValue)
                throw new ArgumentException($"The setting \"{s.Name}\" takes no value", nameof(value));
            if (s.Key == Key(PowerModeCode)) CheckPowerMode(s.Name, value, options);
            return Post(s.Name, s.Key, true, value, op => worker.Set(op, s), cancellationToken);
        }

        /// <summary>Writes a setting that takes no value ("factory-reset").</summary>
        public Task SetAsync(string setting, CancellationToken cancellationToken = default)
        {
            DdcSetting s = DdcSettings.Require(setting, "set");
            if (s.Set != DdcSetKind.NoValue)
                throw new ArgumentException($"The setting \"{s.Name}\" needs a value", nameof(setting));
            return Post(s.Name, s.Key, true, 0, op => worker.Set(op, s), cancellationToken);
        }

        /// <summary>Reads any VCP code.</summary>
        public async Task<DdcValue> VcpAsync(byte code, CancellationToken cancellationToken = default)
        {
            object? value = await Post($"VCP 0x{code:X2}", Key(code), false, 0, op => worker.VcpGet(op, code), cancellationToken).ConfigureAwait(false);
            return (DdcValue)value!;
        }

        /// <summary>Writes any VCP code; writes of one code coalesce as <see cref="SetAsync(string, uint, CancellationToken)"/> does.
        /// A value other than 1 to 0xD6 (power mode) needs <see cref="DdcWriteOptions.AllowPowerOff"/>.</summary>
        public Task VcpAsync(byte code, uint value, CancellationToken cancellationToken = default) =>
            VcpAsync(code, value, null, cancellationToken);

        /// <summary>Writes any VCP code, with <paramref name="options"/> (see <see cref="VcpAsync(byte, uint, CancellationToken)"/>).</summary>
        public Task VcpAsync(byte code, uint value, DdcWriteOptions? options, CancellationToken cancellationToken = default)
        {
            string what = $"VCP 0x{code:X2}";
            if (code == PowerModeCode) CheckPowerMode(what, value, options);
            return Post(what, Key(code), true, value, op => worker.VcpSet(op, code), cancellationToken);
        }

        /// <summary>The maker's page items that the monitor's capabilities offer. Read from the monitor
        /// once, on first need; later calls answer from that result.</summary>
        public async Task<DdcCapabilities> GetCapabilitiesAsync(CancellationToken cancellationToken = default)
        {
            object? caps = await Post("capabilities", null, false, 0, worker.Capabilities, cancellationToken).ConfigureAwait(false);
            return (DdcCapabilities)caps!;
        }

        /// <summary>The monitor's capabilities string as it sent it (read once per monitor).</summary>
        public async Task<string> GetCapabilitiesStringAsync(CancellationToken cancellationToken = default)
        {
            object? text = await Post("capabilities", null, false, 0, worker.CapabilitiesText, cancellationToken).ConfigureAwait(false);
            return (string)text!;
        }

        /// <summary>Whether the monitor's capabilities offer the setting: for the gated page items
        /// (key-lock, power-key, power-indicator) whether they are listed, for the others whether
        /// the capabilities list the setting's code (read once per monitor).</summary>
        public async Task<bool> IsOfferedAsync(string setting, CancellationToken cancellationToken = default)
        {
            DdcSetting s = DdcSettings.Require(setting, "any");
            object? offered = await Post(s.Name, null, false, 0, op => worker.IsOffered(op, s), cancellationToken).ConfigureAwait(false);
            return (bool)offered!;
        }

        /// <summary>Reads one serial-number run (chunks 0 to 5).</summary>
        public async Task<DdcSerialNumber> GetSerialNumberAsync(CancellationToken cancellationToken = default)
        {
            object? serial = await Post("serial number", null, false, 0, worker.Serial, cancellationToken).ConfigureAwait(false);
            return (DdcSerialNumber)serial!;
        }

        // ---- per-application display modes and the foreground watcher ----

        /// <summary>Lists an application (its file name, e.g. "game.exe"; letter case does not matter
        /// for A to Z) with the display mode the watcher writes while it is in the foreground; 99
        /// stands for the watcher's default mode. The list is the library's, one for the process
        /// and every monitor. True when the name was listed already (its mode replaced, or kept
        /// with <paramref name="keepMode"/>), false when appended.</summary>
        /// <exception cref="ArgumentException">No name, or one longer than 259 characters.</exception>
        public async Task<bool> SetAppModeAsync(string exeFileName, int mode, bool keepMode = false, CancellationToken cancellationToken = default)
        {
            CheckAppName(exeFileName);
            object? listed = await PostDesktop("app mode", _ => hub.SetAppMode(exeFileName, mode, keepMode), cancellationToken).ConfigureAwait(false);
            return (bool)listed!;
        }

        /// <summary>Removes the application listed under exactly this name (letter case included);
        /// true when one was removed.</summary>
        public async Task<bool> RemoveAppModeAsync(string exeFileName, CancellationToken cancellationToken = default)
        {
            CheckAppName(exeFileName);
            object? removed = await PostDesktop("app mode", _ => hub.RemoveAppMode(exeFileName), cancellationToken).ConfigureAwait(false);
            return (bool)removed!;
        }

        /// <summary>Empties the application list.</summary>
        public Task ClearAppModesAsync(CancellationToken cancellationToken = default) =>
            PostDesktop("app modes", hub.ClearAppModes, cancellationToken);

        /// <summary>Turns the foreground watcher on for this monitor: each time an application comes to
        /// the foreground its listed display mode, or <paramref name="defaultMode"/> for one not
        /// listed, is written to this monitor's display mode (VCP 0xE2; nothing while the list is
        /// empty), and <see cref="ForegroundChanged"/> is raised for a listed one. One monitor of
        /// the process may watch at a time. True when the watcher's hook was installed.</summary>
        /// <exception cref="InvalidOperationException">Another monitor watches already.</exception>
        public async Task<bool> WatchForegroundAsync(int defaultMode = DefaultModeKeep, CancellationToken cancellationToken = default)
        {
            object? installed = await PostDesktop("watcher", _ => hub.Watch(state, defaultMode), cancellationToken).ConfigureAwait(false);
            return (bool)installed!;
        }

        /// <summary>Turns the foreground watcher off; false when it was not on for this monitor.</summary>
        public async Task<bool> UnwatchForegroundAsync(CancellationToken cancellationToken = default)
        {
            object? removed = await PostDesktop("watcher", _ => hub.Unwatch(state), cancellationToken).ConfigureAwait(false);
            return (bool)removed!;
        }

        /// <summary>Completes the calls made before, then releases the monitor (and the foreground
        /// watcher, when it is on for this monitor). Harmless twice.</summary>
        public ValueTask DisposeAsync()
        {
            lock (closeLock)
            {
                if (closing == null) closing = worker.MarkClosed() ? Close() : Task.CompletedTask;
                return new ValueTask(closing);
            }
        }

        // The calls made before complete on the monitor's thread, then its session closes; the
        // watcher goes with the monitor it watched.
        private async Task Close()
        {
            await worker.Post(new DdcOp("close", worker.Close) { IsClose = true }, CancellationToken.None).ConfigureAwait(false);
            hub.Remove(state);
            await hub.Post(new DdcOp("watcher", _ => hub.Unwatch(state))).ConfigureAwait(false);
        }

        /// <summary>Closes the monitor without waiting for its calls (they still complete).</summary>
        public void Dispose() => _ = DisposeAsync();

        /// <summary>The device name, with "#index" for a physical monitor past the first.</summary>
        public override string ToString() => state.Name;

        internal void RaiseAvailability(bool gone) => (gone ? Gone : Back)?.Invoke(this, EventArgs.Empty);

        internal void RaiseForeground(ForegroundEventArgs args) => ForegroundChanged?.Invoke(this, args);

        private static string Key(byte code) => "0x" + code.ToString("X2");

        private static void CheckPowerMode(string name, uint value, DdcWriteOptions? options)
        {
            if (value == PowerOn || options?.AllowPowerOff == true) return;
            throw new ArgumentException(
                $"{name}: {value} is a power mode other than 1 (on); some monitors wake from it only by their power button, " +
                "not over DDC/CI. Pass new DdcWriteOptions { AllowPowerOff = true } to write it", "value");
        }

        private static void CheckAppName(string exeFileName)
        {
            if (exeFileName == null) throw new ArgumentNullException(nameof(exeFileName));
            if (exeFileName.Length == 0 || exeFileName.Length > AppNameLimit)
                throw new ArgumentException($"exeFileName: \"{exeFileName}\" is not a file name of 1 to {AppNameLimit} characters", nameof(exeFileName));
        }

        private Task<object?> Post(string what, string? key, bool write, uint value, Func<DdcOp, object?> run, CancellationToken token) =>
            worker.Post(new DdcOp(what, run) { Key = key, IsWrite = write, Value = value }, token);

        // A call of the process-wide app list: no monitor bound for it, refused once this one is closed.
        private Task<object?> PostDesktop(string what, Func<DdcOp, object?> run, CancellationToken token)
        {
            if (worker.IsClosed)
                return Task.FromException<object?>(new ObjectDisposedException(nameof(DdcMonitor), $"The monitor {state.Name} is closed"));
            return hub.Post(new DdcOp(what, run), token);
        }
    }
}
