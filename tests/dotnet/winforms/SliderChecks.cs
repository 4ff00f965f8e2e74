// winforms_host.exe monitors: the managed monitor API on a WinForms UI thread. Sliders (TrackBar)
// whose ValueChanged calls SetAsync are moved 60 times a second for one second, on three monitors
// at once and then on one alone, while a probe thread measures how long the UI thread takes to
// serve a posted message. Prints the checks and one BENCH line (writes per monitor, time until the
// last values landed, the UI thread's longest stall).
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Linq;
using System.Threading;
using System.Threading.Tasks;
using System.Windows.Forms;
using Vemo.Interop.Monitors;
using Vemo.Tests;
using static Vemo.Tests.Checks;

internal sealed class SliderForm : Form
{
    private const uint ReadMs = 40, WriteMs = 50;
    private const int Moves = 60;
    private const int Brightness = 0x10;
    private readonly int uiThread = Environment.CurrentManagedThreadId;

    private sealed class Outcome
    {
        public int[] Writes;
        public double LandedMs;
        public double StallMs;
        public double FloorMs;
        public double FloorWorstMs;
    }

    public SliderForm()
    {
        Text = "winforms_host sliders";
        Width = 480;
        Height = 240;
        Shown += async (sender, e) =>
        {
            try
            {
                await RunAsync();
            }
            catch (Exception error)
            {
                Check(false, "the slider checks ran to the end", error.ToString());
            }
            Close();
        };
    }

    private async Task RunAsync()
    {
        IReadOnlyList<DisplayInfo> displays = await DdcMonitor.GetDisplaysAsync();
        Check(Environment.CurrentManagedThreadId == uiThread, "an await of the package resumes on the UI thread");
        if (!Check(displays.Count == 3, "three displays", string.Join("; ", displays))) return;
        FakeDdc.FakeDdc_Reset();
        FakeDdc.FakeDdc_SetMonitorPerDisplay(1);
        IReadOnlyList<DdcMonitor> monitors = await DdcMonitor.OpenAllAsync();
        if (!Check(monitors.Count == 3, "OpenAllAsync on the UI thread opens three monitors")) return;
        // Blocking on a task on the UI thread: the package needs nothing of the UI thread's context.
        Task<DdcValue> blocking = monitors[0].GetAsync("brightness");
        Check(blocking.Wait(10000) && blocking.Result.Maximum == 100, "a blocking Wait on the UI thread for GetAsync does not deadlock");
        FakeDdc.FakeDdc_SetReadWriteLatency(ReadMs, WriteMs);
        Outcome three = await Drive(monitors, new uint[] { 60, 70, 80 });
        Outcome one = await Drive(new[] { monitors[1] }, new uint[] { 55 }, registerOf: 1);
        FakeDdc.FakeDdc_SetReadWriteLatency(0, 0);
        foreach (DdcMonitor m in monitors) await m.DisposeAsync();
        Check(FakeDdc.FakeDdc_LiveHandleCount() == 0, "DisposeAsync on the UI thread releases every monitor");
        Console.WriteLine(
            $"BENCH dotnet sliders ({ReadMs} ms get, {WriteMs} ms set, {Moves} moves/s for 1 s on each): " +
            $"three monitors: writes per monitor {string.Join("/", three.Writes)}, last values landed {three.LandedMs:F0} ms after the last move " +
            $"(serial floor {three.FloorMs:F0}..{three.FloorWorstMs:F0} ms), UI longest stall {three.StallMs:F1} ms; " +
            $"one monitor: writes {one.Writes[0]}, landed {one.LandedMs:F0} ms (floor {one.FloorMs:F0}..{one.FloorWorstMs:F0} ms), UI longest stall {one.StallMs:F1} ms");
    }

