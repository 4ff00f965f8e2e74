// The package's managed monitor API (Vemo.Interop.Monitors) over the fake dxva2.dll with three
// displays, each with its own physical monitor: wrong input refused before the library is called,
// three sliders at once, per-monitor gates, retries, stale handles, and a display switched off and
// on with xrandr in the middle of use.
using System;
using System.Collections.Concurrent;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Linq;
using System.Runtime.InteropServices;
using System.Threading;
using System.Threading.Tasks;
using Vemo.Interop.Monitors;
using static Vemo.Tests.Checks;
using static Vemo.Tests.CheckHelpers;

namespace Vemo.Tests
{
    internal static class ManagedMonitorChecks
    {
        private const int Brightness = 0x10, Contrast = 0x12;
        private const uint NoAnswer = 0xC0262582;
        private static readonly HashSet<string> BindingCalls = new HashSet<string>
        {
            "GetNumberOfPhysicalMonitorsFromHMONITOR", "GetPhysicalMonitorsFromHMONITOR", "DestroyPhysicalMonitors",
        };

        public static void Run() => RunAsync().GetAwaiter().GetResult();

        private static int Count(List<FakeDdcCall> log, string op, int monitor = -2) =>
            log.Count(c => c.Op == op && (monitor == -2 || c.Monitor == monitor));

        private static async Task RunAsync()
        {
            IReadOnlyList<DisplayInfo> displays = await DdcMonitor.GetDisplaysAsync();
            if (!Check(displays.Count == 3 && displays.All(d => d.PhysicalMonitorCount == 1),
                       "GetDisplaysAsync: three displays with one physical monitor each", string.Join("; ", displays)))
                return;
            FakeDdc.FakeDdc_Reset();
            FakeDdc.FakeDdc_SetMonitorPerDisplay(1);
            await WrongInput(displays);
            IReadOnlyList<DdcMonitor> all = await DdcMonitor.OpenAllAsync();
            string names = string.Join(" ", all.Select(m => m.ToString()));
            if (!Check(all.Count == 3 && Enumerable.Range(0, 3).All(i => all[i].DeviceName == displays[i].DeviceName),
                       "OpenAllAsync opens the monitor of each of the three displays", names))
                return;
            await Sliders(all);
            await CallKinds(all);
            await Gates(all);
            await Retries(all);
            await StaleHandles(all);
            await Broadcasts(all);
            await SwitchedOffAndOn(all);
            await Verification(displays[0].DeviceName);
            foreach (DdcMonitor m in all) await m.DisposeAsync();
            await all[0].DisposeAsync();
            Exception closed = await Fails(() => all[0].GetAsync("brightness"));
            Check(FakeDdc.FakeDdc_LiveHandleCount() == 0 && closed is ObjectDisposedException,
                  "DisposeAsync (twice for one) releases every handle; a call after it fails as disposed",
                  $"live handles {FakeDdc.FakeDdc_LiveHandleCount()}, call after: {closed?.GetType().Name}");
            CheckNoPlantedDxva2();
        }

        // run.sh plants a recording dxva2.dll beside the program for this run: neither the package nor
        // the library may load it.
        private static void CheckNoPlantedDxva2()
        {
            string planted = Path.Combine(AppContext.BaseDirectory, "dxva2.dll");
            List<string> loaded = Process.GetCurrentProcess().Modules.Cast<ProcessModule>()
                .Select(m => m.FileName).Where(f => Path.GetFileName(f).Equals("dxva2.dll", StringComparison.OrdinalIgnoreCase)).ToList();
            bool system = loaded.Count > 0 && loaded.All(f => Path.GetDirectoryName(f).Equals(Environment.SystemDirectory, StringComparison.OrdinalIgnoreCase));
            Check(File.Exists(planted) && !File.Exists(@"C:\planted_dxva2.log") && system,
                  "a dxva2.dll planted beside the program is never loaded; the one in the process is the system directory's",
                  $"planted {File.Exists(planted)}, its log {File.Exists(@"C:\planted_dxva2.log")}, loaded: {string.Join(", ", loaded)}");
        }

