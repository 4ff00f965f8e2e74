// The layout library's texts for .NET hosts: events of an instance and an asynchronous stream of
// reports, each read by the zone-code grammar, a drop's report with where the drop put which window.
using System;
using System.Collections.Concurrent;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Threading;
using Vemo.Interop.Monitors;

namespace Vemo.Interop
{
    /// <summary>One text of the layout library, as <see cref="LayoutEvents"/> reports it.</summary>
    public sealed class LayoutReport : EventArgs
    {
        internal LayoutReport(ZoneCode code, DateTime time, LastDrop? drop)
        {
            Code = code;
            Time = time;
            Drop = drop;
        }

        /// <summary>The text, read by the header's grammar.</summary>
        public ZoneCode Code { get; }
        /// <summary>What the text is (<see cref="ZoneCode.Kind"/>).</summary>
        public LayoutTextKind Kind => Code.Kind;
        /// <summary>For the end of a drag ("000"): where the drop that followed put which window; null
        /// when it placed nothing, and for every other text.</summary>
        public LastDrop? Drop { get; }
        /// <summary>When the library sent the text (UTC).</summary>
        public DateTime Time { get; }

        /// <summary>The text, and the drop's window and zone for a drop.</summary>
        public override string ToString() =>
            Drop is LastDrop d ? $"{Code} (window 0x{d.Window.ToInt64():X} into slot {d.Slot} zone {d.Zone})" : Code.ToString();
    }

    /// <summary>Registers the layout library's callback (replacing any other registration, as
    /// <see cref="ZonaraCallback.Register"/> does) and reports its texts as events and as
    /// <see cref="ReadReportsAsync"/>. Events are raised through the
    /// <see cref="SynchronizationContext"/> of the thread that created the object (a WinForms or WPF
    /// UI thread: there), otherwise on a thread-pool thread, one at a time in arrival order. A drag's
    /// end is reported once the drop has placed the window, with <see cref="LayoutReport.Drop"/>:
    /// the report waits for the message loop of the thread that enabled layouts, where the drop
    /// runs. Dispose unregisters the callback and ends the streams.</summary>
    public sealed class LayoutEvents : IDisposable
    {
        private readonly ZonaraCallback registration;
        private readonly SynchronizationContext? context;
        private readonly Broadcast<LayoutReport> reports = new Broadcast<LayoutReport>();
        private readonly ConcurrentQueue<LayoutReport> raising = new ConcurrentQueue<LayoutReport>();
        private int draining;
        private readonly object displayGate = new object();
        private EventHandler<DisplaysChangedEventArgs>? displaysChanged;

        /// <summary>Registers the callback; events go to the current thread's synchronization context, if any.</summary>
        public LayoutEvents()
        {
            context = SynchronizationContext.Current;
            registration = ZonaraCallback.Register(OnText);
        }

        /// <summary>Every text, whatever its kind, before the event of its kind.</summary>
        public event EventHandler<LayoutReport>? MessageReceived;
        /// <summary>A zone code: the cursor of a drag entered another zone or slot.</summary>
        public event EventHandler<LayoutReport>? ZoneChanged;
        /// <summary>"000": a drag ended; <see cref="LayoutReport.Drop"/> says where the window went.</summary>
        public event EventHandler<LayoutReport>? Dropped;
        /// <summary>"HKEY": left Shift + S.</summary>
        public event EventHandler<LayoutReport>? ShortcutPressed;
        /// <summary>"ESC": a key or a mouse button released.</summary>
        public event EventHandler<LayoutReport>? Released;
        /// <summary>"mouseclick": the left button pressed.</summary>
        public event EventHandler<LayoutReport>? MouseClicked;

        /// <summary>The desktop's set of displays changed: the new list, each display with its
        /// <see cref="DisplayInfo.DisplayId"/>, by which a layout host keys its slots (the same
        /// list as <see cref="DdcMonitor.DisplaysChanged"/>, raised like this object's other
        /// events). Once displays have settled, <see cref="ZonaraZones.RestoreWindows"/> puts the
        /// remembered windows back into their zones.</summary>
        public event EventHandler<DisplaysChangedEventArgs>? DisplaysChanged
        {
            add
            {
                lock (displayGate)
                {
                    if (displaysChanged == null) DdcMonitor.DisplaysChanged += OnDisplaysChanged;
                    displaysChanged += value;
                }
            }
            remove
            {
                lock (displayGate)
                {
                    displaysChanged -= value;
                    if (displaysChanged == null) DdcMonitor.DisplaysChanged -= OnDisplaysChanged;
                }
            }
        }

        /// <summary>The same display lists as <see cref="DisplaysChanged"/>, for <c>await foreach</c>,
        /// until the token is cancelled (<see cref="OperationCanceledException"/>).</summary>
        public IAsyncEnumerable<IReadOnlyList<DisplayInfo>> WatchDisplaysAsync(CancellationToken cancellationToken = default) =>
            DdcMonitor.WatchDisplaysAsync(cancellationToken);

        /// <summary>True while this object's callback is the library's registered one.</summary>
        public bool IsRegistered => registration.IsRegistered;

