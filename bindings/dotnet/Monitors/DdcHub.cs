// The one thread that owns Dimora_API for every monitor the program opens. The library binds one
// physical monitor per process, so this thread rebinds to the monitor whose call is next (a rebind
// is no DDC/CI exchange: the physical monitors are released and looked up again). Each monitor's
// calls keep their order; the monitors take turns call by call, so a slow monitor delays the others
// only by its own exchange, and a monitor waiting out its pause before a retry lets the others go.
//
// Recovery: a hidden top-level window of this thread receives WM_DISPLAYCHANGE and
// WM_POWERBROADCAST (a message-only window would not: both are broadcasts). After either, and after
// a call that fails with an invalid physical-monitor handle, the next call of each monitor binds it
// again by device name and physical index; the failed call is tried once more. A call that fails
// otherwise is tried up to three times in all, each try after a fresh bind and the monitor's pause. A monitor whose
// display has left the desktop fails with MonitorGoneException and works again once it is back.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Linq;
using System.Runtime.InteropServices;
using System.Threading;
using System.Threading.Tasks;

namespace Vemo.Interop.Monitors
{
    internal sealed class MonitorState
    {
        public MonitorState(int id, string device, int physical, DdcMonitorOptions options)
        {
            Id = id;
            Device = device;
            Physical = physical;
            VerifyWrites = options?.VerifyWrites ?? false;
        }

        public readonly int Id;
        public readonly string Device;
        public readonly int Physical;
        public readonly bool VerifyWrites;
        public readonly LinkedList<DdcOp> Queue = new LinkedList<DdcOp>();  // under the hub's lock
        public readonly Dictionary<string, uint> Maxima = new Dictionary<string, uint>();  // under the hub's lock
        public bool Closed;  // under the hub's lock
        public volatile bool Gone;
        // Owning thread only: the capability result, read once, and what the gated getters learned.
        public DdcCapabilities Capabilities;
        public readonly bool?[] Gates = new bool?[3];

        public string Name => Physical == 0 ? Device : $"{Device} #{Physical}";
    }

    /// <summary>One call waiting for, or in the hands of, the owning thread.</summary>
    internal sealed class DdcOp
    {
        public MonitorState Monitor;  // null: a call of the desktop (displays, open)
        public string What;           // for messages: "brightness", "VCP 0x10", "capabilities"
        public string Key;            // writes of one key coalesce while they wait
        public bool IsWrite;
        public bool IsClose;          // the last call of a closed monitor
        public uint Value;            // a write's value, replaced by later writes of the key
        public Func<DdcOp, object> Run;
        public readonly List<TaskCompletionSource<object>> Waiters = new List<TaskCompletionSource<object>>();
        // Owning thread only.
        public bool Started;
        public int Tries;
        public bool Rebound;
        public int Phase;             // writes with verification: 0 write, 1 read back
        public long NotBefore;        // Stopwatch ticks
    }

    /// <summary>A failed library call: the platform's error, 0 when the library refused without asking the monitor.</summary>
    internal sealed class CallFailed : Exception
    {
        public CallFailed(int error, bool mismatch = false)
        {
            Error = error;
            Mismatch = mismatch;
        }

        public int Error { get; }
        public bool Mismatch { get; }
    }

    internal sealed class DdcHub
    {
        // A failed exchange is tried this many times in all (two retries). A DDC/CI message that a
        // noisy bus garbles fails its checksum on its own; two more tries make a lost call rare
        // while a monitor that stopped answering is reported within about half a second.
        public const int Tries = 3;
        // The pause the monitor is owed before the next message after a failed or written one
        // (DDC/CI asks for 50 ms after a write, 40 ms after a read reply: the longer one).
        public static readonly TimeSpan Pause = TimeSpan.FromMilliseconds(50);
        private static readonly TimeSpan LateRefresh = TimeSpan.FromMilliseconds(1000);
        // Wine 8 sends no WM_DISPLAYCHANGE when outputs are switched with xrandr: while a monitor is
        // open or DisplaysChanged has a handler, the desktop is also looked at this often (no DDC/CI
        // exchange: the display list and the physical-monitor counts).
        private static readonly TimeSpan PollInterval = TimeSpan.FromMilliseconds(1000);
        private const string WindowClass = "VemoDdcMonitorOwner";
        private const int SerialLastChunk = 5;
        private const uint SerialDelayMs = 50;

