// A DDC/CI monitor behind a display, with asynchronous calls run by the package's own thread.
using System;
using System.Collections.Generic;
using System.Linq;
using System.Threading.Tasks;

namespace Vemo.Interop.Monitors
{
    /// <summary>
    /// One physical monitor behind a display. Open any number of them at once: one thread inside the
    /// package makes every call (never the caller's), so the methods return at once and may be
    /// awaited on a UI thread. Writes of one setting that wait behind the monitor's current call
    /// coalesce: only the newest value is sent, and every caller's task completes with that write.
    /// Transient failures are tried again (three tries in all, with the monitor's 50 ms pause
    /// between them); after a display change, a resume from sleep or a stale handle the monitor is
    /// bound again by its device name and physical index and the call tried once more. A monitor
    /// whose display has left the desktop fails with <see cref="MonitorGoneException"/> and works
    /// again once the display is back. Do not call <see cref="DimoraApi"/> directly while monitors
    /// are open: the library has one binding per process, and this package's thread owns it.
    /// </summary>
    public sealed class DdcMonitor : IAsyncDisposable, IDisposable
    {
        private const uint VcpValueMax = 0xFFFF;  // a VCP value is 16 bits until a read tells the maximum
        private readonly DdcHub hub;
        private readonly MonitorState state;
        private readonly object closeLock = new object();
        private Task closing;

        private DdcMonitor(DdcHub hub, MonitorState state)
        {
            this.hub = hub;
            this.state = state;
        }

        /// <summary>The display's device name, e.g. \\.\DISPLAY2.</summary>
        public string DeviceName => state.Device;
        /// <summary>The position of this monitor among the display's physical monitors, from 0.</summary>
        public int PhysicalIndex => state.Physical;
        /// <summary>False while the display is not on the desktop (as the last call found).</summary>
        public bool IsAvailable => !state.Gone;

        /// <summary>Raised on a thread-pool thread when the desktop's set of displays changes, with the new list.</summary>
        public static event EventHandler<DisplaysChangedEventArgs> DisplaysChanged
        {
            add => DdcHub.Instance.DisplaysChanged += value;
            remove => DdcHub.Instance.DisplaysChanged -= value;
        }

        /// <summary>The desktop's displays, each with the number of physical monitors behind it.</summary>
        public static async Task<IReadOnlyList<DisplayInfo>> GetDisplaysAsync()
        {
            DdcHub hub = DdcHub.Instance;
            object list = await hub.Post(new DdcOp { What = "displays", Run = hub.Displays }).ConfigureAwait(false);
            return (IReadOnlyList<DisplayInfo>)list;
        }

        /// <summary>Opens the physical monitor at <paramref name="physicalIndex"/> (0 when null) behind
        /// the display <paramref name="deviceName"/> (exact case; the primary display when null).</summary>
        /// <exception cref="ArgumentException">No display has that name.</exception>
        /// <exception cref="ArgumentOutOfRangeException">The display has no physical monitor at that index.</exception>
        /// <exception cref="DdcException">No DDC/CI monitor could be bound there (code ERR_DDC_NO_MONITOR).</exception>
        public static async Task<DdcMonitor> OpenAsync(string deviceName = null, int? physicalIndex = null, DdcMonitorOptions options = null)
        {
            if (deviceName != null && (deviceName.Length == 0 || deviceName.Length > 254))
                throw new ArgumentException($"deviceName: \"{deviceName}\" is not a display device name (1 to 254 characters)", nameof(deviceName));
            if (physicalIndex < 0)
                throw new ArgumentOutOfRangeException(nameof(physicalIndex), physicalIndex, $"physicalIndex: {physicalIndex} is negative");
            DdcHub hub = DdcHub.Instance;
            object state = await hub.Post(new DdcOp
            {
                What = "open",
                Run = _ => hub.Open(deviceName, physicalIndex, false, options),
            }).ConfigureAwait(false);
            return new DdcMonitor(hub, (MonitorState)state);
        }

