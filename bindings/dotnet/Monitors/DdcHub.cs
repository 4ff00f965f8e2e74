// The package's desktop thread: the list of displays and their changes, and the foreground watcher
// with the application list. The monitors' calls run on their own threads (MonitorWorker), each
// on a session of Dimora_API; none of them passes through here.
//
// A hidden top-level window of this thread receives WM_DISPLAYCHANGE and WM_POWERBROADCAST (a
// message-only window would not: both are broadcasts); after either the desktop is read at once and
// once more a little later. Wine 8 sends no WM_DISPLAYCHANGE when outputs are switched with xrandr,
// so while a monitor is open or someone listens the desktop is also looked at once a second (no
// DDC/CI exchange: the display list and the physical-monitor counts). A change raises
// DisplaysChanged, feeds WatchDisplaysAsync and each open monitor's Gone or Back.
//
// The watcher writes through the library's init_MCCS binding, which this thread holds for the
// watched monitor and binds again after a display change; its hook is served by this thread's pump
// (the library serialises that binding's exchanges with the sessions of the same monitor).
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Linq;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Threading;
using System.Threading.Tasks;

namespace Vemo.Interop.Monitors
{
    internal sealed class MonitorState
    {
        public MonitorState(string device, int physical, DdcMonitorOptions? options)
        {
            Device = device;
            Physical = physical;
            VerifyWrites = options?.VerifyWrites ?? false;
        }

        public readonly string Device;
        public readonly int Physical;
        public readonly bool VerifyWrites;
        private int gone;  // 0 or 1
        public DdcMonitor? Owner;  // raises the monitor's events

        public bool Gone => Volatile.Read(ref gone) == 1;

        public string Name => Physical == 0 ? Device : $"{Device} #{Physical}";

        /// <summary>Whether the monitor is on the desktop, as a call or the display list found;
        /// raises Gone or Back (thread pool) when that changed.</summary>
        public void Present(bool present)
        {
            int now = present ? 0 : 1;
            if (Interlocked.Exchange(ref gone, now) == now) return;
            DdcMonitor? owner = Owner;
            if (owner != null) ThreadPool.QueueUserWorkItem(_ => owner.RaiseAvailability(!present));
        }
    }

    internal sealed class DdcHub
    {
        private static readonly TimeSpan LateRefresh = TimeSpan.FromMilliseconds(1000);
        private static readonly TimeSpan PollInterval = TimeSpan.FromMilliseconds(1000);
        private const string WindowClass = "VemoDdcMonitorOwner";
        private const int WatcherBinding = 0;  // the index init_MCCS is given for the watched monitor

        private static readonly object InstanceLock = new object();
        private static DdcHub? instance;

        private readonly object gate = new object();
        private readonly CallQueue desktop = new CallQueue();
        private readonly List<MonitorState> monitors = new List<MonitorState>();  // under the gate
        private readonly Broadcast<IReadOnlyList<DisplayInfo>> displayStream = new Broadcast<IReadOnlyList<DisplayInfo>>();
        private EventHandler<DisplaysChangedEventArgs>? displaysChanged;  // under the gate

        // Owning thread only.
        private Exception? startFailure;
        private List<DisplayInfo>? displays;
        private long refreshAt = long.MaxValue;
        private long pollAt;
        private IntPtr window;
        private DdcNative.WndProc? windowProc;
        private DimoraNotifyCallback? foreground;
        private MonitorState? watcher;  // the monitor whose display mode the watcher writes

        private DdcHub()
        {
            var thread = new Thread(Loop) { IsBackground = true, Name = "Vemo DDC/CI desktop" };
            thread.Start();
        }

        public static DdcHub Instance
        {
            get
            {
                lock (InstanceLock) return instance ?? (instance = new DdcHub());
            }
        }

        /// <summary>The session exports of the library, bound once.</summary>
        public DimoraSessions Library { get; } = new DimoraSessions();

        public event EventHandler<DisplaysChangedEventArgs>? DisplaysChanged
        {
            add
            {
                lock (gate) displaysChanged += value;
                Post(new DdcOp("displays", _ => Refresh()));  // the list the event compares with
            }
            remove
            {
                lock (gate) displaysChanged -= value;
            }
        }

        /// <summary>Every new display list from now on, until the token is cancelled.</summary>
        public async IAsyncEnumerable<IReadOnlyList<DisplayInfo>> WatchDisplays([EnumeratorCancellation] CancellationToken token)
        {
            using Broadcast<IReadOnlyList<DisplayInfo>>.Subscription changes = displayStream.Subscribe();
            await Post(new DdcOp("displays", _ => Refresh()), token).ConfigureAwait(false);  // the list to compare with
            while (true)
            {
                (bool _, IReadOnlyList<DisplayInfo>? list) = await changes.TryTakeAsync(token).ConfigureAwait(false);
                yield return list!;  // never completed: the desktop always has a next change
            }
        }