        private static readonly object InstanceLock = new object();
        private static DdcHub instance;

        private readonly object gate = new object();
        private readonly AutoResetEvent wake = new AutoResetEvent(false);
        private readonly LinkedList<DdcOp> desktop = new LinkedList<DdcOp>();
        private readonly List<MonitorState> monitors = new List<MonitorState>();
        private readonly Thread thread;
        private int turn;
        private int nextId;
        private EventHandler<DisplaysChangedEventArgs> displaysChanged;

        // Owning thread only.
        private DimoraExports exports;
        private Exception startFailure;
        private MonitorState bound;
        private bool bindingValid;
        private bool gatesListed;  // the library's gate flags are the bound monitor's own
        private List<DisplayInfo> displays;
        private bool displaysStale = true;
        private long refreshAt = long.MaxValue;
        private long pollAt;
        private IntPtr window;
        private DdcNative.WndProc windowProc;

        private DdcHub()
        {
            thread = new Thread(Loop) { IsBackground = true, Name = "Vemo DDC/CI monitors" };
            thread.Start();
        }

        public static DdcHub Instance
        {
            get
            {
                lock (InstanceLock) return instance ?? (instance = new DdcHub());
            }
        }

        public event EventHandler<DisplaysChangedEventArgs> DisplaysChanged
        {
            add
            {
                lock (gate) displaysChanged += value;
                Post(new DdcOp { What = "displays", Run = _ => Refresh() });  // the list the event compares with
            }
            remove
            {
                lock (gate) displaysChanged -= value;
            }
        }

        private static long Now => Stopwatch.GetTimestamp();
        private static long Ticks(TimeSpan span) => (long)(span.TotalSeconds * Stopwatch.Frequency);

        // ---- queueing (any thread) ----

        public Task<object> Post(DdcOp op)
        {
            var done = new TaskCompletionSource<object>(TaskCreationOptions.RunContinuationsAsynchronously);
            lock (gate)
            {
                if (op.Monitor != null && op.Monitor.Closed && !op.IsClose)
                {
                    done.SetException(new ObjectDisposedException(nameof(DdcMonitor), $"The monitor {op.Monitor.Name} is closed"));
                    return done.Task;
                }
                if (op.IsWrite && Coalesce(op, done)) return done.Task;
                op.Waiters.Add(done);
                (op.Monitor?.Queue ?? desktop).AddLast(op);
            }
            wake.Set();
            return done.Task;
        }

        // A write joins the last waiting call of its key when that is a write not yet started: the
        // newer value replaces the older, and both callers learn the outcome of the one write.
        private static bool Coalesce(DdcOp op, TaskCompletionSource<object> done)
        {
            for (LinkedListNode<DdcOp> node = op.Monitor.Queue.Last; node != null; node = node.Previous)
            {
                DdcOp waiting = node.Value;
                if (waiting.Key != op.Key) continue;
                if (!waiting.IsWrite || waiting.Started) return false;
                waiting.Value = op.Value;
                waiting.Run = op.Run;
                waiting.Waiters.Add(done);
                return true;
            }
            return false;
        }

        public MonitorState Add(string device, int physical, DdcMonitorOptions options)
        {
            lock (gate)
            {
                var state = new MonitorState(nextId++, device, physical, options);
                monitors.Add(state);
                return state;
            }
        }

        public bool MarkClosed(MonitorState m)
        {
            lock (gate)
            {
                if (m.Closed) return false;
                m.Closed = true;
                return true;
            }
        }

        public uint? KnownMaximum(MonitorState m, string key)
        {
            lock (gate) return m.Maxima.TryGetValue(key, out uint max) ? max : (uint?)null;
        }

