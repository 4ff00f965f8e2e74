// The behaviour table of monitor sessions (tests/data/monitor_sessions.json, copied beside the
// program) through the managed monitor API on the fake dxva2.dll: each case a fresh fake monitor
// behind \\.\DISPLAY1 and a DdcMonitor on it, each step the API's call and the status its
// exception stands for, with the readings, texts and the DDC/CI exchanges the step made.
using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Text.Json;
using System.Threading.Tasks;
using Vemo.Interop.Monitors;
using static Vemo.Tests.Checks;

namespace Vemo.Tests
{
    internal static class SessionTableChecks
    {
        private const string Display = @"\\.\DISPLAY1";
        private static readonly HashSet<string> ExchangeCalls = new HashSet<string>
        {
            "SetVCPFeature", "GetVCPFeatureAndVCPFeatureReply", "GetCapabilitiesStringLength", "CapabilitiesRequestAndCapabilitiesReply",
        };

        private static bool IsExchange(string op) =>
            ExchangeCalls.Contains(op) || (op.StartsWith("GetMonitor") || op.StartsWith("SetMonitor")) && !op.Contains("Physical");

        private static int Exchanges() => FakeDdc.Log().Count(c => IsExchange(c.Op));

        private static uint Number(JsonElement e) =>
            e.ValueKind == JsonValueKind.String ? Convert.ToUInt32(e.GetString(), 16) : e.GetUInt32();

        public static void Run() => RunAsync().GetAwaiter().GetResult();

        private static async Task RunAsync()
        {
            string file = Path.Combine(AppContext.BaseDirectory, "monitor_sessions.json");
            if (!Check(File.Exists(file), "the behaviour table lies beside the program", file)) return;
            using JsonDocument table = JsonDocument.Parse(File.ReadAllText(file));
            int cases = 0, steps = 0, skipped = 0;
            foreach (JsonElement c in table.RootElement.GetProperty("cases").EnumerateArray())
            {
                (int ran, int left) = await RunCase(c);
                cases++;
                steps += ran;
                skipped += left;
            }
            Note($"behaviour table: {cases} cases, {steps} steps through the managed API, {skipped} left out " +
                 "(a buffer of the caller's size, and a second close, which DisposeAsync allows)");
            await FreshWritePastRange();
            FakeDdc.FakeDdc_Reset();
        }

        // A monitor opened just now, never read: a write past its range reaches the monitor as a read
        // of the range only, and fails with ArgumentOutOfRangeException, not as a monitor's fault.
        private static async Task FreshWritePastRange()
        {
            FakeDdc.FakeDdc_Reset();
            FakeDdc.FakeDdc_SetRegister(0, 0x10, 40, 100);
            await using DdcMonitor m = await DdcMonitor.OpenAsync(Display);
            FakeDdc.FakeDdc_ClearLog();
            Exception e = null;
            try
            {
                await m.SetAsync("brightness", 500);
            }
            catch (Exception caught)
            {
                e = caught;
            }
            List<FakeDdcCall> log = FakeDdc.Log().Where(c => IsExchange(c.Op)).ToList();
            FakeDdc.FakeDdc_GetRegister(0, 0x10, out uint current, out _);
            Check(e is ArgumentOutOfRangeException && e.Message.StartsWith("brightness: 500 is out of range") &&
                  log.All(c => c.Op == "GetMonitorBrightness") && current == 40,
                  "a fresh monitor's SetAsync(\"brightness\", 500): ArgumentOutOfRangeException, the range read, nothing written",
                  $"{e?.GetType().Name}: {e?.Message}; {FakeDdc.Describe(log)}");
        }