        public Task<object?> Post(DdcOp op, CancellationToken token = default) => desktop.Post(op, token);

        public void Add(MonitorState m)
        {
            lock (gate) monitors.Add(m);
            desktop.Wake.Set();  // the desktop is looked at while a monitor is open
        }

        public void Remove(MonitorState m)
        {
            lock (gate) monitors.Remove(m);
        }

        private static long Now => Stopwatch.GetTimestamp();
        private static long Ticks(TimeSpan span) => (long)(span.TotalSeconds * Stopwatch.Frequency);

        // ---- the owning thread ----

        private void Loop()
        {
            try
            {
                CreateWindow();
            }
            catch (Exception e)
            {
                startFailure = e;
            }
            var handles = new[] { desktop.Wake.SafeWaitHandle.DangerousGetHandle() };
            while (true)
            {
                Pump();
                bool polling;
                lock (gate) polling = monitors.Count > 0 || displaysChanged != null || displayStream.HasReaders;
                if (Now >= refreshAt || (polling && Now >= pollAt))
                {
                    refreshAt = long.MaxValue;
                    pollAt = Now + Ticks(PollInterval);
                    TryRefresh();
                }
                DdcOp? op = desktop.Take();
                if (op != null)
                {
                    Execute(op);
                    continue;
                }
                long next = Math.Min(refreshAt, polling ? pollAt : long.MaxValue);
                uint ms = next == long.MaxValue ? uint.MaxValue
                        : (uint)Math.Max(1, Math.Min(60000, Math.Max(0, next - Now) * 1000 / Stopwatch.Frequency + 1));
                DdcNative.MsgWaitForMultipleObjectsEx(1, handles, ms, DdcNative.QsAllInput, DdcNative.MwmoInputAvailable);
            }
        }

        private void Pump()
        {
            while (DdcNative.PeekMessage(out DdcNative.Msg msg, IntPtr.Zero, 0, 0, DdcNative.PmRemove))
            {
                DdcNative.TranslateMessage(ref msg);
                DdcNative.DispatchMessage(ref msg);
            }
        }

        private void Execute(DdcOp op)
        {
            object? result = null;
            Exception? error = null;
            try
            {
                if (startFailure != null) throw startFailure;
                result = op.Run(op);
            }
            catch (Exception e)
            {
                error = e;
            }
            desktop.Finish(op, result, error);
        }

        private void TryRefresh()
        {
            try
            {
                Refresh();
            }
            catch (Exception)
            {
                // read again at the next look
            }
        }

        // Reads the desktop's displays; when the set differs from the last one: each monitor's
        // presence, the watcher's binding, the event and the stream.
        private object Refresh()
        {
            List<DisplayInfo> now = DdcNative.Displays();
            List<DisplayInfo>? before = displays;
            displays = now;
            IReadOnlyList<DisplayInfo> list = now.AsReadOnly();
            if (before == null || before.SequenceEqual(now)) return list;
            List<MonitorState> open;
            EventHandler<DisplaysChangedEventArgs>? handlers;
            lock (gate)
            {
                open = new List<MonitorState>(monitors);
                handlers = displaysChanged;
            }
            foreach (MonitorState m in open) m.Present(IsPresent(now, m));
            if (watcher != null) BindWatcher();
            displayStream.Publish(list);
            if (handlers != null)
            {
                var args = new DisplaysChangedEventArgs(list);
                ThreadPool.QueueUserWorkItem(_ => handlers(null, args));
            }
            return list;
        }

        private static bool IsPresent(List<DisplayInfo> list, MonitorState m)
        {
            DisplayInfo? display = Find(list, m.Device);
            return display != null && m.Physical < display.PhysicalMonitorCount;
        }

        private static DisplayInfo? Find(List<DisplayInfo> list, string device) =>
            list.FirstOrDefault(d => string.Equals(d.DeviceName, device, StringComparison.Ordinal));

        // ---- the message window ----

        private void CreateWindow()
        {
            windowProc = WindowProc;
            var wc = new DdcNative.WndClassEx
            {
                Size = Marshal.SizeOf<DdcNative.WndClassEx>(),
                WndProc = Marshal.GetFunctionPointerForDelegate(windowProc),
                Instance = DdcNative.GetModuleHandle(null),
                ClassName = WindowClass,
            };
            DdcNative.RegisterClassEx(ref wc);
            // Top-level and never shown: display and power broadcasts reach it.
            window = DdcNative.CreateWindowEx(DdcNative.WsExToolWindow, WindowClass, WindowClass, DdcNative.WsPopup,
                                              0, 0, 0, 0, IntPtr.Zero, IntPtr.Zero, wc.Instance, IntPtr.Zero);
        }