        private void Remember(MonitorState m, string key, uint max)
        {
            lock (gate) m.Maxima[key] = max;
        }

        // ---- the owning thread ----

        private void Loop()
        {
            try
            {
                CreateWindow();
                exports = new DimoraExports();
            }
            catch (Exception e)
            {
                startFailure = e;
            }
            var handles = new[] { wake.SafeWaitHandle.DangerousGetHandle() };
            while (true)
            {
                Pump();
                bool polling;
                lock (gate) polling = monitors.Count > 0 || displaysChanged != null;
                if (Now >= refreshAt || (polling && Now >= pollAt))
                {
                    refreshAt = long.MaxValue;
                    pollAt = Now + Ticks(PollInterval);
                    try
                    {
                        Refresh();
                    }
                    catch (Exception)
                    {
                        displaysStale = true;  // read again before the next bind
                    }
                }
                DdcOp op;
                long wait;
                lock (gate) op = Pick(out wait);
                if (op != null)
                {
                    Execute(op);
                    continue;
                }
                long next = Math.Min(refreshAt, polling ? pollAt : long.MaxValue);
                wait = Math.Min(wait, next == long.MaxValue ? long.MaxValue : Math.Max(0, next - Now));
                uint ms = wait == long.MaxValue ? uint.MaxValue : (uint)Math.Max(1, Math.Min(60000, wait * 1000 / Stopwatch.Frequency + 1));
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

        // The next call to run: the desktop's first, then each monitor in turn whose first call is
        // due. `wait`: ticks until the earliest call that is not yet due.
        private DdcOp Pick(out long wait)
        {
            wait = long.MaxValue;
            long now = Now;
            if (desktop.Count > 0)
            {
                DdcOp op = desktop.First.Value;
                desktop.RemoveFirst();
                return op;
            }
            for (int i = 0; i < monitors.Count; i++)
            {
                int index = (turn + i) % monitors.Count;
                LinkedList<DdcOp> queue = monitors[index].Queue;
                if (queue.Count == 0) continue;
                DdcOp op = queue.First.Value;
                if (op.NotBefore > now)
                {
                    wait = Math.Min(wait, op.NotBefore - now);
                    continue;
                }
                queue.RemoveFirst();
                op.Started = true;
                turn = index + 1;
                return op;
            }
            return null;
        }

        private void Again(DdcOp op, TimeSpan pause)
        {
            op.NotBefore = Now + Ticks(pause);
            lock (gate) op.Monitor.Queue.AddFirst(op);
        }

        private void Execute(DdcOp op)
        {
            object result;
            try
            {
                if (startFailure != null) throw startFailure;
                if (op.Monitor != null && !op.IsClose) Bind(op.Monitor);
                result = op.Run(op);
            }
            catch (CallFailed failed)
            {
                if (IsInvalidHandle(failed.Error) && !op.Rebound)
                {
                    op.Rebound = true;
                    bindingValid = false;
                    displaysStale = true;
                    Again(op, TimeSpan.Zero);
                    return;
                }
                if (Transient(failed) && ++op.Tries < Tries)
                {
                    // The next try binds afresh (no DDC/CI exchange): after a resume or a display
                    // change the handle may fail with a bus error rather than as invalid.
                    bindingValid = false;
                    Again(op, Pause);
                    return;
                }
                Finish(op, null, Failure(op, failed));
                return;
            }
            catch (Exception e)
            {
                Finish(op, null, e);
                return;
            }
            if (result is Repeat) return;
            Finish(op, result, null);
        }

        /// <summary>A Run's answer for "queued again, not finished".</summary>
        internal sealed class Repeat
        {
            public static readonly Repeat Instance = new Repeat();
        }

        private static bool IsInvalidHandle(int error) =>
            error == DdcNative.ErrorInvalidHandle || error == DdcNative.ErrorInvalidPhysicalMonitorHandle;

        // Worth another try: a failure the monitor reported (bus error, checksum, no reply) or a
        // read-back that differed, not a refusal of the library or an argument the monitor rejected.
        private static bool Transient(CallFailed failed) =>
            failed.Mismatch || (failed.Error != 0 && failed.Error != DdcNative.ErrorInvalidParameter);

        private static Exception Failure(DdcOp op, CallFailed failed)
        {
            MonitorState m = op.Monitor;
            string tries = op.Tries >= Tries ? $" after {Tries} tries" : "";
            if (failed.Mismatch)
                return new DdcException(DdcException.NotVerified,
                    $"{op.What}: the monitor {m.Name} did not report the value written{tries}", m.Device, m.Physical);
            string error = failed.Error == 0 ? "the library refused the call" : $"error 0x{failed.Error:X8}";
            return new DdcException(DdcException.Failed,
                $"{op.What}: the monitor {m.Name} did not answer{tries} (DDC/CI exchange failed, {error})",
                m.Device, m.Physical, failed.Error);
        }

        private void Finish(DdcOp op, object result, Exception error)
        {
            foreach (TaskCompletionSource<object> waiter in op.Waiters)
            {
                if (error != null) waiter.TrySetException(error);
                else waiter.TrySetResult(result);
            }
        }

        // ---- binding ----

        private List<DisplayInfo> CurrentDisplays()
        {
            if (displaysStale || displays == null) Refresh();
            return displays;
        }

        // Reads the desktop's displays; raises DisplaysChanged when the set differs from the last one.
        private object Refresh()
        {
            List<DisplayInfo> now = DdcNative.Displays();
            List<DisplayInfo> before = displays;
            displays = now;
            displaysStale = false;
            if (before != null && !before.SequenceEqual(now))
            {
                bindingValid = false;
                lock (gate)
                {
                    foreach (MonitorState m in monitors)
                    {
                        DisplayInfo display = Find(now, m.Device);
                        m.Gone = display == null || m.Physical >= display.PhysicalMonitorCount;
                    }
                }
                EventHandler<DisplaysChangedEventArgs> handlers;
                lock (gate) handlers = displaysChanged;
                if (handlers != null)
                {
                    var args = new DisplaysChangedEventArgs(now.AsReadOnly());
                    ThreadPool.QueueUserWorkItem(_ => handlers(null, args));
                }
            }
            return now.AsReadOnly();
        }

        private static DisplayInfo Find(List<DisplayInfo> list, string device) =>
            list.FirstOrDefault(d => string.Equals(d.DeviceName, device, StringComparison.Ordinal));

        private void Bind(MonitorState m)
        {
            if (bound == m && bindingValid && !m.Gone) return;
            if (m.Gone) displaysStale = true;
            GoneCheck(m, Find(CurrentDisplays(), m.Device));
            Release();
            if (!DimoraApi.init_MCCS(m.Id, m.Device, 1, m.Physical))
            {
                // The desktop may have changed since it was last read.
                Refresh();
                GoneCheck(m, Find(displays, m.Device));
                throw new DdcException(DdcException.NoMonitor, $"No DDC/CI monitor could be bound as {m.Name}", m.Device, m.Physical);
            }
            bound = m;
            bindingValid = true;
            gatesListed = false;
            m.Gone = false;
        }

        private void GoneCheck(MonitorState m, DisplayInfo display)
        {
            if (display != null && m.Physical < display.PhysicalMonitorCount) return;
            if (bound == m) Release();
            m.Gone = true;
            string why = display == null ? "is not on the desktop" : $"has {display.PhysicalMonitorCount} physical monitors now";
            throw new MonitorGoneException($"The monitor {m.Name} is gone: its display {why}", m.Device, m.Physical);
        }

        private void Release()
        {
            if (bound == null) return;
            DimoraApi.FreePhysicalMonitor();
            bound = null;
            bindingValid = false;
        }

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
                // Every handle may be stale now: each monitor binds anew on its next call. The desktop
                // is read now and once more a little later, for a platform that reports late.
                bindingValid = false;
                try
                {
                    Refresh();
                }
                catch (Exception)
                {
                    displaysStale = true;
                }
                refreshAt = Now + Ticks(LateRefresh);
                if (message == DdcNative.WmPowerBroadcast) return new IntPtr(1);
            }
            return DdcNative.DefWindowProc(hwnd, message, wParam, lParam);
        }