        private static async Task<(int, int)> RunCase(JsonElement c)
        {
            string name = c.GetProperty("name").GetString();
            JsonElement monitor = c.GetProperty("monitor");
            int physical = monitor.TryGetProperty("physical", out JsonElement p) ? p.GetInt32() : 1;
            FakeDdc.FakeDdc_Reset();
            FakeDdc.FakeDdc_SetPhysicalCount(physical);
            if (monitor.TryGetProperty("registers", out JsonElement registers))
                foreach (JsonElement r in registers.EnumerateArray())
                {
                    int code = (int)Number(r.GetProperty("code"));
                    FakeDdc.FakeDdc_SetRegister(0, code, Number(r.GetProperty("current")), Number(r.GetProperty("maximum")));
                    if (r.TryGetProperty("minimum", out JsonElement min)) FakeDdc.FakeDdc_SetMinimum(0, code, Number(min));
                }
            if (monitor.TryGetProperty("pages", out JsonElement pages))
                foreach (JsonElement g in pages.EnumerateArray())
                    FakeDdc.FakeDdc_SetPageItem(0, (int)Number(g.GetProperty("selector")), (int)Number(g.GetProperty("item")),
                                                Number(g.GetProperty("current")), Number(g.GetProperty("maximum")));
            if (monitor.TryGetProperty("serial", out JsonElement serial))
            {
                int chunk = 0;
                foreach (JsonElement pair in serial.EnumerateArray())
                    FakeDdc.FakeDdc_SetSerialChunk(0, chunk++, Number(pair[0]), Number(pair[1]));
            }
            FakeDdc.FakeDdc_SetCapabilities(monitor.TryGetProperty("capabilities", out JsonElement caps) ? caps.GetString() : null);
            if (monitor.TryGetProperty("latency", out JsonElement latency))
                FakeDdc.FakeDdc_SetReadWriteLatency(Number(latency.GetProperty("get")), Number(latency.GetProperty("set")));

            DdcMonitor m;
            try
            {
                m = await DdcMonitor.OpenAsync(Display, 0);
            }
            catch (Exception e)
            {
                Check(false, $"table, {name}: the monitor opens", e.Message);
                return (0, 0);
            }
            int ran = 0, left = 0, index = 0;
            bool closed = false;
            var failures = new List<string>();
            foreach (JsonElement step in c.GetProperty("steps").EnumerateArray())
            {
                index++;
                string what = step.GetProperty("do").GetString();
                if (step.TryGetProperty("capacity", out _) || (what == "close" && closed))
                {
                    left++;
                    continue;
                }
                FakeDdc.FakeDdc_ClearLog();
                (string status, object result) = await Do(what, step, physical, m, replaced => m = replaced);
                if (what == "close") closed = status == "ok";
                if (what == "open" && status == "ok") closed = false;
                int exchanges = Exchanges();
                if (!step.TryGetProperty("expect", out JsonElement expect)) continue;
                ran++;
                string got = Compare(expect, status, result, exchanges);
                if (got != null) failures.Add($"step {index} ({what} {Describe(step)}): {got}");
            }
            Check(failures.Count == 0, $"table, {name}", string.Join("; ", failures));
            await m.DisposeAsync();
            FakeDdc.FakeDdc_SetReadWriteLatency(0, 0);
            return (ran, left);
        }

        private static string Describe(JsonElement step)
        {
            string text = "";
            if (step.TryGetProperty("setting", out JsonElement s)) text += s.GetString();
            if (step.TryGetProperty("code", out JsonElement code)) text += $"0x{Number(code):X2}";
            if (step.TryGetProperty("value", out JsonElement v)) text += " " + Number(v);
            return text;
        }