        /// <summary>Every report from the time the enumeration starts, in arrival order, until the
        /// token is cancelled (<see cref="OperationCanceledException"/>) or the object is disposed
        /// (the enumeration ends). A reader that falls more than 1024 reports behind loses the
        /// oldest.</summary>
        public async IAsyncEnumerable<LayoutReport> ReadReportsAsync([EnumeratorCancellation] CancellationToken cancellationToken = default)
        {
            using Broadcast<LayoutReport>.Subscription subscription = reports.Subscribe();
            while (true)
            {
                (bool more, LayoutReport? report) = await subscription.TryTakeAsync(cancellationToken).ConfigureAwait(false);
                if (!more) yield break;
                yield return report!;
            }
        }

        /// <summary>Unregisters the callback (if it is still the registered one) and ends the streams.</summary>
        public void Dispose()
        {
            registration.Dispose();
            reports.Complete();
            lock (displayGate)
            {
                if (displaysChanged != null) DdcMonitor.DisplaysChanged -= OnDisplaysChanged;
                displaysChanged = null;
            }
        }

        private void OnDisplaysChanged(object? sender, DisplaysChangedEventArgs args)
        {
            EventHandler<DisplaysChangedEventArgs>? handlers;
            lock (displayGate) handlers = displaysChanged;
            if (handlers == null) return;
            if (context != null) context.Post(_ => handlers(this, args), null);
            else handlers(this, args);  // already on a thread-pool thread
        }

        private int OnText(string? text)
        {
            ZoneCode code = ZoneCode.Parse(text);
            DateTime time = DateTime.UtcNow;
            // "000" comes just before the drop places the window, on the same thread: the drop is
            // read once that thread is back in its message loop.
            if (code.Kind == LayoutTextKind.DragEnd && AfterDispatch.Post(() => Deliver(new LayoutReport(code, time, ZonaraZones.GetLastDrop()))))
                return 0;
            Deliver(new LayoutReport(code, time, null));
            return 0;
        }

        private void Deliver(LayoutReport report)
        {
            reports.Publish(report);
            if (context != null)
            {
                context.Post(_ => Raise(report), null);
                return;
            }
            raising.Enqueue(report);
            if (Interlocked.CompareExchange(ref draining, 1, 0) == 0) ThreadPool.QueueUserWorkItem(_ => Drain());
        }

        // One thread-pool thread raises the queued reports in order; another starts only after it.
        private void Drain()
        {
            while (true)
            {
                while (raising.TryDequeue(out LayoutReport? report)) Raise(report);
                Volatile.Write(ref draining, 0);
                if (raising.IsEmpty || Interlocked.CompareExchange(ref draining, 1, 0) != 0) return;
            }
        }

        private void Raise(LayoutReport report)
        {
            MessageReceived?.Invoke(this, report);
            EventHandler<LayoutReport>? handler = report.Kind switch
            {
                LayoutTextKind.Zone => ZoneChanged,
                LayoutTextKind.DragEnd => Dropped,
                LayoutTextKind.Shortcut => ShortcutPressed,
                LayoutTextKind.Escape => Released,
                LayoutTextKind.MouseClick => MouseClicked,
                _ => null,
            };
            handler?.Invoke(this, report);
        }
    }

    /// <summary>Runs an action on the calling thread once it is back in its message loop: posted to a
    /// message-only window of that thread (one per thread, made on first use).</summary>
    internal static class AfterDispatch
    {
        private const uint RunMessage = DdcNative.WmApp + 0x51;
        private const string WindowClass = "VemoLayoutAfterDispatch";
        private static readonly IntPtr MessageOnlyParent = new IntPtr(-3);
        private static readonly DdcNative.WndProc Procedure = WindowProc;
        private static readonly ConcurrentDictionary<long, Action> Pending = new ConcurrentDictionary<long, Action>();
        private static readonly object ClassLock = new object();
        private static bool classRegistered;
        private static long nextId;
        [ThreadStatic] private static IntPtr window;

        public static bool Post(Action action)
        {
            if (window == IntPtr.Zero) window = CreateWindow();
            if (window == IntPtr.Zero) return false;
            long id = Interlocked.Increment(ref nextId);
            Pending[id] = action;
            if (PostMessage(window, RunMessage, new IntPtr(id), IntPtr.Zero)) return true;
            Pending.TryRemove(id, out _);
            return false;
        }

        private static IntPtr CreateWindow()
        {
            IntPtr instance = DdcNative.GetModuleHandle(null);
            lock (ClassLock)
            {
                if (!classRegistered)
                {
                    var wc = new DdcNative.WndClassEx
                    {
                        Size = Marshal.SizeOf<DdcNative.WndClassEx>(),
                        WndProc = Marshal.GetFunctionPointerForDelegate(Procedure),
                        Instance = instance,
                        ClassName = WindowClass,
                    };
                    classRegistered = DdcNative.RegisterClassEx(ref wc) != 0;
                }
            }
            return DdcNative.CreateWindowEx(0, WindowClass, WindowClass, 0, 0, 0, 0, 0, MessageOnlyParent, IntPtr.Zero, instance, IntPtr.Zero);
        }

        private static IntPtr WindowProc(IntPtr hwnd, uint message, IntPtr wParam, IntPtr lParam)
        {
            if (message == RunMessage && Pending.TryRemove(wParam.ToInt64(), out Action? action))
            {
                action();
                return IntPtr.Zero;
            }
            return DdcNative.DefWindowProc(hwnd, message, wParam, lParam);
        }

        [DllImport("user32.dll", EntryPoint = "PostMessageW")]
        private static extern bool PostMessage(IntPtr window, uint message, IntPtr wParam, IntPtr lParam);
    }
}