        // ---- the calls (owning thread) ----

        public object Displays(DdcOp op) => Refresh();

        // Opens one monitor, or every monitor of the desktop (device null and all): checks the names
        // against the desktop first, then binds each once to see that it answers the library.
        public object Open(string device, int? physical, bool all, DdcMonitorOptions options)
        {
            List<DisplayInfo> list = CurrentDisplays();
            if (all)
            {
                var opened = new List<MonitorState>();
                foreach (DisplayInfo d in list)
                {
                    for (int i = 0; i < d.PhysicalMonitorCount; i++)
                    {
                        MonitorState m = Add(d.DeviceName, i, options);
                        try
                        {
                            Bind(m);
                            opened.Add(m);
                        }
                        catch (DdcException)
                        {
                            lock (gate) monitors.Remove(m);
                        }
                    }
                }
                return opened;
            }
            DisplayInfo display = device == null ? list.FirstOrDefault(d => d.IsPrimary) ?? list.FirstOrDefault() : Find(list, device);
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
            MonitorState state = Add(display.DeviceName, index, options);
            try
            {
                Bind(state);
            }
            catch (Exception)
            {
                lock (gate) monitors.Remove(state);
                throw;
            }
            return state;
        }

        public object Close(DdcOp op)
        {
            MonitorState m = op.Monitor;
            if (bound == m) Release();
            lock (gate)
            {
                monitors.Remove(m);
                if (monitors.Count == 0) turn = 0;
            }
            return null;
        }