        private IntPtr WindowProc(IntPtr hwnd, uint message, IntPtr wParam, IntPtr lParam)
        {
            bool resumed = message == DdcNative.WmPowerBroadcast &&
                           (wParam.ToInt64() == DdcNative.PbtApmResumeAutomatic || wParam.ToInt64() == DdcNative.PbtApmResumeSuspend);
            if (message == DdcNative.WmDisplayChange || resumed)
            {
                // Read now, and once more a little later for a platform that reports late.
                TryRefresh();
                refreshAt = Now + Ticks(LateRefresh);
                if (message == DdcNative.WmPowerBroadcast) return new IntPtr(1);
            }
            return DdcNative.DefWindowProc(hwnd, message, wParam, lParam);
        }

        // ---- the calls (owning thread) ----

        public object? Displays(DdcOp op) => Refresh();

        /// <summary>Names what an open addresses, checked against the desktop: every physical monitor
        /// of every display (all), or one.</summary>
        public object Target(string? device, int? physical, bool all)
        {
            Refresh();
            List<DisplayInfo> list = displays!;
            if (all) return list.SelectMany(d => Enumerable.Range(0, d.PhysicalMonitorCount).Select(i => (d.DeviceName, i))).ToList();
            DisplayInfo? display = device == null ? list.FirstOrDefault(d => d.IsPrimary) ?? list.FirstOrDefault() : Find(list, device);
            if (display == null)
            {
                string names = list.Count == 0 ? "none" : string.Join(", ", list.Select(d => d.DeviceName));
                if (device == null) throw new DdcException(DdcException.NoMonitor, "No display is attached", null, 0);
                throw new ArgumentException($"deviceName: no display is named \"{device}\"; the displays are {names}", "deviceName");
            }
            int index = physical ?? 0;
            if (physical.HasValue && (index < 0 || index >= Math.Max(1, display.PhysicalMonitorCount)))
            {
                int last = Math.Max(0, display.PhysicalMonitorCount - 1);
                throw new ArgumentOutOfRangeException("physicalIndex", index,
                    $"physicalIndex: {index} is out of range 0..{last} ({display.DeviceName} has {display.PhysicalMonitorCount} physical monitor{(display.PhysicalMonitorCount == 1 ? "" : "s")})");
            }
            if (display.PhysicalMonitorCount == 0)
                throw new DdcException(DdcException.NoMonitor, $"No DDC/CI monitor is behind {display.DeviceName}", display.DeviceName, index);
            return new List<(string, int)> { (display.DeviceName, index) };
        }

        // ---- the app list and the foreground watcher (owning thread) ----

        public object? SetAppMode(string exe, int mode, bool keep) => DimoraApi.vemo_set_app_string(exe, mode, keep ? 1 : 0);

        public object? RemoveAppMode(string exe) => DimoraApi.vemo_delete_AppfromList(exe);

        public object? ClearAppModes(DdcOp op)
        {
            DimoraApi.init_AppSync();
            return null;
        }

        // Binds the monitor for the watcher's writes and installs the hook on this thread; the
        // library calls the callback here, inside the pump.
        public object? Watch(MonitorState m, int defaultMode)
        {
            if (watcher != null && watcher != m)
                throw new InvalidOperationException($"The foreground watcher is on {watcher.Name} already; unwatch it there first");
            if (!DimoraApi.init_MCCS(WatcherBinding, m.Device, 1, m.Physical))
                throw new DdcException(DdcException.NoMonitor, $"The monitor {m.Name} could not be bound for the watcher", m.Device, m.Physical);
            if (foreground == null)
            {
                foreground = OnForeground;
                DimoraCallback.Register(text => foreground(text));
            }
            bool installed = DimoraApi.vemo_init_windows_evenet_hook(defaultMode);
            watcher = installed ? m : null;
            if (!installed) DimoraApi.FreePhysicalMonitor();
            return installed;
        }

        public object? Unwatch(MonitorState m)
        {
            if (watcher != m) return false;
            watcher = null;
            bool removed = DimoraApi.vemo_unhook_windows_event() != 0;
            DimoraApi.FreePhysicalMonitor();
            return removed;
        }

        // After a display change the binding's handle may be stale: bound again by name and index.
        private void BindWatcher()
        {
            MonitorState m = watcher!;
            DimoraApi.FreePhysicalMonitor();
            if (!m.Gone) DimoraApi.init_MCCS(WatcherBinding, m.Device, 1, m.Physical);
        }

        private int OnForeground(string? text)
        {
            DdcMonitor? owner = watcher?.Owner;
            if (text != null && owner != null)
            {
                var args = new ForegroundEventArgs(text, DateTime.UtcNow);
                ThreadPool.QueueUserWorkItem(_ => owner.RaiseForeground(args));
            }
            return 0;
        }
    }
}
