// A tiny check framework: one PASS/FAIL line per check, and the closing "N passed, M failed".
using System;

namespace Vemo.Tests
{
    internal static class Checks
    {
        private static readonly object Gate = new object();
        public static int Passed { get; private set; }
        public static int Failed { get; private set; }

        public static bool Check(bool ok, string name, string detail = null)
        {
            lock (Gate)
            {
                if (ok) Passed++;
                else Failed++;
                Console.WriteLine(ok || detail == null ? $"{(ok ? "PASS" : "FAIL")} {name}"
                                                       : $"FAIL {name}: {detail}");
            }
            return ok;
        }

        public static bool CheckEq<T>(T actual, T expected, string name) =>
            Check(Equals(actual, expected), name, $"got {actual}, expected {expected}");

        public static void Note(string text)
        {
            lock (Gate) Console.WriteLine($"NOTE {text}");
        }

        public static int Summary()
        {
            Console.WriteLine($"{Passed} passed, {Failed} failed");
            return Failed == 0 && Passed > 0 ? 0 : 1;
        }
    }
}
