// winforms_host.exe: Zonara_API in a WinForms program. The form's UI thread enables layouts and
// tears down; the callback marshals to it with BeginInvoke during a real drag. Then a callback that
// uses Invoke while the UI thread is inside teardown: teardown does not serve the posted Invoke
// message, waits for the tracker for its bounded time, returns, and the callback finishes once the
// UI thread pumps again.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Threading;
using System.Windows.Forms;
using Vemo.Interop;
using Vemo.Tests;
using static Vemo.Tests.Checks;

internal sealed class HostForm : Form
{
    private const int CallbackFinishMs = 10000;
    // The library waits 2 s for a callback that does not return; allow for a slow machine.
    private const int TeardownBoundMs = 5000;
    private readonly int uiThread = Environment.CurrentManagedThreadId;

    public HostForm()
    {
        Text = "winforms_host";
        Shown += (sender, e) =>
        {
            RunChecks();
            BeginInvoke(Close);
        };
    }

    private void RunChecks()
    {
        Check(IsHandleCreated, "the form is shown");
        CheckEq(ZonaraApi.init_Zonara(0, @"\\.\DISPLAY1"), 1, "init_Zonara(0, DISPLAY1)");
        using var marks = new MarkHook();
        if (!marks.Ok) return;
        var clock = Stopwatch.StartNew();
        DragWithBeginInvoke();
        Note($"the BeginInvoke drag took {clock.ElapsedMilliseconds} ms");
        clock.Restart();
        InvokeDuringTeardown();
        Note($"the Invoke scenario took {clock.ElapsedMilliseconds} ms (the child ended)");
    }

    private static List<string> QuadrantDrag() =>
        DragChild.DragScript((500, 300), (520, 320), (700, 800), (720, 820), (1400, 800), (1420, 820),
                             (1400, 300), (1420, 320));

    private void DragWithBeginInvoke()
    {
        const string what = "BeginInvoke callback";
        var received = new List<string>();  // touched on the UI thread only
        bool allOnUiThread = true;
        using var child = new DragChild();
        if (!child.Start(150, QuadrantDrag())) return;
        using ZonaraCallback registration = ZonaraCallback.Register(text =>
        {
            BeginInvoke(() =>
            {
                allOnUiThread &= Environment.CurrentManagedThreadId == uiThread;
                received.Add(text);
            });
            return 0;
        });
        if (!Check(ZonaraApi.vemo_init_zonara_setting(0, 8) == 1, what + ": layouts enabled on the UI thread")) return;
        if (child.Run(what))
        {
            Pump.Until(null, 2000, () => received.Contains("000"));
            string got = string.Join(" ", received);
            Check(got == "081 082 084 083 000" && allOnUiThread,
                  what + ": the UI thread gets the zone codes, 000 last", $"got \"{got}\", all on the UI thread {allOnUiThread}");
            Rect placed = Win32.WindowRect(child.Window);
            Check(placed.Is(960, 0, 1920, 540), what + ": dropped into the top-right quadrant", $"window at {placed}");
        }
        Check(ZonaraApi.vemo_unhook_Zonara_event() != 0, what + ": teardown on the UI thread returns nonzero");
    }

    private void InvokeDuringTeardown()
    {
        const string what = "Invoke callback during teardown";
        using var entered = new ManualResetEventSlim();
        using var proceed = new ManualResetEventSlim();
        var clock = Stopwatch.StartNew();
        long finishedAtMs = -1;
        string invoked = null;
        using var child = new DragChild();
        if (!child.Start(150, QuadrantDrag())) return;
        using ZonaraCallback registration = ZonaraCallback.Register(text =>
        {
            if (text == "000" || Environment.CurrentManagedThreadId == uiThread || entered.IsSet) return 0;
            entered.Set();
            proceed.Wait();
            Invoke(() => invoked = text);  // waits for the UI thread
            Interlocked.Exchange(ref finishedAtMs, clock.ElapsedMilliseconds);
            return 0;
        });
        if (!Check(ZonaraApi.vemo_init_zonara_setting(0, 8) == 1, what + ": layouts enabled")) return;
        child.Go();
        if (!Check(Pump.Until(null, 20000, () => entered.IsSet), what + ": the tracker entered the callback"))
            return;
        // From here the UI thread does not pump until teardown returns.
        proceed.Set();
        long start = clock.ElapsedMilliseconds;
        int result = ZonaraApi.vemo_unhook_Zonara_event();
        long teardownMs = clock.ElapsedMilliseconds - start;
        Check(result != 0 && teardownMs < TeardownBoundMs,
              what + ": teardown returns within the library's bounded wait", $"result {result}, {teardownMs} ms");
        Note($"teardown with a callback waiting in Invoke took {teardownMs} ms");
        bool finished = Pump.Until(null, CallbackFinishMs, () => Interlocked.Read(ref finishedAtMs) >= 0);
        long after = Interlocked.Read(ref finishedAtMs) - start - teardownMs;
        Check(finished && invoked != null, what + ": the callback finishes once the UI thread pumps again",
              $"finished {finished}, invoked \"{invoked}\"");
        if (finished) Note($"the Invoke completed {after} ms after teardown returned");
        child.Finish(what);
    }
}

internal static class Program
{
    // winforms_host.exe: the layout checks; winforms_host.exe monitors: the sliders (SliderChecks.cs).
    [STAThread]
    private static int Main(string[] args)
    {
        Console.WriteLine($".NET {Environment.Version} {System.Runtime.InteropServices.RuntimeInformation.ProcessArchitecture} WinForms on {Environment.OSVersion}");
        var clock = Stopwatch.StartNew();
        Application.Run(args.Length > 0 && args[0] == "monitors" ? new SliderForm() : new HostForm());
        Note($"the form ran {clock.ElapsedMilliseconds} ms");
        return Summary();
    }
}