        // Each wrong input is named, and nothing of it reaches the library: the fake sees no binding
        // and no DDC/CI call (the display list asks only for physical-monitor counts).
        private static async Task WrongInput(IReadOnlyList<DisplayInfo> displays)
        {
            DdcMonitor first = await DdcMonitor.OpenAsync(displays[0].DeviceName);
            await first.GetAsync("brightness");  // the maximum, 100
            var cases = new (string What, Func<Task> Call, Type Type, string Text)[]
            {
                ("a display that does not exist", () => DdcMonitor.OpenAsync(@"\\.\DISPLAY9"), typeof(ArgumentException),
                 @"no display is named ""\\.\DISPLAY9""; the displays are \\.\DISPLAY1, \\.\DISPLAY2, \\.\DISPLAY3"),
                ("a physical index past the end", () => DdcMonitor.OpenAsync(displays[1].DeviceName, 1), typeof(ArgumentOutOfRangeException),
                 @"physicalIndex: 1 is out of range 0..0 (\\.\DISPLAY2 has 1 physical monitor)"),
                ("an unknown setting", () => first.GetAsync("brightnes"), typeof(ArgumentException),
                 "Unknown setting \"brightnes\"; the settings are brightness, contrast,"),
                ("a value past the maximum", () => first.SetAsync("brightness", 500), typeof(ArgumentOutOfRangeException),
                 "brightness: 500 is out of range 0..100"),
                ("a raw VCP value past 16 bits", () => first.VcpAsync(0xDC, 70000), typeof(ArgumentOutOfRangeException),
                 "VCP 0xDC: 70000 is out of range 0..65535"),
                ("a write of a read-only setting", () => first.SetAsync("sn-number", 1), typeof(ArgumentException),
                 "The setting \"sn-number\" can only be read"),
            };
            foreach (var c in cases)
            {
                FakeDdc.FakeDdc_ClearLog();
                Exception e = await Fails(c.Call);
                List<FakeDdcCall> log = FakeDdc.Log();
                bool quiet = log.All(call => call.Op == "GetNumberOfPhysicalMonitorsFromHMONITOR");
                Check(e != null && e.GetType() == c.Type && e.Message.Contains(c.Text) && quiet,
                      $"wrong input, {c.What}: {c.Type.Name} \"{c.Text}\", nothing sent",
                      $"{e?.GetType().Name}: {e?.Message}; {FakeDdc.Describe(log)}");
            }
            await first.DisposeAsync();
        }

        // Three sliders moved at once, 60 moves in a second on each (and a contrast slider on the
        // first monitor beside its brightness): every monitor lands its last values, the writes are
        // coalesced, and each monitor's session needs no binding between its writes.
        private static async Task Sliders(IReadOnlyList<DdcMonitor> all)
        {
            FakeDdc.FakeDdc_SetReadWriteLatency(40, 50);
            FakeDdc.FakeDdc_ClearLog();
            var writes = new List<Task>();
            var clock = Stopwatch.StartNew();
            for (int step = 0; step < 60; step++)
            {
                for (int k = 0; k < 3; k++)
                    writes.Add(all[k].SetAsync("brightness", step == 59 ? (uint)(60 + 10 * k) : (uint)((step * 7 + 13 * k) % 100)));
                writes.Add(all[0].SetAsync("contrast", step == 59 ? 33u : (uint)(step % 100)));
                long due = (step + 1) * 1000 / 60;
                while (clock.ElapsedMilliseconds < due) Thread.Sleep(1);
            }
            long moved = clock.ElapsedMilliseconds;
            Exception failure = await Fails(() => Task.WhenAll(writes));
            long landed = clock.ElapsedMilliseconds;
            FakeDdc.FakeDdc_SetReadWriteLatency(0, 0);
            List<FakeDdcCall> log = FakeDdc.Log();
            int[] perMonitor = Enumerable.Range(0, 3).Select(k => Count(log, "SetMonitorBrightness", k)).ToArray();
            int contrastWrites = Count(log, "SetMonitorContrast", 0);
            bool values = Enumerable.Range(0, 3).All(k => Register(k, Brightness) == 60 + 10 * k) && Register(0, Contrast) == 33;
            Check(failure == null && values, "three sliders at once: every write completes, each monitor holds its last brightness (and contrast)",
                  $"{failure?.Message}; brightness {Register(0, Brightness)} {Register(1, Brightness)} {Register(2, Brightness)}, contrast {Register(0, Contrast)}");
            Check(perMonitor.All(n => n >= 2 && n < 60) && contrastWrites >= 2 && contrastWrites < 60,
                  "three sliders at once: the writes of each monitor and setting coalesce (fewer than the 60 moves)",
                  $"brightness writes {string.Join("/", perMonitor)}, contrast writes {contrastWrites}");
            // Besides the writes: each session's handles, taken once, and the range the library reads
            // once per monitor and setting before its first write.
            List<FakeDdcCall> other = log.Where(c => !BindingCalls.Contains(c.Op) && c.Op != "SetMonitorBrightness" && c.Op != "SetMonitorContrast").ToList();
            bool rangesOnce = other.All(c => c.Op == "GetMonitorBrightness" || c.Op == "GetMonitorContrast") &&
                              other.GroupBy(c => (c.Op, c.Monitor)).All(g => g.Count() == 1);
            int bindings = log.Count(c => c.Op == "GetPhysicalMonitorsFromHMONITOR");
            Check(rangesOnce && bindings <= 3 && log.Count(c => c.Op == "DestroyPhysicalMonitors") == 0,
                  "the sliders' writes need nothing else: no binding between them, one range read per monitor and setting",
                  $"{bindings} bindings; other calls: {FakeDdc.Describe(other)}");
            Note($"sliders: moves over {moved} ms, last value landed {landed - moved} ms later; brightness writes per monitor {string.Join("/", perMonitor)}, contrast {contrastWrites}");
        }

