// The managed monitor API as a .NET host uses it, over the fake dxva2.dll on three displays:
// cancellation (before a call starts, in flight, between tries, of a coalesced write), the confirmed
// power-mode write, the foreground watcher with its per-application modes, and the instance events
// and the asynchronous stream of display changes across an xrandr switch.
using System;
using System.Collections.Concurrent;
using System.Collections.Generic;
using System.Diagnostics;
using System.Linq;
using System.Threading;
using System.Threading.Tasks;
using Vemo.Interop.Monitors;
using static Vemo.Tests.Checks;
using static Vemo.Tests.CheckHelpers;

namespace Vemo.Tests
{
    internal static class MonitorConventionChecks
    {
        private const int Brightness = 0x10, Contrast = 0x12, DisplayMode = 0xE2, PowerMode = 0xD6;
        private const int InFlightMs = 50;  // into a 200 ms write: the call has started, not ended

        public static void Run() => RunAsync().GetAwaiter().GetResult();

        private static List<FakeDdcCall> Traffic() =>
            FakeDdc.Log().Where(c => !c.Op.Contains("PhysicalMonitor")).ToList();

        private static async Task RunAsync()
        {
            FakeDdc.FakeDdc_Reset();
            FakeDdc.FakeDdc_SetMonitorPerDisplay(1);
            IReadOnlyList<DdcMonitor> all = await DdcMonitor.OpenAllAsync();
            if (!Check(all.Count == 3, "OpenAllAsync opens three monitors", string.Join(" ", all))) return;
            await Cancellation(all);
            await PowerModeNeedsAllowing(all[0]);
            await Watcher(all);
            await StreamAndInstanceEvents(all);
            foreach (DdcMonitor m in all) await m.DisposeAsync();
            Check(FakeDdc.FakeDdc_LiveHandleCount() == 0, "every handle released after the convention checks",
                  $"live handles {FakeDdc.FakeDdc_LiveHandleCount()}");
        }

