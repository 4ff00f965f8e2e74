// drag_child.exe (tests/wine/drag_child.cpp), the second process that plays the user: real drags
// of its window through Wine's move/size loop, keys and clicks with SendInput. After a script it
// raises EVENT_SYSTEM_DRAGDROPEND, which the host's own hook sees after every earlier event. The
// thread that enabled layouts and installed hooks pumps messages while it waits.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Threading;

namespace Vemo.Tests
{
    internal static class Pump
    {
        private const long PollMs = 10;

        /// <summary>Handles every message of this thread's queue.</summary>
        public static void Once()
        {
            while (Win32.PeekMessage(out Msg msg, IntPtr.Zero, 0, 0, Win32.PmRemove))
            {
                Win32.TranslateMessage(ref msg);
                Win32.DispatchMessage(ref msg);
            }
        }

        /// <summary>Pumps until <paramref name="done"/> holds or the wait handle is set (when
        /// given and done is null); false after <paramref name="timeoutMs"/>.</summary>
        public static bool Until(WaitHandle handle, int timeoutMs, Func<bool> done)
        {
            var clock = Stopwatch.StartNew();
            IntPtr[] handles = handle != null ? new[] { handle.SafeWaitHandle.DangerousGetHandle() } : new IntPtr[0];
            for (;;)
            {
                Once();
                if (done != null && done()) return true;
                long spent = clock.ElapsedMilliseconds;
                if (spent >= timeoutMs) return false;
                // A condition set by another thread wakes no one: look again every few ms.
                long wait = done != null ? Math.Min(timeoutMs - spent, PollMs) : timeoutMs - spent;
                uint woke = Win32.MsgWaitForMultipleObjects((uint)handles.Length, handles, false,
                                                            (uint)wait, Win32.QsAllInput);
                if (handles.Length == 1 && woke == Win32.WaitObject0 && done == null) return true;
            }
        }
    }

    /// <summary>The host's hook for the child's marker event, for the life of a group.</summary>
    internal sealed class MarkHook : IDisposable
    {
        private static int marks;
        private static readonly WinEventProc Proc = (hook, type, window, obj, child, thread, time) =>
            Interlocked.Increment(ref marks);
        private IntPtr hook;

        public MarkHook()
        {
            hook = Win32.SetWinEventHook(Win32.EventSystemDragDropEnd, Win32.EventSystemDragDropEnd,
                                         IntPtr.Zero, Proc, 0, 0, Win32.WinEventOutOfContext);
            Checks.Check(hook != IntPtr.Zero, "the host's marker hook is installed");
        }

        public bool Ok => hook != IntPtr.Zero;
        public static int Marks => Volatile.Read(ref marks);

        public void Dispose()
        {
            if (hook != IntPtr.Zero) Win32.UnhookWinEvent(hook);
            hook = IntPtr.Zero;
        }
    }

    internal sealed class DragChild : IDisposable
    {
        private const string ChildFile = "drag_child.exe";
        private const string ChildClass = "drag_child_window";  // as in drag_child.cpp
        private const int ReadyMs = 15000, ScriptMs = 30000, MarkMs = 5000, ExitMs = 5000;
        private static int serial;

        private EventWaitHandle ready, go, done, stop;
        private Process process;
        private int marksAtGo;

        public IntPtr Window { get; private set; }

        /// <summary>A real drag: press on the caption, the cursor through the points, release.</summary>
        public static List<string> DragScript(params (int X, int Y)[] path)
        {
            var script = new List<string> { "caption" };
            foreach (var p in path) script.Add($"to:{p.X},{p.Y}");
            script.AddRange(new[] { "up", "waitexit", "mark" });
            return script;
        }

        public bool Start(int stepMs, IEnumerable<string> script)
        {
            string tag = $"{Environment.ProcessId}_{Interlocked.Increment(ref serial)}";
            string[] names = { "drag_ready_" + tag, "drag_go_" + tag, "drag_done_" + tag, "drag_stop_" + tag };
            ready = new EventWaitHandle(false, EventResetMode.ManualReset, names[0]);
            go = new EventWaitHandle(false, EventResetMode.AutoReset, names[1]);
            done = new EventWaitHandle(false, EventResetMode.AutoReset, names[2]);
            stop = new EventWaitHandle(false, EventResetMode.ManualReset, names[3]);
            string exe = Path.Combine(AppContext.BaseDirectory, ChildFile);
            var arguments = new List<string> { tag };
            arguments.AddRange(names);
            arguments.Add(stepMs.ToString());
            arguments.AddRange(script);
            try
            {
                process = Process.Start(new ProcessStartInfo(exe, string.Join(" ", arguments)) { UseShellExecute = false });
            }
            catch (Exception e)
            {
                return Checks.Check(false, "start drag_child.exe", e.Message);
            }
            if (!ready.WaitOne(ReadyMs))
                return Checks.Check(false, "start drag_child.exe", "its window did not come up");
            Window = Win32.FindWindow(ChildClass, "drag " + tag);
            return Window != IntPtr.Zero || Checks.Check(false, "find the child's window", "FindWindowW: none");
        }

        /// <summary>Runs the script once; pumps until the child is done and its marker arrived.</summary>
        public bool Run(string what)
        {
            Go();
            return Finish(what);
        }

        /// <summary>Starts the script and returns at once.</summary>
        public void Go()
        {
            marksAtGo = MarkHook.Marks;
            go.Set();
        }

        /// <summary>Pumps until the child is done with the script started by Go and its marker arrived.</summary>
        public bool Finish(string what)
        {
            if (!Pump.Until(done, ScriptMs, null))
                return Checks.Check(false, what + ": the child ran its script", "no done signal");
            if (!Pump.Until(null, MarkMs, () => MarkHook.Marks > marksAtGo))
                return Checks.Check(false, what + ": the child's marker event arrived", "none within 5 s");
            return true;
        }

        public void Dispose()
        {
            if (process != null)
            {
                stop.Set();
                if (!process.WaitForExit(ExitMs))
                {
                    Checks.Note("drag_child.exe did not end within 5 s of its stop signal: killed");
                    process.Kill();
                }
                process.Dispose();
                process = null;
            }
            foreach (var h in new WaitHandle[] { ready, go, done, stop }) h?.Dispose();
            ready = go = done = stop = null;
        }
    }
}