        // Every kind of call reaches the monitor it was made on, with calls of the three monitors
        // interleaved: a raw VCP code, a paged setting, a setting without value and the serial number.
        private static async Task CallKinds(IReadOnlyList<DdcMonitor> all)
        {
            for (int k = 0; k < 3; k++)
                for (int chunk = 0; chunk <= 5; chunk++) FakeDdc.FakeDdc_SetSerialChunk(k, chunk, (uint)(0x10 * k + chunk), 0xFF);
            var work = new List<Task<string>>();
            for (int k = 0; k < 3; k++)
            {
                DdcMonitor m = all[k];
                uint n = (uint)k;
                work.Add(Task.Run(async () =>
                {
                    await m.VcpAsync(0xDC, 4 + n);
                    await m.SetAsync("gamma", 1 + n);
                    await m.SetAsync("factory-reset");
                    DdcValue vcp = await m.VcpAsync(0xDC);
                    DdcValue gamma = await m.GetAsync("gamma");
                    DdcSerialNumber serial = await m.GetSerialNumberAsync();
                    return $"{vcp.Current} {gamma.Current} {serial}";
                }));
            }
            Exception e = await Fails(() => Task.WhenAll(work));
            string[] expected = Enumerable.Range(0, 3)
                .Select(k => $"{4 + k} {1 + k} " + string.Join("-", Enumerable.Range(0, 6).Select(c => $"{0x10 * k + c:X}.FF"))).ToArray();
            string[] got = work.Select(t => t.Status == TaskStatus.RanToCompletion ? t.Result : t.Exception?.InnerException?.Message).ToArray();
            bool reset = Enumerable.Range(0, 3).All(k => Register(k, 0x04) == 1);
            Check(e == null && got.SequenceEqual(expected) && reset,
                  "VcpAsync, a paged setting, factory-reset and the serial number, interleaved on three monitors, each on its own",
                  $"{e?.Message}; got [{string.Join(" | ", got)}], factory reset written {reset}");
        }