    // One slider per monitor, each moved `Moves` times in a second by posted input, the last move
    // to `last[k]`; ValueChanged calls SetAsync and does not wait for it.
    private async Task<Outcome> Drive(IReadOnlyList<DdcMonitor> monitors, uint[] last, int registerOf = 0)
    {
        string what = $"{monitors.Count} slider{(monitors.Count == 1 ? "" : "s")}";
        Controls.Clear();
        var tasks = new List<Task>();
        int pendingOnReturn = 0;
        var bars = new TrackBar[monitors.Count];
        for (int k = 0; k < monitors.Count; k++)
        {
            DdcMonitor monitor = monitors[k];
            var bar = new TrackBar { Minimum = 0, Maximum = 100, Top = 10 + 60 * k, Left = 10, Width = 440 };
            bar.ValueChanged += (sender, e) =>
            {
                Task write = monitor.SetAsync("brightness", (uint)bar.Value);
                if (!write.IsCompleted) pendingOnReturn++;
                tasks.Add(write);
            };
            bars[k] = bar;
            Controls.Add(bar);
        }
        FakeDdc.FakeDdc_ClearLog();

        // The probe: posts a stamped message every 5 ms and keeps the longest wait for the UI thread.
        double longest = 0;
        using var stop = new ManualResetEventSlim();
        var probe = new Thread(() =>
        {
            while (!stop.IsSet)
            {
                long posted = Stopwatch.GetTimestamp();
                BeginInvoke(() =>
                {
                    double waited = (Stopwatch.GetTimestamp() - posted) * 1000.0 / Stopwatch.Frequency;
                    if (waited > longest) longest = waited;
                });
                Thread.Sleep(5);
            }
        }) { IsBackground = true };
        probe.Start();

        // The user: 60 moves a second on every slider, posted like input.
        var clock = Stopwatch.StartNew();
        var moved = new TaskCompletionSource<double>();
        var user = new Thread(() =>
        {
            for (int step = 0; step < Moves; step++)
            {
                int s = step;
                BeginInvoke(() =>
                {
                    for (int k = 0; k < bars.Length; k++)
                        bars[k].Value = s == Moves - 1 ? (int)last[k] : (s * 7 + 13 * k + (s % 2) * 50) % 100;
                    if (s == Moves - 1) moved.SetResult(clock.Elapsed.TotalMilliseconds);
                });
                long due = (step + 1) * 1000L / Moves;
                while (clock.ElapsedMilliseconds < due) Thread.Sleep(1);
            }
        }) { IsBackground = true };
        user.Start();
        double lastMove = await moved.Task;
        Exception failure = null;
        try
        {
            await Task.WhenAll(tasks);
        }
        catch (Exception e)
        {
            failure = e;
        }
        double landed = clock.Elapsed.TotalMilliseconds - lastMove;
        bool onUi = Environment.CurrentManagedThreadId == uiThread;
        stop.Set();
        probe.Join();
        user.Join();
        await Task.Delay(20);  // the probe's last messages

        List<FakeDdcCall> log = FakeDdc.Log();
        int[] writes = Enumerable.Range(0, monitors.Count)
            .Select(k => log.Count(c => c.Op == "SetMonitorBrightness" && c.Monitor == (monitors.Count == 1 ? registerOf : k))).ToArray();
        bool values = Enumerable.Range(0, monitors.Count).All(k =>
        {
            FakeDdc.FakeDdc_GetRegister(monitors.Count == 1 ? registerOf : k, Brightness, out uint current, out _);
            return current == last[k];
        });
        Check(failure == null && values && onUi, $"{what} on the UI thread: every SetAsync completes, each monitor holds its slider's last value",
              $"{failure?.Message}; on the UI thread after the await {onUi}");
        Check(writes.All(n => n >= 2 && n < Moves) && pendingOnReturn > 0,
              $"{what}: ValueChanged's SetAsync returns before the write lands, and the writes coalesce",
              $"writes {string.Join("/", writes)}, {pendingOnReturn} of {tasks.Count} still pending on return");
        Note($"{what}: writes {string.Join("/", writes)}, last values landed {landed:F0} ms after the last move, UI thread's longest stall {longest:F1} ms");
        return new Outcome
        {
            Writes = writes,
            LandedMs = landed,
            StallMs = longest,
            FloorMs = monitors.Count * WriteMs,
            FloorWorstMs = (monitors.Count + 1) * WriteMs,
        };
    }
}