        private static object Check(bool ok, int error)
        {
            if (!ok) throw new CallFailed(error);
            return null;
        }

        public object Get(DdcOp op, DdcSetting s)
        {
            MonitorState m = op.Monitor;
            if (s.Gated) GateBefore(m, s);
            bool ok;
            int error;
            uint min = 0, cur = 0, max = 0;
            if (s.Get == DdcGetKind.MinCurrentMax)
            {
                var get = exports.Export<DimoraExports.GetThree>(s.Getter);
                ok = DimoraExports.Call(() => get(out min, out cur, out max), out error);
            }
            else
            {
                var get = exports.Export<DimoraExports.GetTwo>(s.Getter);
                ok = DimoraExports.Call(() => get(out cur, out max), out error);
            }
            if (s.Gated) GateAfter(m, s, ok, error);
            Check(ok, error);
            Remember(m, s.Key, max);
            return new DdcValue(min, cur, max);
        }

        // The library's gate flags go back to "offered" at every bind; the monitor's own answer is
        // kept here. Until it is known, the library's flags are made this monitor's with one
        // capabilities exchange, and the getter's answer tells: refused without an exchange (no
        // platform error) means the item is not offered.
        private void GateBefore(MonitorState m, DdcSetting s)
        {
            bool? offered = m.Gates[s.GateItem];
            if (offered == false) throw Unsupported(m, s);
            if (offered == true || gatesListed) return;
            var list = exports.Export<DimoraExports.SetNoValue>("Monitor_Get_VCP_Support_List");
            if (!DimoraExports.Call(() => list(), out int error) && error != 0) throw new CallFailed(error);
            gatesListed = true;
        }

        private void GateAfter(MonitorState m, DdcSetting s, bool ok, int error)
        {
            if (m.Gates[s.GateItem] != null) return;
            if (!ok && error == 0)
            {
                m.Gates[s.GateItem] = false;
                throw Unsupported(m, s);
            }
            m.Gates[s.GateItem] = true;
        }

        private static DdcException Unsupported(MonitorState m, DdcSetting s) =>
            new DdcException(DdcException.Unsupported,
                $"{s.Name}: the monitor {m.Name} does not offer this setting (its capabilities leave it out)", m.Device, m.Physical);