        // Capabilities are read once per monitor, and the gates stay each monitor's own across the
        // rebinds that set the library's flags back.
        private static async Task Gates(IReadOnlyList<DdcMonitor> all)
        {
            FakeDdc.FakeDdc_SetCapabilities("(prot(monitor)vcp(10 12 62 E0(00 02 05)))");
            FakeDdc.FakeDdc_ClearLog();
            DdcCapabilities a = await all[0].GetCapabilitiesAsync();
            DdcCapabilities again = await all[0].GetCapabilitiesAsync();
            DdcCapabilities b = await all[1].GetCapabilitiesAsync();
            Check(!a.Overdrive && a.RefreshRate && ReferenceEquals(a, again) && !b.Overdrive && b.RefreshRate,
                  "GetCapabilitiesAsync: E0(00 02 05) offers refresh rate, not overdrive; the second call answers from the first",
                  $"{a}; {b}");
            Exception refused = await Fails(() => all[0].GetAsync("power-key"));
            DdcValue keyLock = await all[0].GetAsync("key-lock");
            await all[1].GetAsync("brightness");  // another monitor: the library's flags go back to 1
            int before = FakeDdc.FakeDdc_LogCount();
            Exception refusedAgain = await Fails(() => all[0].GetAsync("power-key"));
            List<FakeDdcCall> afterRebind = FakeDdc.Log().Skip(before).ToList();
            Exception otherMonitor = await Fails(() => all[2].GetAsync("key-lock"));
            List<FakeDdcCall> log = FakeDdc.Log();
            bool code(Exception e) => e is DdcException d && d.Code == DdcException.Unsupported;
            Check(code(refused) && code(refusedAgain) && afterRebind.All(c => BindingCalls.Contains(c.Op)) && otherMonitor == null,
                  "a gated setting the capabilities leave out fails ERR_DDC_UNSUPPORTED, after a rebind too, without traffic",
                  $"{refused?.Message}; again {refusedAgain?.Message}; after the rebind {FakeDdc.Describe(afterRebind)}; key-lock elsewhere {otherMonitor?.Message}");
            Check(Count(log, "CapabilitiesRequestAndCapabilitiesReply") == 3,
                  "capabilities exchanges: one per monitor, read once by its session (two for GetCapabilitiesAsync, one for the third monitor's gated read)",
                  $"{Count(log, "CapabilitiesRequestAndCapabilitiesReply")} exchanges, key-lock read {keyLock}");
        }

        private static async Task Retries(IReadOnlyList<DdcMonitor> all)
        {
            DdcMonitor m = all[1];
            FakeDdc.FakeDdc_ClearLog();
            FakeDdc.FakeDdc_FailNext("SetMonitorBrightness", 2);
            Exception e = await Fails(() => m.SetAsync("brightness", 42));
            List<FakeDdcCall> tries = FakeDdc.Log().Where(c => c.Op == "SetMonitorBrightness").ToList();
            bool paused = tries.Count == 3 && tries[1].TimeMs - tries[0].TimeMs >= 49 && tries[2].TimeMs - tries[1].TimeMs >= 49;
            Check(e == null && paused && tries[2].Ok == 1 && Register(1, Brightness) == 42,
                  "two failed tries of a write: the third, 50 ms after the second, succeeds", $"{e?.Message}; {FakeDdc.Describe(tries)}");

            FakeDdc.FakeDdc_ClearLog();
            FakeDdc.FakeDdc_FailNext("GetMonitorBrightness", 3);
            e = await Fails(() => m.GetAsync("brightness"));
            Check(e is DdcException d && d.Code == DdcException.Failed && e.Message.Contains("after 3 tries") &&
                      Count(FakeDdc.Log(), "GetMonitorBrightness") == 3,
                  "three failed tries: DdcException ERR_DDC naming the tries", e?.Message);

            // Not answering for a moment: back after the first failed try (with a bus's read time,
            // so that the check has the tries' time to see it).
            FakeDdc.FakeDdc_ClearLog();
            FakeDdc.FakeDdc_SetReadWriteLatency(40, 50);
            FakeDdc.FakeDdc_SetAnswering(1, 0);
            Task<DdcValue> brief = m.GetAsync("contrast");
            var clock = Stopwatch.StartNew();
            while (Count(FakeDdc.Log(), "GetMonitorContrast") == 0 && clock.ElapsedMilliseconds < 5000) Thread.Sleep(1);
            FakeDdc.FakeDdc_SetAnswering(1, 1);
            e = await Fails(() => brief);
            FakeDdc.FakeDdc_SetReadWriteLatency(0, 0);
            Check(e == null && FakeDdc.Log().Count(c => c.Op == "GetMonitorContrast" && c.Ok == 0 && c.Error == NoAnswer) >= 1,
                  "a monitor that does not answer for a moment: the call is retried and succeeds", e?.Message);

            // Not answering for long: a clear error after the bound; meanwhile the other monitors
            // go on between the tries; then back without reopening.
            FakeDdc.FakeDdc_SetAnswering(1, 0);
            Task<DdcValue> lost = m.GetAsync("contrast");
            Task<DdcValue> other = all[0].GetAsync("brightness");
            Task first = await Task.WhenAny(lost, other);
            e = await Fails(() => lost);
            Check(e is DdcException gone && gone.Code == DdcException.Failed && (uint)gone.Win32Error == NoAnswer &&
                      e.Message.Contains(@"\\.\DISPLAY2") && e.Message.Contains("after 3 tries") && first == other && other.Status == TaskStatus.RanToCompletion,
                  "a monitor silent for long: ERR_DDC with the bus error after 3 tries; another monitor's call meanwhile completes first",
                  $"{e?.GetType().Name}: {e?.Message}; the other call finished first {first == other}");
            FakeDdc.FakeDdc_SetAnswering(1, 1);
            e = await Fails(() => m.SetAsync("contrast", 21));
            Check(e == null && Register(1, Contrast) == 21, "it answers again: the same monitor object works", e?.Message);
        }