        // Cancelled before it starts: nothing sent. In flight: the exchange completes (with the
        // library's tries), then the call reports the cancellation. A coalesced write whose newest
        // value is cancelled sends the value still wanted.
        private static async Task Cancellation(IReadOnlyList<DdcMonitor> all)
        {
            DdcMonitor m = all[0];
            await m.GetAsync("brightness");
            await m.GetAsync("contrast");

            FakeDdc.FakeDdc_ClearLog();
            using (var cancelled = new CancellationTokenSource())
            {
                cancelled.Cancel();
                Exception e = await Fails(() => m.SetAsync("brightness", 11, cancelled.Token));
                Exception open = await Fails(() => DdcMonitor.OpenAsync(all[1].DeviceName, cancellationToken: cancelled.Token));
                Check(e is OperationCanceledException && open is OperationCanceledException && Traffic().Count == 0,
                      "a token cancelled before the call: OperationCanceledException, nothing sent",
                      $"{e?.GetType().Name}, open {open?.GetType().Name}; {FakeDdc.Describe(Traffic())}");
            }

            // The fake logs a call when its bus time is over: a write of 200 ms is in flight 50 ms
            // after it was made.
            FakeDdc.FakeDdc_SetReadWriteLatency(40, 200);
            FakeDdc.FakeDdc_ClearLog();
            using (var page = new CancellationTokenSource())
            {
                Task inFlight = m.SetAsync("brightness", 21, page.Token);
                Task queued = m.SetAsync("contrast", 22, page.Token);
                Thread.Sleep(InFlightMs);
                page.Cancel();
                Exception first = await Fails(() => inFlight);
                Exception second = await Fails(() => queued);
                await Task.Delay(150);  // a contrast write, had it been sent, would be in the log by now
                List<FakeDdcCall> log = Traffic();
                Check(first is OperationCanceledException && Register(0, Brightness) == 21,
                      "cancelled in flight: the write completes on the monitor, then the call reports the cancellation",
                      $"{first?.GetType().Name}, brightness {Register(0, Brightness)}");
                Check(second is OperationCanceledException && !log.Any(c => c.Op == "SetMonitorContrast") && Register(0, Contrast) != 22,
                      "cancelled while queued behind it: OperationCanceledException, never sent", FakeDdc.Describe(log));
            }

            // Coalescing: 31 in flight, 32 and 33 wait as one write; 33's caller cancels, so 32 is sent.
            FakeDdc.FakeDdc_ClearLog();
            using (var newest = new CancellationTokenSource())
            {
                Task a = m.SetAsync("brightness", 31);
                Thread.Sleep(InFlightMs);
                Task b = m.SetAsync("brightness", 32);
                Task c = m.SetAsync("brightness", 33, newest.Token);
                newest.Cancel();
                Exception e = await Fails(() => Task.WhenAll(a, b));
                Exception cancelledWrite = await Fails(() => c);
                uint[] sent = Traffic().Where(x => x.Op == "SetMonitorBrightness").Select(x => x.Value).ToArray();
                Check(e == null && cancelledWrite is OperationCanceledException && sent.SequenceEqual(new uint[] { 31, 32 }) && Register(0, Brightness) == 32,
                      "a coalesced write whose newest caller cancels sends the value still wanted",
                      $"{e?.Message}; cancelled {cancelledWrite?.GetType().Name}; sent {string.Join(",", sent)}");
            }
            FakeDdc.FakeDdc_SetReadWriteLatency(0, 0);

            // A monitor that does not answer, cancelled after the first try: the library's call runs
            // its three tries, then the cancellation is reported and nothing more is sent.
            FakeDdc.FakeDdc_ClearLog();
            FakeDdc.FakeDdc_FailNext("GetMonitorContrast", 3);
            using (var give = new CancellationTokenSource())
            {
                Task<DdcValue> read = m.GetAsync("contrast", give.Token);
                var clock = Stopwatch.StartNew();
                while (!FakeDdc.Log().Any(c => c.Op == "GetMonitorContrast") && clock.ElapsedMilliseconds < 5000) Thread.Sleep(1);
                give.Cancel();  // within the library's pause after the failed try
                Exception e = await Fails(() => read);
                await Task.Delay(150);
                int tries = FakeDdc.Log().Count(c => c.Op == "GetMonitorContrast");
                Check(e is OperationCanceledException && tries == 3, "cancelled during the library's tries: they complete, then the cancellation, nothing more",
                      $"{e?.GetType().Name}, {tries} tries");
            }
            FakeDdc.FakeDdc_FailNext("GetMonitorContrast", 0);
            Exception after = await Fails(() => m.GetAsync("contrast"));
            Check(after == null, "the monitor works on after the cancellations", after?.Message);
        }

        private static async Task PowerModeNeedsAllowing(DdcMonitor m)
        {
            var cases = new (string What, Func<Task> Call, bool Refused, uint Written)[]
            {
                ("power-mode 4 (off) without AllowPowerOff", () => m.SetAsync("power-mode", 4), true, 0),
                ("power-mode 2 (standby) with AllowPowerOff = false", () => m.SetAsync("power-mode", 2, new DdcWriteOptions()), true, 0),
                ("VCP 0xD6 = 5 without AllowPowerOff", () => m.VcpAsync(0xD6, 5), true, 0),
                ("power-mode 1 (on) without AllowPowerOff", () => m.SetAsync("power-mode", 1), false, 1),
                ("power-mode 4 with AllowPowerOff", () => m.SetAsync("power-mode", 4, new DdcWriteOptions { AllowPowerOff = true }), false, 4),
                ("VCP 0xD6 = 2 with AllowPowerOff", () => m.VcpAsync(0xD6, 2, new DdcWriteOptions { AllowPowerOff = true }), false, 2),
            };
            foreach (var c in cases)
            {
                FakeDdc.FakeDdc_SetRegister(0, PowerMode, 0, 5);
                FakeDdc.FakeDdc_ClearLog();
                Exception e = await Fails(c.Call);
                List<FakeDdcCall> log = Traffic();
                bool ok = c.Refused
                    ? e is ArgumentException && e.Message.Contains("AllowPowerOff = true") && log.Count == 0
                    : e == null && Register(0, PowerMode) == c.Written;
                Check(ok, $"{c.What}: {(c.Refused ? "ArgumentException naming AllowPowerOff, nothing sent" : $"written ({c.Written})")}",
                      $"{e?.GetType().Name}: {e?.Message}; 0xD6 = {Register(0, PowerMode)}; {FakeDdc.Describe(log)}");
            }
        }