        // A write, and with verification its read-back after the monitor's pause: a value read back
        // that differs counts as a failed try.
        public object Set(DdcOp op, DdcSetting s)
        {
            MonitorState m = op.Monitor;
            if (op.Phase == 1) return ReadBack(op, (DdcValue)Get(op, s));
            bool ok;
            int error;
            uint v = op.Value;
            if (s.Set == DdcSetKind.NoValue)
            {
                var set = exports.Export<DimoraExports.SetNoValue>(s.Setter);
                ok = DimoraExports.Call(() => set(), out error);
            }
            else
            {
                var set = exports.Export<DimoraExports.SetValue>(s.Setter);
                ok = DimoraExports.Call(() => set(v), out error);
            }
            Check(ok, error);
            if (m.VerifyWrites && s.Get != DdcGetKind.None) return ReadBackLater(op);
            return null;
        }

        // A verified write's read-back: done when the monitor reports the written value, otherwise a
        // failed try that starts again with the write.
        private static object ReadBack(DdcOp op, DdcValue value)
        {
            if (value.Current == op.Value) return null;
            op.Phase = 0;
            throw new CallFailed(0, mismatch: true);
        }

        // After a write with verification on: the read-back, after the monitor's pause.
        private object ReadBackLater(DdcOp op)
        {
            op.Phase = 1;
            Again(op, Pause);
            return Repeat.Instance;
        }

        public object VcpGet(DdcOp op, byte code)
        {
            var get = exports.Export<DimoraExports.VcpGet>("Monitor_Get_VCP_code");
            uint cur = 0, max = 0;
            Check(DimoraExports.Call(() => get(code, out cur, out max), out int error), error);
            Remember(op.Monitor, op.Key, max);
            return new DdcValue(0, cur, max);
        }

        public object VcpSet(DdcOp op, byte code)
        {
            MonitorState m = op.Monitor;
            if (op.Phase == 1) return ReadBack(op, (DdcValue)VcpGet(op, code));
            var set = exports.Export<DimoraExports.VcpSet>("Monitor_SET_VCP_code");
            uint v = op.Value;
            Check(DimoraExports.Call(() => set(code, v), out int error), error);
            if (m.VerifyWrites) return ReadBackLater(op);
            return null;
        }

        public object Capabilities(DdcOp op)
        {
            MonitorState m = op.Monitor;
            if (m.Capabilities != null) return m.Capabilities;
            var decode = exports.Export<Decode>("Monitor_Decode_VCP_String");
            bool od = false, rate = false;
            bool ok = DimoraExports.Call(() => decode(out od, out rate), out int error);
            // Refused with no platform error: the string was read but names no page items.
            if (!ok && error != 0) throw new CallFailed(error);
            m.Capabilities = new DdcCapabilities(od, rate);
            return m.Capabilities;
        }

        public object Serial(DdcOp op)
        {
            var read = exports.Export<SerialChunk>("Monitor_Get_SN");
            var chunks = new DdcValue[SerialLastChunk + 1];
            int failedError = 0;
            bool failed = false;
            // Every chunk, also after a failed one: chunk 5 ends the library's run.
            for (int chunk = 0; chunk <= SerialLastChunk; chunk++)
            {
                uint cur = 0, max = 0;
                int n = chunk;
                bool ok = DimoraExports.Call(() => read(out cur, out max, n, SerialDelayMs) != 0, out int error);
                if (!ok && !failed)
                {
                    failed = true;
                    failedError = error;
                }
                chunks[chunk] = new DdcValue(0, cur, max);
            }
            if (failed) throw new CallFailed(failedError);
            return new DdcSerialNumber(chunks);
        }

        [UnmanagedFunctionPointer(CallingConvention.Cdecl, SetLastError = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        private delegate bool Decode([MarshalAs(UnmanagedType.U1)] out bool overdrive, [MarshalAs(UnmanagedType.U1)] out bool refreshRate);

        [UnmanagedFunctionPointer(CallingConvention.Cdecl, SetLastError = true)]
        private delegate int SerialChunk(out uint current, out uint maximum, int chunk, uint delayMs);
    }
}
