// Changes the display server's outputs in the middle of a run, through the Wine driver's request
// folder (tests/wine/run_wine.sh, WINE_E2E_XRANDR).
using System;
using System.Diagnostics;
using System.IO;
using System.Threading;

namespace Vemo.Tests
{
    internal static class Xrandr
    {
        public static bool Available => !string.IsNullOrEmpty(Environment.GetEnvironmentVariable("WINE_E2E_XRANDR"));

        /// <summary>Runs xrandr with these arguments; its exit code, or -1 when the driver did not answer in 20 s.</summary>
        public static int Run(params string[] arguments)
        {
            string dir = Environment.GetEnvironmentVariable("WINE_E2E_XRANDR") ?? "";
            string reply = Path.Combine(dir, "reply");
            File.Delete(reply);
            File.WriteAllLines(Path.Combine(dir, "request.tmp"), arguments);
            File.Move(Path.Combine(dir, "request.tmp"), Path.Combine(dir, "request"));
            var clock = Stopwatch.StartNew();
            while (clock.ElapsedMilliseconds < 20000)
            {
                if (File.Exists(reply))
                {
                    string text = File.ReadAllText(reply).Trim();
                    File.Delete(reply);
                    return int.TryParse(text, out int code) ? code : -1;
                }
                Thread.Sleep(20);
            }
            return -1;
        }
    }
}
