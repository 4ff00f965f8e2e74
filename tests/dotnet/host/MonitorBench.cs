// The three-monitor benchmark of the managed monitor API (not a check: its figures are printed as a
// BENCH line): with the fake's bus time (40 ms per get, 50 ms per set), 20 writes to each of three
// monitors from three threads against 20 writes to one monitor. Each monitor has its own session
// and thread, so three take about the time of one.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Linq;
using System.Threading.Tasks;
using Vemo.Interop.Monitors;

namespace Vemo.Tests
{
    internal static class MonitorBench
    {
        private const int Writes = 20;
        private const uint ReadMs = 40, WriteMs = 50;

        public static void Run() => RunAsync().GetAwaiter().GetResult();

        // Each writer awaits its write before the next (no coalescing): Writes exchanges per monitor.
        private static Task Writer(DdcMonitor m) => Task.Run(async () =>
        {
            for (uint i = 0; i < Writes; i++) await m.SetAsync("brightness", 10 + i);
        });

        private static async Task RunAsync()
        {
            FakeDdc.FakeDdc_Reset();
            FakeDdc.FakeDdc_SetMonitorPerDisplay(1);
            IReadOnlyList<DdcMonitor> all = await DdcMonitor.OpenAllAsync();
            foreach (DdcMonitor m in all) await m.GetAsync("brightness");  // the ranges, before the clock runs
            FakeDdc.FakeDdc_SetReadWriteLatency(ReadMs, WriteMs);
            var clock = Stopwatch.StartNew();
            await Writer(all[0]);
            double one = clock.Elapsed.TotalMilliseconds;
            clock.Restart();
            await Task.WhenAll(all.Take(3).Select(Writer));
            double three = clock.Elapsed.TotalMilliseconds;
            FakeDdc.FakeDdc_SetReadWriteLatency(0, 0);
            Checks.Note($"BENCH dotnet three monitors ({ReadMs} ms get, {WriteMs} ms set): {Writes} writes to each of three monitors " +
                        $"from three threads {three:F0} ms, {Writes} writes to one {one:F0} ms: {three / one:F2}x one monitor " +
                        $"(floor {Writes * WriteMs} ms)");
            foreach (DdcMonitor m in all) await m.DisposeAsync();
        }
    }
}