        /// <summary>Opens every DDC/CI monitor of the desktop: each physical monitor of each display that binds.</summary>
        public static async Task<IReadOnlyList<DdcMonitor>> OpenAllAsync(DdcMonitorOptions options = null)
        {
            DdcHub hub = DdcHub.Instance;
            object states = await hub.Post(new DdcOp
            {
                What = "open",
                Run = _ => hub.Open(null, null, true, options),
            }).ConfigureAwait(false);
            return ((List<MonitorState>)states).Select(s => new DdcMonitor(hub, s)).ToList().AsReadOnly();
        }

        /// <summary>Reads a setting by its readable name (see <see cref="DdcSettings"/>).</summary>
        public async Task<DdcValue> GetAsync(string setting)
        {
            DdcSetting s = DdcSettings.Require(setting, "get");
            object value = await Post(s.Name, s.Key, false, 0, op => hub.Get(op, s)).ConfigureAwait(false);
            return (DdcValue)value;
        }

        /// <summary>Writes a setting by its readable name. The value must lie within 0 and the setting's
        /// maximum (as last read; 65535 before any read).</summary>
        public Task SetAsync(string setting, uint value)
        {
            DdcSetting s = DdcSettings.Require(setting, "set");
            if (s.Set == DdcSetKind.NoValue)
                throw new ArgumentException($"The setting \"{s.Name}\" takes no value", nameof(value));
            CheckRange(s.Name, s.Key, value);
            return Post(s.Name, s.Key, true, value, op => hub.Set(op, s));
        }

        /// <summary>Writes a setting that takes no value ("factory-reset").</summary>
        public Task SetAsync(string setting)
        {
            DdcSetting s = DdcSettings.Require(setting, "set");
            if (s.Set != DdcSetKind.NoValue)
                throw new ArgumentException($"The setting \"{s.Name}\" needs a value", nameof(setting));
            return Post(s.Name, s.Key, true, 0, op => hub.Set(op, s));
        }

        /// <summary>Reads any VCP code.</summary>
        public async Task<DdcValue> VcpAsync(byte code)
        {
            object value = await Post($"VCP 0x{code:X2}", Key(code), false, 0, op => hub.VcpGet(op, code)).ConfigureAwait(false);
            return (DdcValue)value;
        }

        /// <summary>Writes any VCP code; writes of one code coalesce as <see cref="SetAsync(string, uint)"/> does.</summary>
        public Task VcpAsync(byte code, uint value)
        {
            string what = $"VCP 0x{code:X2}";
            CheckRange(what, Key(code), value);
            return Post(what, Key(code), true, value, op => hub.VcpSet(op, code));
        }

        /// <summary>The maker's page items that the monitor's capabilities offer. Read from the monitor
        /// once, on first need; later calls answer from that result.</summary>
        public async Task<DdcCapabilities> GetCapabilitiesAsync()
        {
            object caps = await Post("capabilities", null, false, 0, hub.Capabilities).ConfigureAwait(false);
            return (DdcCapabilities)caps;
        }

        /// <summary>Reads one serial-number run (chunks 0 to 5).</summary>
        public async Task<DdcSerialNumber> GetSerialNumberAsync()
        {
            object serial = await Post("serial number", null, false, 0, hub.Serial).ConfigureAwait(false);
            return (DdcSerialNumber)serial;
        }

        /// <summary>Completes the calls made before, then releases the monitor. Harmless twice.</summary>
        public ValueTask DisposeAsync()
        {
            lock (closeLock)
            {
                if (closing == null)
                {
                    closing = hub.MarkClosed(state)
                        ? hub.Post(new DdcOp { Monitor = state, What = "close", IsClose = true, Run = hub.Close })
                        : Task.CompletedTask;
                }
                return new ValueTask(closing);
            }
        }

        /// <summary>Closes the monitor without waiting for its calls (they still complete).</summary>
        public void Dispose() => _ = DisposeAsync();

        public override string ToString() => state.Name;

        private static string Key(byte code) => "0x" + code.ToString("X2");

        private void CheckRange(string name, string key, uint value)
        {
            uint max = hub.KnownMaximum(state, key) ?? VcpValueMax;
            if (value > max)
                throw new ArgumentOutOfRangeException(nameof(value), value, $"{name}: {value} is out of range 0..{max}");
        }

        private Task<object> Post(string what, string key, bool write, uint value, Func<DdcOp, object> run) =>
            hub.Post(new DdcOp { Monitor = state, What = what, Key = key, IsWrite = write, Value = value, Run = run });
    }
}
