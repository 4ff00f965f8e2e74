// The status codes of Dimora_API's monitor sessions, and the exception each one is for a .NET host.
using System;

namespace Vemo.Interop.Monitors
{
    internal static class DimoraStatus
    {
        public const int Ok = 0;
        public const int Argument = 1;
        public const int NoMonitor = 2;
        public const int Range = 3;
        public const int NotOffered = 4;
        public const int NoAnswer = 5;
        public const int Gone = 6;
        public const int Access = 7;
        public const int Buffer = 8;
        public const int Dxva2 = 9;
        private const int Tries = 3;  // the library's tries of a failed exchange
        private const uint VcpValueMax = 0xFFFF;

        /// <summary>The exception for a status other than Ok, one to one. <paramref name="known"/>: the
        /// setting's range as last read, for the message of a value past it; <paramref name="error"/>:
        /// the platform's error of the last failed try.</summary>
        public static Exception Exception(int status, MonitorState m, string what, uint? value, DdcValue? known, int error)
        {
            switch (status)
            {
                case Range:
                    string range = value > VcpValueMax ? $"0..{VcpValueMax}"
                                 : known is DdcValue r ? $"{r.Minimum}..{r.Maximum}"
                                 : "the monitor's (0..the maximum it reports)";
                    return new ArgumentOutOfRangeException("value", value, $"{what}: {value} is out of range {range}; nothing was written");
                case NotOffered:
                    return new SettingNotOfferedException(
                        $"{what}: the monitor {m.Name} does not offer this setting (its capabilities leave it out)", m.Device, m.Physical);
                case NoAnswer:
                    return new MonitorNotAnsweringException(
                        $"{what}: the monitor {m.Name} did not answer after {Tries} tries (DDC/CI exchange failed{(error != 0 ? $", error 0x{error:X8}" : "")})",
                        m.Device, m.Physical, error);
                case Gone:
                    return new MonitorGoneException($"The monitor {m.Name} is gone: its display or physical monitor is not attached now",
                                                    m.Device, m.Physical);
                case NoMonitor:
                    return new DdcException(DdcException.NoMonitor,
                        $"No physical monitor {m.Physical} is behind the display {m.Device}", m.Device, m.Physical);
                case Access:
                    return new ArgumentException($"{what}: the library refused it (a read-only setting written or a write-only one read)", "setting");
                case Dxva2:
                    return new DdcException(DdcException.Dxva2,
                        "dxva2.dll could not be used: it is missing from the system directory, or it is not the system's", m.Device, m.Physical);
                case Argument:
                    return new ArgumentException($"{what}: the library refused the call's arguments");
                default:
                    return new DdcException(DdcException.Failed, $"{what}: the library answered status {status}", m.Device, m.Physical);
            }
        }
    }
}
