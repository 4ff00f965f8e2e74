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
//
// Cancellation: a call whose every caller has cancelled before it started is taken out of the queue
// and sends nothing; one that has started completes its exchange (a try is never cut short) and
// then reports the cancellation, and a cancelled call is not tried again after a failed try.
//
// The foreground watcher writes to the bound monitor, so while it is on this thread binds back to
// the watched monitor whenever no other call waits; its hook is served by this thread's pump.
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
        public MonitorState(int id, string device, int physical, DdcMonitorOptions? options)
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
        public DdcMonitor? Owner;  // raises the monitor's events
        // Owning thread only: the capability result, read once, and what the gated getters learned.
        public DdcCapabilities? Capabilities;
        public readonly bool?[] Gates = new bool?[3];

        public string Name => Physical == 0 ? Device : $"{Device} #{Physical}";
    }

    /// <summary>One caller of a call: its task, its token and, for a write, the value it asked for.</summary>
    internal sealed class DdcWaiter
    {
        public DdcWaiter(CancellationToken token, uint value, Func<DdcOp, object?> run)
        {
            Token = token;
            Value = value;
            Run = run;
        }

        public readonly TaskCompletionSource<object?> Done = new TaskCompletionSource<object?>(TaskCreationOptions.RunContinuationsAsynchronously);
        public readonly CancellationToken Token;
        public readonly uint Value;
        public readonly Func<DdcOp, object?> Run;
        public CancellationTokenRegistration Registration;
    }

    /// <summary>One call waiting for, or in the hands of, the owning thread.</summary>
    internal sealed class DdcOp
    {
        public DdcOp(string what, Func<DdcOp, object?> run)
        {
            What = what;
            Run = run;
        }

        public MonitorState? Monitor; // null: a call of the desktop (displays, open, the app list)
        public string What;           // for messages: "brightness", "VCP 0x10", "capabilities"
        public string? Key;           // writes of one key coalesce while they wait
        public bool IsWrite;
        public bool IsClose;          // the last call of a closed monitor
        public uint Value;            // a write's value: the newest waiter's
        public Func<DdcOp, object?> Run;
        public readonly List<DdcWaiter> Waiters = new List<DdcWaiter>();  // under the hub's lock
        public bool Started;          // under the hub's lock
        // Owning thread only.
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
        public delegate void ForegroundHandler(string fileName);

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
        private static DdcHub? instance;

        private readonly object gate = new object();
        private readonly AutoResetEvent wake = new AutoResetEvent(false);
        private readonly LinkedList<DdcOp> desktop = new LinkedList<DdcOp>();
        private readonly List<MonitorState> monitors = new List<MonitorState>();
        private readonly Thread thread;
        private int turn;
        private int nextId;
        private EventHandler<DisplaysChangedEventArgs>? displaysChanged;
        private readonly Broadcast<IReadOnlyList<DisplayInfo>> displayStream = new Broadcast<IReadOnlyList<DisplayInfo>>();

        // Owning thread only.
        private DimoraExports? exports;
        private Exception? startFailure;
        private MonitorState? bound;
        private bool bindingValid;
        private bool gatesListed;  // the library's gate flags are the bound monitor's own
        private List<DisplayInfo>? displays;
        private bool displaysStale = true;
        private long refreshAt = long.MaxValue;
        private long pollAt;
        private IntPtr window;
        private DdcNative.WndProc? windowProc;
        private DimoraNotifyCallback? foreground;
        private MonitorState? watcher;  // the monitor whose display mode the watcher writes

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
            wake.Set();  // the desktop is looked at while someone reads
            await Post(new DdcOp("displays", _ => Refresh()), token).ConfigureAwait(false);  // the list to compare with
            while (true)
            {
                (bool _, IReadOnlyList<DisplayInfo>? list) = await changes.TryTakeAsync(token).ConfigureAwait(false);
                yield return list!;  // never completed: the desktop always has a next change
            }
        }

        private static long Now => Stopwatch.GetTimestamp();
        private static long Ticks(TimeSpan span) => (long)(span.TotalSeconds * Stopwatch.Frequency);

        // ---- queueing (any thread) ----

        public Task<object?> Post(DdcOp op, CancellationToken token = default)
        {
            var waiter = new DdcWaiter(token, op.Value, op.Run);
            if (token.IsCancellationRequested)
            {
                waiter.Done.SetCanceled();
                return waiter.Done.Task;
            }
            DdcOp queued = op;
            lock (gate)
            {
                if (op.Monitor != null && op.Monitor.Closed && !op.IsClose)
                {
                    waiter.Done.SetException(new ObjectDisposedException(nameof(DdcMonitor), $"The monitor {op.Monitor.Name} is closed"));
                    return waiter.Done.Task;
                }
                DdcOp? joined = op.IsWrite ? Coalesce(op, waiter) : null;
                if (joined != null)
                {
                    queued = joined;
                }
                else
                {
                    op.Waiters.Add(waiter);
                    (op.Monitor?.Queue ?? desktop).AddLast(op);
                }
            }
            if (token.CanBeCanceled) waiter.Registration = token.Register(() => Cancel(queued, waiter));
            wake.Set();
            return waiter.Done.Task;
        }

        // A write joins the last waiting call of its key when that is a write not yet started: the
        // newer value replaces the older, and both callers learn the outcome of the one write.
        private static DdcOp? Coalesce(DdcOp op, DdcWaiter waiter)
        {
            for (LinkedListNode<DdcOp>? node = op.Monitor!.Queue.Last; node != null; node = node.Previous)
            {
                DdcOp waiting = node.Value;
                if (waiting.Key != op.Key) continue;
                if (!waiting.IsWrite || waiting.Started) return null;
                waiting.Value = op.Value;
                waiting.Run = op.Run;
                waiting.Waiters.Add(waiter);
                return waiting;
            }
            return null;
        }

        // A caller cancelled: before the call started it leaves it (the call leaves the queue with
        // its last caller, and a coalesced write falls back to the newest value still wanted);
        // after, it learns the cancellation when the exchange is over.
        private void Cancel(DdcOp op, DdcWaiter waiter)
        {
            lock (gate)
            {
                if (op.Started || !op.Waiters.Remove(waiter)) return;
                if (op.Waiters.Count == 0)
                {
                    (op.Monitor?.Queue ?? desktop).Remove(op);
                }
                else
                {
                    DdcWaiter newest = op.Waiters[op.Waiters.Count - 1];
                    op.Value = newest.Value;
                    op.Run = newest.Run;
                }
            }
            waiter.Done.TrySetCanceled(waiter.Token);
        }

        public MonitorState Add(string device, int physical, DdcMonitorOptions? options)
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

        public bool IsClosed(MonitorState m)
        {
            lock (gate) return m.Closed;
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
                lock (gate) polling = monitors.Count > 0 || displaysChanged != null || displayStream.HasReaders;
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
                DdcOp? op;
                long wait;
                lock (gate) op = Pick(out wait);
                if (op != null)
                {
                    Execute(op);
                    continue;
                }
                BindWatcher();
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
        private DdcOp? Pick(out long wait)
        {
            wait = long.MaxValue;
            long now = Now;
            if (desktop.First != null)
            {
                DdcOp op = desktop.First.Value;
                desktop.RemoveFirst();
                op.Started = true;
                return op;
            }
            for (int i = 0; i < monitors.Count; i++)
            {
                int index = (turn + i) % monitors.Count;
                LinkedList<DdcOp> queue = monitors[index].Queue;
                if (queue.First == null) continue;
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
            lock (gate) op.Monitor!.Queue.AddFirst(op);
        }

        private void Execute(DdcOp op)
        {
            object? result;
            if (op.Tries > 0 && AllCancelled(op))
            {
                Finish(op, null, new OperationCanceledException());  // not tried again for no one
                return;
            }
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
            MonitorState m = op.Monitor!;
            string tries = op.Tries >= Tries ? $" after {Tries} tries" : "";
            if (failed.Mismatch)
                return new DdcException(DdcException.NotVerified,
                    $"{op.What}: the monitor {m.Name} did not report the value written{tries}", m.Device, m.Physical);
            string error = failed.Error == 0 ? "the library refused the call" : $"error 0x{failed.Error:X8}";
            return new DdcException(DdcException.Failed,
                $"{op.What}: the monitor {m.Name} did not answer{tries} (DDC/CI exchange failed, {error})",
                m.Device, m.Physical, failed.Error);
        }

        private bool AllCancelled(DdcOp op)
        {
            lock (gate) return op.Waiters.TrueForAll(w => w.Token.IsCancellationRequested);
        }

        // Each caller learns the outcome, or its cancellation when it cancelled meanwhile. What an
        // open made for callers that all cancelled is closed again.
        private void Finish(DdcOp op, object? result, Exception? error)
        {
            List<DdcWaiter> waiters;
            lock (gate) waiters = new List<DdcWaiter>(op.Waiters);
            if (error == null && waiters.TrueForAll(w => w.Token.IsCancellationRequested)) ReleaseOpened(result);
            foreach (DdcWaiter waiter in waiters)
            {
                waiter.Registration.Dispose();
                if (waiter.Token.IsCancellationRequested) waiter.Done.TrySetCanceled(waiter.Token);
                else if (error != null) waiter.Done.TrySetException(error);
                else waiter.Done.TrySetResult(result);
            }
        }

        private void ReleaseOpened(object? result)
        {
            var opened = result as List<MonitorState> ?? (result is MonitorState one ? new List<MonitorState> { one } : null);
            if (opened == null) return;
            foreach (MonitorState m in opened)
            {
                if (!MarkClosed(m)) continue;
                Close(new DdcOp("close", Close) { Monitor = m, IsClose = true });
            }
        }

        // ---- binding ----

        private List<DisplayInfo> CurrentDisplays()
        {
            if (displaysStale || displays == null) Refresh();
            return displays!;
        }

        // Reads the desktop's displays; raises DisplaysChanged when the set differs from the last one.
        // Each monitor whose presence changed raises Gone or Back, on a thread-pool thread.
        private object Refresh()
        {
            List<DisplayInfo> now = DdcNative.Displays();
            List<DisplayInfo>? before = displays;
            displays = now;
            displaysStale = false;
            if (before != null && !before.SequenceEqual(now))
            {
                bindingValid = false;
                var changed = new List<(DdcMonitor Owner, bool Gone)>();
                lock (gate)
                {
                    foreach (MonitorState m in monitors)
                    {
                        DisplayInfo? display = Find(now, m.Device);
                        bool gone = display == null || m.Physical >= display.PhysicalMonitorCount;
                        if (gone != m.Gone && m.Owner != null) changed.Add((m.Owner, gone));
                        m.Gone = gone;
                    }
                }
                EventHandler<DisplaysChangedEventArgs>? handlers;
                lock (gate) handlers = displaysChanged;
                IReadOnlyList<DisplayInfo> list = now.AsReadOnly();
                displayStream.Publish(list);
                var args = new DisplaysChangedEventArgs(list);
                ThreadPool.QueueUserWorkItem(_ =>
                {
                    foreach (var (owner, gone) in changed) owner.RaiseAvailability(gone);
                    handlers?.Invoke(null, args);
                });
            }
            return now.AsReadOnly();
        }

        private static DisplayInfo? Find(List<DisplayInfo> list, string device) =>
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
                GoneCheck(m, Find(displays!, m.Device));
                throw new DdcException(DdcException.NoMonitor, $"No DDC/CI monitor could be bound as {m.Name}", m.Device, m.Physical);
            }
            bound = m;
            bindingValid = true;
            gatesListed = false;
            if (m.Gone && m.Owner != null) ThreadPool.QueueUserWorkItem(_ => m.Owner.RaiseAvailability(false));
            m.Gone = false;
        }

        private void GoneCheck(MonitorState m, DisplayInfo? display)
        {
            if (display != null && m.Physical < display.PhysicalMonitorCount) return;
            if (bound == m) Release();
            if (!m.Gone && m.Owner != null) ThreadPool.QueueUserWorkItem(_ => m.Owner.RaiseAvailability(true));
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

        public object? Displays(DdcOp op) => Refresh();

        // Opens one monitor, or every monitor of the desktop (device null and all): checks the names
        // against the desktop first, then binds each once to see that it answers the library.
        public object Open(string? device, int? physical, bool all, DdcMonitorOptions? options)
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

        public object? Close(DdcOp op)
        {
            MonitorState m = op.Monitor!;
            if (watcher == m) Unwatch(op);
            if (bound == m) Release();
            lock (gate)
            {
                monitors.Remove(m);
                if (monitors.Count == 0) turn = 0;
            }
            return null;
        }

        private static object? Check(bool ok, int error)
        {
            if (!ok) throw new CallFailed(error);
            return null;
        }

        public object? Get(DdcOp op, DdcSetting s)
        {
            MonitorState m = op.Monitor!;
            if (s.Gated) GateBefore(m, s);
            bool ok;
            int error;
            uint min = 0, cur = 0, max = 0;
            if (s.Get == DdcGetKind.MinCurrentMax)
            {
                var get = exports!.Export<DimoraExports.GetThree>(s.Getter!);
                ok = DimoraExports.Call(() => get(out min, out cur, out max), out error);
            }
            else
            {
                var get = exports!.Export<DimoraExports.GetTwo>(s.Getter!);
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
            var list = exports!.Export<DimoraExports.SetNoValue>("Monitor_Get_VCP_Support_List");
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
        public object? Set(DdcOp op, DdcSetting s)
        {
            MonitorState m = op.Monitor!;
            if (op.Phase == 1) return ReadBack(op, (DdcValue)Get(op, s)!);
            bool ok;
            int error;
            uint v = op.Value;
            if (s.Set == DdcSetKind.NoValue)
            {
                var set = exports!.Export<DimoraExports.SetNoValue>(s.Setter!);
                ok = DimoraExports.Call(() => set(), out error);
            }
            else
            {
                var set = exports!.Export<DimoraExports.SetValue>(s.Setter!);
                ok = DimoraExports.Call(() => set(v), out error);
            }
            Check(ok, error);
            if (m.VerifyWrites && s.Get != DdcGetKind.None) return ReadBackLater(op);
            return null;
        }

        // A verified write's read-back: done when the monitor reports the written value, otherwise a
        // failed try that starts again with the write.
        private static object? ReadBack(DdcOp op, DdcValue value)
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
            var get = exports!.Export<DimoraExports.VcpGet>("Monitor_Get_VCP_code");
            uint cur = 0, max = 0;
            Check(DimoraExports.Call(() => get(code, out cur, out max), out int error), error);
            Remember(op.Monitor!, op.Key!, max);
            return new DdcValue(0, cur, max);
        }

        public object? VcpSet(DdcOp op, byte code)
        {
            MonitorState m = op.Monitor!;
            if (op.Phase == 1) return ReadBack(op, (DdcValue)VcpGet(op, code));
            var set = exports!.Export<DimoraExports.VcpSet>("Monitor_SET_VCP_code");
            uint v = op.Value;
            Check(DimoraExports.Call(() => set(code, v), out int error), error);
            if (m.VerifyWrites) return ReadBackLater(op);
            return null;
        }

        public object Capabilities(DdcOp op)
        {
            MonitorState m = op.Monitor!;
            if (m.Capabilities != null) return m.Capabilities;
            var decode = exports!.Export<Decode>("Monitor_Decode_VCP_String");
            bool od = false, rate = false;
            bool ok = DimoraExports.Call(() => decode(out od, out rate), out int error);
            // Refused with no platform error: the string was read but names no page items.
            if (!ok && error != 0) throw new CallFailed(error);
            m.Capabilities = new DdcCapabilities(od, rate);
            return m.Capabilities;
        }

        public object Serial(DdcOp op)
        {
            var read = exports!.Export<SerialChunk>("Monitor_Get_SN");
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

        // ---- the app list and the foreground watcher (owning thread) ----

        public object? SetAppMode(string exe, int mode, bool keep) => DimoraApi.vemo_set_app_string(exe, mode, keep ? 1 : 0);

        public object? RemoveAppMode(string exe) => DimoraApi.vemo_delete_AppfromList(exe);

        public object? ClearAppModes(DdcOp op)
        {
            DimoraApi.init_AppSync();
            return null;
        }

        // Installs the hook on this thread for the bound monitor (op's, bound by Execute); the
        // library calls the callback here, inside the pump.
        public object? Watch(DdcOp op, int defaultMode)
        {
            MonitorState m = op.Monitor!;
            if (watcher != null && watcher != m)
                throw new InvalidOperationException($"The foreground watcher is on {watcher.Name} already; unwatch it there first");
            if (foreground == null)
            {
                foreground = OnForeground;
                DimoraCallback.Register(text => foreground(text));
            }
            bool installed = DimoraApi.vemo_init_windows_evenet_hook(defaultMode);
            watcher = installed ? m : null;
            return installed;
        }

        public object? Unwatch(DdcOp op)
        {
            if (watcher != op.Monitor) return false;
            watcher = null;
            return DimoraApi.vemo_unhook_windows_event() != 0;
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

        // No other call waits: the watcher's monitor is bound again, for the watcher's writes.
        private void BindWatcher()
        {
            if (watcher == null || (bound == watcher && bindingValid) || watcher.Gone) return;
            try
            {
                Bind(watcher);
            }
            catch (Exception)
            {
                // gone or not answering: the watcher writes nothing until its monitor binds again
            }
        }

        [UnmanagedFunctionPointer(CallingConvention.Cdecl, SetLastError = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        private delegate bool Decode([MarshalAs(UnmanagedType.U1)] out bool overdrive, [MarshalAs(UnmanagedType.U1)] out bool refreshRate);

        [UnmanagedFunctionPointer(CallingConvention.Cdecl, SetLastError = true)]
        private delegate int SerialChunk(out uint current, out uint maximum, int chunk, uint delayMs);
    }
}