        // Foreground_Child.exe coming to the foreground (another process: the library skips the host's
        // own windows; the child raises the event, which Wine does not) writes its listed mode to the
        // watched monitor only, also after calls to other monitors.
        private static async Task Watcher(IReadOnlyList<DdcMonitor> all)
        {
            DdcMonitor watched = all[1];
            var seen = new ConcurrentQueue<string>();
            EventHandler<ForegroundEventArgs> handler = (sender, e) => seen.Enqueue($"{((DdcMonitor)sender).DeviceName} {e.FileName}");
            watched.ForegroundChanged += handler;
            try
            {
                await watched.ClearAppModesAsync();
                bool appended = await watched.SetAppModeAsync("FOREGROUND_CHILD.exe", 7);
                bool again = await watched.SetAppModeAsync("foreground_child.exe", 6, keepMode: true);
                Check(!appended && again, "SetAppModeAsync: appended first (false), then found in other letter case (true)");
                Exception twice = null;
                if (!Check(await watched.WatchForegroundAsync(3), "WatchForegroundAsync installs the watcher")) return;
                twice = await Fails(() => all[0].WatchForegroundAsync());
                Check(twice is InvalidOperationException, "a second monitor cannot watch while one does", twice?.Message);
                foreach (int k in new[] { 0, 1, 2 }) FakeDdc.FakeDdc_SetRegister(k, DisplayMode, 0, 10);
                await all[0].GetAsync("brightness");  // binds another monitor: the watcher binds its own again
                await all[2].GetAsync("brightness");
                using (var child = new ForegroundChild())
                {
                    if (!child.Start()) return;
                    var clock = Stopwatch.StartNew();
                    while ((Register(1, DisplayMode) != 7 || seen.IsEmpty) && clock.ElapsedMilliseconds < 10000) await Task.Delay(20);
                    Check(Register(1, DisplayMode) == 7 && Register(0, DisplayMode) == 0 && Register(2, DisplayMode) == 0,
                          "a listed application in the foreground: its mode (7) is written to the watched monitor only",
                          $"0xE2: {Register(0, DisplayMode)} / {Register(1, DisplayMode)} / {Register(2, DisplayMode)}");
                    Check(seen.Any(s => s == $"{watched.DeviceName} Foreground_Child.exe"),
                          "ForegroundChanged on the watched monitor names the application as its path spells it", string.Join("; ", seen));
                }
                bool otherCase = await watched.RemoveAppModeAsync("foreground_child.exe");
                Check(!otherCase && await watched.RemoveAppModeAsync("FOREGROUND_CHILD.exe") && !await watched.RemoveAppModeAsync("FOREGROUND_CHILD.exe"),
                      "RemoveAppModeAsync: exact letter case only, once");
                Check(await watched.UnwatchForegroundAsync() && !await watched.UnwatchForegroundAsync(),
                      "UnwatchForegroundAsync removes the watcher; a second time is false");
            }
            finally
            {
                watched.ForegroundChanged -= handler;
            }
        }

