// Helpers of the managed checks: the exception a call ends with, waiting for a condition, and a
// register of the fake monitor.
using System;
using System.Diagnostics;
using System.Threading.Tasks;

namespace Vemo.Tests
{
    internal static class CheckHelpers
    {
        /// The exception the call ended with, or null when it completed.
        public static async Task<Exception> Fails(Func<Task> call)
        {
            try
            {
                await call();
                return null;
            }
            catch (Exception e)
            {
                return e;
            }
        }

        /// Whether the condition came true within ms milliseconds, looked at every 10 ms.
        public static async Task<bool> WaitFor(Func<bool> condition, int ms)
        {
            var clock = Stopwatch.StartNew();
            while (!condition())
            {
                if (clock.ElapsedMilliseconds > ms) return false;
                await Task.Delay(10);
            }
            return true;
        }

        /// The current value of a VCP register of one of the fake's monitors.
        public static uint Register(int monitor, int code)
        {
            FakeDdc.FakeDdc_GetRegister(monitor, code, out uint current, out _);
            return current;
        }
    }
}