        // One step through the API: the status its outcome stands for, and its result.
        private static async Task<(string, object)> Do(string what, JsonElement step, int physical, DdcMonitor m, Action<DdcMonitor> replace)
        {
            string setting = step.TryGetProperty("setting", out JsonElement s) ? s.GetString() : null;
            uint value = step.TryGetProperty("value", out JsonElement v) ? Number(v) : 0;
            uint code = step.TryGetProperty("code", out JsonElement c) ? Number(c) : 0;
            try
            {
                switch (what)
                {
                    case "get": return ("ok", await m.GetAsync(setting));
                    case "set":
                        DdcSetting known = DdcSettings.Find(setting);
                        if (known != null && known.Set == DdcSetKind.NoValue) await m.SetAsync(setting);
                        else await m.SetAsync(setting, value, new DdcWriteOptions { AllowPowerOff = true });
                        return ("ok", null);
                    case "get-vcp":
                        if (code > 0xFF) return ("argument", null);  // a byte in this API: not expressible
                        return ("ok", await m.VcpAsync((byte)code));
                    case "set-vcp":
                        await m.VcpAsync((byte)code, value, new DdcWriteOptions { AllowPowerOff = true });
                        return ("ok", null);
                    case "offered": return ("ok", await m.IsOfferedAsync(setting));
                    case "capabilities": return ("ok", await m.GetCapabilitiesStringAsync());
                    case "serial": return ("ok", (await m.GetSerialNumberAsync()).ToString());
                    case "close":
                        await m.DisposeAsync();
                        return ("ok", null);
                    case "open":
                        DdcMonitor opened = await DdcMonitor.OpenAsync(Display, step.GetProperty("physical").GetInt32());
                        await m.DisposeAsync();
                        replace(opened);
                        return ("ok", null);
                    case "fail":
                        FakeDdc.FakeDdc_FailNext(step.GetProperty("op").GetString(), step.GetProperty("count").GetInt32());
                        return ("ok", null);
                    case "answering":
                        for (int i = 0; i < physical; i++) FakeDdc.FakeDdc_SetAnswering(i, step.GetProperty("answering").GetBoolean() ? 1 : 0);
                        return ("ok", null);
                    case "gone":
                        FakeDdc.FakeDdc_SetPhysicalCount(0);
                        return ("ok", null);
                    case "back":
                        FakeDdc.FakeDdc_SetPhysicalCount(physical);
                        return ("ok", null);
                }
                return ($"unknown step \"{what}\"", null);
            }
            catch (Exception e)
            {
                return (StatusOf(what, e), e);
            }
        }

        // The status each exception of the API stands for.
        private static string StatusOf(string what, Exception e) => e switch
        {
            ArgumentOutOfRangeException when what == "open" => "no-monitor",  // an index past the display's monitors
            ArgumentOutOfRangeException => "range",
            SettingNotOfferedException => "not-offered",
            MonitorNotAnsweringException => "no-answer",
            MonitorGoneException => "gone",
            DdcException d when d.Code == DdcException.NoMonitor => "no-monitor",
            DdcException d when d.Code == DdcException.Dxva2 => "dxva2",
            ObjectDisposedException => "argument",  // a closed session
            ArgumentException a when a.Message.Contains("can only be") => "access",
            ArgumentException => "argument",
            _ => $"{e.GetType().Name}: {e.Message}",
        };

        private static string Compare(JsonElement expect, string status, object result, int exchanges)
        {
            var wrong = new List<string>();
            string wanted = expect.GetProperty("status").GetString();
            if (wanted != status) wrong.Add($"status {status}, expected {wanted}" + (result is Exception e ? $" ({e.Message})" : ""));
            if (expect.TryGetProperty("reading", out JsonElement reading) && status == "ok")
            {
                var r = (DdcValue)result;
                uint[] want = reading.EnumerateArray().Select(Number).ToArray();
                if (r.Minimum != want[0] || r.Current != want[1] || r.Maximum != want[2])
                    wrong.Add($"reading {r.Minimum}/{r.Current}/{r.Maximum}, expected {string.Join("/", want)}");
            }
            if (expect.TryGetProperty("offered", out JsonElement offered) && status == "ok" && (bool)result != offered.GetBoolean())
                wrong.Add($"offered {result}, expected {offered.GetBoolean()}");
            if (expect.TryGetProperty("text", out JsonElement text) && status == "ok" && (string)result != text.GetString())
                wrong.Add($"text \"{result}\", expected \"{text.GetString()}\"");
            if (expect.TryGetProperty("length", out JsonElement length) && status == "ok" && ((string)result).Length != length.GetInt32())
                wrong.Add($"length {((string)result).Length}, expected {length.GetInt32()}");
            if (expect.TryGetProperty("exchanges", out JsonElement count) && count.GetInt32() != exchanges)
                wrong.Add($"{exchanges} exchanges, expected {count.GetInt32()}");
            return wrong.Count == 0 ? null : string.Join(", ", wrong);
        }
    }
}
