// The values, options, events and exceptions of the managed monitor API.
using System;
using System.Collections.Generic;
using System.Linq;

namespace Vemo.Interop.Monitors
{
    /// <summary>A setting's value as the monitor reported it. Minimum is 0 for the settings that report none.</summary>
    public readonly struct DdcValue : IEquatable<DdcValue>
    {
        public DdcValue(uint minimum, uint current, uint maximum)
        {
            Minimum = minimum;
            Current = current;
            Maximum = maximum;
        }

        public uint Minimum { get; }
        public uint Current { get; }
        public uint Maximum { get; }

        public bool Equals(DdcValue other) => Minimum == other.Minimum && Current == other.Current && Maximum == other.Maximum;
        public override bool Equals(object obj) => obj is DdcValue other && Equals(other);
        public override int GetHashCode() => unchecked((int)(Minimum * 31 + Current) * 31 + (int)Maximum);
        public override string ToString() => $"{Current} ({Minimum}..{Maximum})";
    }

    /// <summary>What the monitor's capabilities offer of the maker's settings that the library decodes.</summary>
    public sealed class DdcCapabilities
    {
        internal DdcCapabilities(bool overdrive, bool refreshRate)
        {
            Overdrive = overdrive;
            RefreshRate = refreshRate;
        }

        /// <summary>Page item 04 (the "od" setting) is offered.</summary>
        public bool Overdrive { get; }
        /// <summary>Page item 05 (the "refresh-rate" setting) is offered.</summary>
        public bool RefreshRate { get; }

        public override string ToString() => $"overdrive {Overdrive}, refresh rate {RefreshRate}";
    }

    /// <summary>One serial-number run: the (current, maximum) pairs of chunks 0 to 5.</summary>
    public sealed class DdcSerialNumber
    {
        internal DdcSerialNumber(IReadOnlyList<DdcValue> chunks) => Chunks = chunks;

        public IReadOnlyList<DdcValue> Chunks { get; }

        /// <summary>The chunks as dimora prints them: "C.M-C.M-..." in hexadecimal.</summary>
        public override string ToString() => string.Join("-", Chunks.Select(c => $"{c.Current:X}.{c.Maximum:X}"));
    }

    /// <summary>One display of the desktop.</summary>
    public sealed class DisplayInfo : IEquatable<DisplayInfo>
    {
        internal DisplayInfo(string deviceName, int left, int top, int right, int bottom, bool primary, int physicalMonitors)
        {
            DeviceName = deviceName;
            Left = left;
            Top = top;
            Right = right;
            Bottom = bottom;
            IsPrimary = primary;
            PhysicalMonitorCount = physicalMonitors;
        }

        /// <summary>The display's device name, e.g. \\.\DISPLAY1.</summary>
        public string DeviceName { get; }
        public int Left { get; }
        public int Top { get; }
        public int Right { get; }
        public int Bottom { get; }
        public bool IsPrimary { get; }
        /// <summary>Physical monitors behind the display; 0 when it has no DDC/CI monitor.</summary>
        public int PhysicalMonitorCount { get; }

        public bool Equals(DisplayInfo other) =>
            other != null && DeviceName == other.DeviceName && Left == other.Left && Top == other.Top && Right == other.Right &&
            Bottom == other.Bottom && IsPrimary == other.IsPrimary && PhysicalMonitorCount == other.PhysicalMonitorCount;
        public override bool Equals(object obj) => Equals(obj as DisplayInfo);
        public override int GetHashCode() => (DeviceName ?? "").GetHashCode() ^ (Left * 7919) ^ (Top * 104729);
        public override string ToString() =>
            $"{DeviceName} ({Left},{Top},{Right},{Bottom}){(IsPrimary ? " primary" : "")}, {PhysicalMonitorCount} physical";
    }

    /// <summary>The displays after a change of the desktop's set of displays.</summary>
    public sealed class DisplaysChangedEventArgs : EventArgs
    {
        internal DisplaysChangedEventArgs(IReadOnlyList<DisplayInfo> displays) => Displays = displays;

        public IReadOnlyList<DisplayInfo> Displays { get; }
    }

    /// <summary>Options of a monitor opened by <see cref="DdcMonitor"/>.</summary>
    public sealed class DdcMonitorOptions
    {
        /// <summary>Read every written value back and count a mismatch as a failed try. Off by default:
        /// some monitors answer slowly, or with the old value, for a while after a write.</summary>
        public bool VerifyWrites { get; set; }
    }

    /// <summary>A DDC/CI exchange that failed, with a code that tells why.</summary>
    public class DdcException : Exception
    {
        /// <summary>The exchange failed on every try.</summary>
        public const string Failed = "ERR_DDC";
        /// <summary>No DDC/CI monitor could be bound behind the display.</summary>
        public const string NoMonitor = "ERR_DDC_NO_MONITOR";
        /// <summary>The monitor's display is not on the desktop (switched off, unplugged).</summary>
        public const string Gone = "ERR_DDC_GONE";
        /// <summary>The monitor's capabilities do not offer the setting.</summary>
        public const string Unsupported = "ERR_DDC_UNSUPPORTED";
        /// <summary>With verification on: the monitor kept reporting another value than the one written.</summary>
        public const string NotVerified = "ERR_DDC_NOT_VERIFIED";

        public DdcException(string code, string message, string deviceName, int physicalIndex, int win32Error = 0)
            : base(message)
        {
            Code = code;
            DeviceName = deviceName;
            PhysicalIndex = physicalIndex;
            Win32Error = win32Error;
        }

        /// <summary>One of the constants of this class.</summary>
        public string Code { get; }
        public string DeviceName { get; }
        public int PhysicalIndex { get; }
        /// <summary>The platform's error code of the last try, 0 when none was reported.</summary>
        public int Win32Error { get; }
    }

    /// <summary>The monitor's display is not on the desktop now. The monitor object stays usable: once
    /// the display is back, its calls succeed again without opening it anew.</summary>
    public sealed class MonitorGoneException : DdcException
    {
        public MonitorGoneException(string message, string deviceName, int physicalIndex)
            : base(Gone, message, deviceName, physicalIndex)
        {
        }
    }
}