        // Handles that went stale under the package (the fake forgets every handle it issued): the
        // call fails with an invalid handle, the monitor is bound again and the call tried once more.
        private static async Task StaleHandles(IReadOnlyList<DdcMonitor> all)
        {
            FakeDdc.FakeDdc_Reset();
            FakeDdc.FakeDdc_SetMonitorPerDisplay(1);
            FakeDdc.FakeDdc_SetRegister(1, Brightness, 64, 100);
            Exception e = await Fails(async () => Check((await all[1].GetAsync("brightness")).Current == 64, "stale handle: the value read after the rebind is the monitor's"));
            List<FakeDdcCall> log = FakeDdc.Log();
            Check(e == null && log.Any(c => c.Op == "GetMonitorBrightness" && c.Error == 6) &&
                      log.Last(c => c.Op == "GetMonitorBrightness").Ok == 1 && FakeDdc.FakeDdc_LiveHandleCount() == 1,
                  "a call with a stale physical-monitor handle: rebound by device name and tried once more",
                  $"{e?.Message}; {FakeDdc.Describe(log)}");
        }

        [DllImport("user32.dll", EntryPoint = "SendMessageW")]
        private static extern IntPtr SendMessage(IntPtr window, uint message, IntPtr wParam, IntPtr lParam);

        // The display and power broadcasts as the package's window receives them: the monitors'
        // sessions keep their handles (the library takes fresh ones when an exchange fails), so
        // the next call is the exchange alone after each.
        private static async Task Broadcasts(IReadOnlyList<DdcMonitor> all)
        {
            IntPtr window = Win32.FindWindow("VemoDdcMonitorOwner", null);
            if (!Check(window != IntPtr.Zero, "the package's thread has its broadcast window")) return;
            var cases = new (string What, uint Message, int WParam, int LParam, bool Rebinds)[]
            {
                ("WM_DISPLAYCHANGE", 0x007E, 32, 1080 << 16 | 1920, true),
                ("WM_POWERBROADCAST PBT_APMRESUMEAUTOMATIC", 0x0218, 0x12, 0, true),
                ("WM_POWERBROADCAST PBT_APMRESUMESUSPEND", 0x0218, 0x07, 0, true),
                ("WM_POWERBROADCAST PBT_APMPOWERSTATUSCHANGE", 0x0218, 0x0A, 0, false),
            };
            foreach (var c in cases)
            {
                await all[1].GetAsync("brightness");
                FakeDdc.FakeDdc_ClearLog();
                SendMessage(window, c.Message, new IntPtr(c.WParam), new IntPtr(c.LParam));
                Exception e = await Fails(() => all[1].GetAsync("brightness"));
                List<FakeDdcCall> log = FakeDdc.Log().Where(call => call.Op != "GetNumberOfPhysicalMonitorsFromHMONITOR").ToList();
                string[] expected = { "GetMonitorBrightness" };
                Check(e == null && log.Select(call => call.Op).SequenceEqual(expected),
                      $"{c.What}: the next call is the exchange alone",
                      $"{e?.Message}; {FakeDdc.Describe(log)}");
            }
        }