        // await foreach over the display changes while xrandr switches the third output off and on;
        // the monitor behind it raises Gone and Back; cancelling the token ends the enumeration.
        private static async Task StreamAndInstanceEvents(IReadOnlyList<DdcMonitor> all)
        {
            if (!Xrandr.Available) return;
            var events = new ConcurrentQueue<string>();
            foreach (DdcMonitor m in all)
            {
                m.Gone += (sender, e) => events.Enqueue($"gone {((DdcMonitor)sender).DeviceName}");
                m.Back += (sender, e) => events.Enqueue($"back {((DdcMonitor)sender).DeviceName}");
            }
            var counts = new ConcurrentQueue<int>();
            using var stop = new CancellationTokenSource(TimeSpan.FromSeconds(30));
            async Task<Exception> Read()
            {
                try
                {
                    await foreach (IReadOnlyList<DisplayInfo> displays in DdcMonitor.WatchDisplaysAsync(stop.Token))
                        counts.Enqueue(displays.Count);
                    return null;
                }
                catch (Exception e)
                {
                    return e;
                }
            }
            Task<Exception> reader = Read();
            await DdcMonitor.GetDisplaysAsync();  // the stream's first list is read by now
            int off = Xrandr.Run("--output", "DUMMY2", "--off");
            bool sawTwo = await WaitFor(() => counts.Contains(2) && events.Contains($"gone {all[2].DeviceName}"), 10000);
            int on = Xrandr.Run("--output", "DUMMY2", "--mode", "1920x1080", "--right-of", "DUMMY1");
            bool sawThree = await WaitFor(() => counts.Contains(3), 10000);
            await all[2].GetAsync("brightness");
            bool back = await WaitFor(() => events.Contains($"back {all[2].DeviceName}"), 5000);
            stop.Cancel();
            Exception ended = await reader;
            Check(off == 0 && on == 0 && sawTwo && sawThree, "await foreach WatchDisplaysAsync: a list of two displays, then of three",
                  $"xrandr {off}/{on}; counts {string.Join(",", counts)}");
            Check(back && events.Count(e => e.StartsWith("gone")) == 1 && events.All(e => e.EndsWith(all[2].DeviceName)),
                  "the switched monitor raises Gone, then Back; the others raise nothing", string.Join("; ", events));
            Check(ended is OperationCanceledException, "cancelling the token ends the enumeration with OperationCanceledException",
                  ended?.GetType().Name ?? "it ended without");
        }
    }
}

namespace Vemo.Tests
{
    /// <summary>Foreground_Child.exe (tests/wine/foreground_child.cpp): its window comes to the
    /// foreground and it raises EVENT_SYSTEM_FOREGROUND; it ends on Dispose.</summary>
    internal sealed class ForegroundChild : IDisposable
    {
        private EventWaitHandle ready, stop;
        private System.Diagnostics.Process process;

        public bool Start()
        {
            string tag = $"{Environment.ProcessId}_{Environment.TickCount}";
            ready = new EventWaitHandle(false, EventResetMode.ManualReset, "foreground_ready_" + tag);
            stop = new EventWaitHandle(false, EventResetMode.ManualReset, "foreground_stop_" + tag);
            string exe = System.IO.Path.Combine(AppContext.BaseDirectory, "Foreground_Child.exe");
            try
            {
                process = System.Diagnostics.Process.Start(new System.Diagnostics.ProcessStartInfo(
                    exe, $"3 foreground_ready_{tag} foreground_stop_{tag}") { UseShellExecute = false });
            }
            catch (Exception e)
            {
                return Checks.Check(false, "start Foreground_Child.exe", e.Message);
            }
            return ready.WaitOne(15000) || Checks.Check(false, "Foreground_Child.exe raised its event", "not within 15 s");
        }

        public void Dispose()
        {
            stop?.Set();
            if (process != null && !process.WaitForExit(5000)) process.Kill();
            process?.Dispose();
            ready?.Dispose();
            stop?.Dispose();
        }
    }
}