        private static async Task SwitchedOffAndOn(IReadOnlyList<DdcMonitor> all)
        {
            if (!Check(Xrandr.Available, "the driver takes xrandr requests (WINE_E2E_XRANDR)")) return;
            var events = new ConcurrentQueue<IReadOnlyList<DisplayInfo>>();
            EventHandler<DisplaysChangedEventArgs> handler = (sender, args) => events.Enqueue(args.Displays);
            DdcMonitor.DisplaysChanged += handler;
            await DdcMonitor.GetDisplaysAsync();
            try
            {
                var clock = Stopwatch.StartNew();
                int rc = Xrandr.Run("--output", "DUMMY2", "--off");
                long switched = clock.ElapsedMilliseconds;
                bool fired = await WaitFor(() => events.Any(list => list.Count == 2), 10000);
                Check(rc == 0 && fired && !all[2].IsAvailable && all[1].IsAvailable,
                      "xrandr switches the third output off: DisplaysChanged fires with two displays, the monitor reads unavailable",
                      $"xrandr exit {rc}; events: {string.Join(" | ", events.Select(l => string.Join(", ", l.Select(d => d.DeviceName))))}");
                Note($"DisplaysChanged came {clock.ElapsedMilliseconds - switched} ms after xrandr returned");
                Exception gone = await Fails(() => all[2].GetAsync("brightness"));
                Exception others = await Fails(() => Task.WhenAll(all[0].SetAsync("brightness", 15), all[1].SetAsync("brightness", 16)));
                Check(gone is MonitorGoneException g && g.Code == DdcException.Gone && !all[2].IsAvailable && others == null &&
                          Register(0, Brightness) == 15 && Register(1, Brightness) == 16,
                      "the switched-off monitor fails MonitorGoneException (ERR_DDC_GONE); the others work on",
                      $"{gone?.GetType().Name}: {gone?.Message}; others: {others?.Message}");

                int before = events.Count;
                rc = Xrandr.Run("--output", "DUMMY2", "--mode", "1920x1080", "--right-of", "DUMMY1");
                fired = await WaitFor(() => events.Skip(before).Any(list => list.Count == 3), 10000);
                Check(rc == 0 && fired, "xrandr switches it on again: DisplaysChanged fires with three displays", $"xrandr exit {rc}");
                Exception back = await Fails(() => all[2].SetAsync("brightness", 77));
                Exception stillThere = await Fails(() => all[0].GetAsync("brightness"));
                Check(back == null && stillThere == null && Register(2, Brightness) == 77 && all[2].IsAvailable,
                      "once it is back the same monitor object works again, with no reopen", $"{back?.Message} {stillThere?.Message}");
            }
            finally
            {
                DdcMonitor.DisplaysChanged -= handler;
            }
        }

        private static async Task Verification(string device)
        {
            await using DdcMonitor m = await DdcMonitor.OpenAsync(device, options: new DdcMonitorOptions { VerifyWrites = true });
            FakeDdc.FakeDdc_ClearLog();
            Exception e = await Fails(() => m.SetAsync("brightness", 61));
            // After the range the library reads before a session's first write: the write, then its read-back.
            List<FakeDdcCall> log = FakeDdc.Log().Where(c => !BindingCalls.Contains(c.Op)).SkipWhile(c => c.Op != "SetMonitorBrightness").ToList();
            Check(e == null && log.Count == 2 && log[0].Op == "SetMonitorBrightness" && log[1].Op == "GetMonitorBrightness" &&
                      log[1].Value == 61 && log[1].TimeMs - log[0].TimeMs >= 49,
                  "VerifyWrites: the write is read back after the monitor's pause", $"{e?.Message}; {FakeDdc.Describe(log)}");
        }
    }
}
