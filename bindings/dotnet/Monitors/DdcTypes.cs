// The values, options, events and exceptions of the managed monitor API.
using System;
using System.Collections.Generic;
using System.Linq;

namespace Vemo.Interop.Monitors
{
    /// <summary>A setting's value as the monitor reported it. Minimum is 0 for the settings that report none.</summary>
    public readonly struct DdcValue : IEquatable<DdcValue>
    {
        /// <summary>A value with its range.</summary>
        public DdcValue(uint minimum, uint current, uint maximum)
        {
            Minimum = minimum;
            Current = current;
            Maximum = maximum;
        }

        /// <summary>The lowest value the monitor takes; 0 for the settings that report none.</summary>
        public uint Minimum { get; }
        /// <summary>The value now.</summary>
        public uint Current { get; }
        /// <summary>The highest value the monitor takes.</summary>
        public uint Maximum { get; }

        /// <inheritdoc/>
        public bool Equals(DdcValue other) => Minimum == other.Minimum && Current == other.Current && Maximum == other.Maximum;
        /// <inheritdoc/>
        public override bool Equals(object? obj) => obj is DdcValue other && Equals(other);
        /// <inheritdoc/>
        public override int GetHashCode() => unchecked((int)(Minimum * 31 + Current) * 31 + (int)Maximum);
        /// <summary>"current (minimum..maximum)".</summary>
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

        /// <summary>Both flags, for logs.</summary>
        public override string ToString() => $"overdrive {Overdrive}, refresh rate {RefreshRate}";
    }

    /// <summary>One serial-number run: the (current, maximum) pairs of chunks 0 to 5.</summary>
    public sealed class DdcSerialNumber
    {
        internal DdcSerialNumber(IReadOnlyList<DdcValue> chunks) => Chunks = chunks;

        /// <summary>Chunks 0 to 5, each its current value and maximum.</summary>
        public IReadOnlyList<DdcValue> Chunks { get; }

        /// <summary>The chunks as dimora prints them: "C.M-C.M-..." in hexadecimal.</summary>
        public override string ToString() => string.Join("-", Chunks.Select(c => $"{c.Current:X}.{c.Maximum:X}"));
    }

    /// <summary>One display of the desktop.</summary>
    public sealed class DisplayInfo : IEquatable<DisplayInfo>
    {
        internal DisplayInfo(string deviceName, int left, int top, int right, int bottom, bool primary, int physicalMonitors,
                             string? displayId)
        {
            DisplayId = displayId;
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
        /// <summary>The display's left edge in virtual-screen pixels.</summary>
        public int Left { get; }
        /// <summary>The display's top edge in virtual-screen pixels.</summary>
        public int Top { get; }
        /// <summary>The display's right edge (exclusive) in virtual-screen pixels.</summary>
        public int Right { get; }
        /// <summary>The display's bottom edge (exclusive) in virtual-screen pixels.</summary>
        public int Bottom { get; }
        /// <summary>The primary display of the desktop.</summary>
        public bool IsPrimary { get; }
        /// <summary>Physical monitors behind the display; 0 when it has no DDC/CI monitor.</summary>
        public int PhysicalMonitorCount { get; }
        /// <summary>The id of the monitor behind the display, as <see cref="ZonaraZones.GetDisplayId"/>
        /// gives it: the same after a renumbering, a replug into the same connector or a resume,
        /// so a layout host keys its slots by it. Null while the platform does not name it (for a
        /// moment after the display arrives: a later change gives it).</summary>
        public string? DisplayId { get; }

        /// <inheritdoc/>
        public bool Equals(DisplayInfo? other) =>
            other != null && DeviceName == other.DeviceName && Left == other.Left && Top == other.Top && Right == other.Right &&
            Bottom == other.Bottom && IsPrimary == other.IsPrimary && PhysicalMonitorCount == other.PhysicalMonitorCount &&
            DisplayId == other.DisplayId;
        /// <inheritdoc/>
        public override bool Equals(object? obj) => Equals(obj as DisplayInfo);
        /// <inheritdoc/>
        public override int GetHashCode() => (DeviceName ?? "").GetHashCode() ^ (Left * 7919) ^ (Top * 104729);
        /// <summary>The name, rectangle and physical-monitor count, for logs.</summary>
        public override string ToString() =>
            $"{DeviceName} ({Left},{Top},{Right},{Bottom}){(IsPrimary ? " primary" : "")}, {PhysicalMonitorCount} physical";
    }

    /// <summary>The displays after a change of the desktop's set of displays.</summary>
    public sealed class DisplaysChangedEventArgs : EventArgs
    {
        internal DisplaysChangedEventArgs(IReadOnlyList<DisplayInfo> displays) => Displays = displays;

        /// <summary>Every display of the desktop now, in the platform's order.</summary>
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
        /// <summary>The exchange failed on every try (<see cref="MonitorNotAnsweringException"/>).</summary>
        public const string Failed = "ERR_DDC";
        /// <summary>No DDC/CI monitor could be bound behind the display.</summary>
        public const string NoMonitor = "ERR_DDC_NO_MONITOR";
        /// <summary>The monitor's display is not on the desktop (switched off, unplugged).</summary>
        public const string Gone = "ERR_DDC_GONE";
        /// <summary>The monitor's capabilities do not offer the setting (<see cref="SettingNotOfferedException"/>).</summary>
        public const string Unsupported = "ERR_DDC_UNSUPPORTED";
        /// <summary>With verification on: the monitor reported another value than the one written.</summary>
        public const string NotVerified = "ERR_DDC_NOT_VERIFIED";
        /// <summary>dxva2.dll could not be used: missing from the system directory, or not the system's.</summary>
        public const string Dxva2 = "ERR_DDC_DXVA2";

        /// <summary>A failure of the monitor at <paramref name="physicalIndex"/> behind <paramref name="deviceName"/>.</summary>
        public DdcException(string code, string message, string? deviceName, int physicalIndex, int win32Error = 0)
            : base(message)
        {
            Code = code;
            DeviceName = deviceName;
            PhysicalIndex = physicalIndex;
            Win32Error = win32Error;
        }

        /// <summary>One of the constants of this class.</summary>
        public string Code { get; }
        /// <summary>The display's device name; null when no display was named.</summary>
        public string? DeviceName { get; }
        /// <summary>The monitor's position among the display's physical monitors.</summary>
        public int PhysicalIndex { get; }
        /// <summary>The platform's error code of the last try, 0 when none was reported.</summary>
        public int Win32Error { get; }
    }

    /// <summary>The monitor's display is not on the desktop now. The monitor object stays usable: once
    /// the display is back, its calls succeed again without opening it anew.</summary>
    public sealed class MonitorGoneException : DdcException
    {
        /// <summary>The monitor at <paramref name="physicalIndex"/> behind <paramref name="deviceName"/> is gone.</summary>
        public MonitorGoneException(string message, string deviceName, int physicalIndex)
            : base(Gone, message, deviceName, physicalIndex)
        {
        }
    }

    /// <summary>The monitor's capabilities do not offer the setting; nothing was sent (code ERR_DDC_UNSUPPORTED).</summary>
    public sealed class SettingNotOfferedException : DdcException
    {
        /// <summary>The setting is not offered by the monitor at <paramref name="physicalIndex"/> behind <paramref name="deviceName"/>.</summary>
        public SettingNotOfferedException(string message, string deviceName, int physicalIndex)
            : base(Unsupported, message, deviceName, physicalIndex)
        {
        }
    }

    /// <summary>The monitor did not answer: the exchange failed on each of the library's 3 tries
    /// (code ERR_DDC; <see cref="DdcException.Win32Error"/> the platform's error of the last try,
    /// when the library left one).</summary>
    public sealed class MonitorNotAnsweringException : DdcException
    {
        /// <summary>The monitor at <paramref name="physicalIndex"/> behind <paramref name="deviceName"/> did not answer.</summary>
        public MonitorNotAnsweringException(string message, string deviceName, int physicalIndex, int win32Error)
            : base(Failed, message, deviceName, physicalIndex, win32Error)
        {
        }
    }

    /// <summary>Options of one write.</summary>
    public sealed class DdcWriteOptions
    {
        /// <summary>Allows a write that may leave the monitor out of reach: a power mode other than 1
        /// (on), by the "power-mode" setting or VCP code 0xD6. Some monitors wake from standby or
        /// off only by their own power button, not over DDC/CI, so such a write is refused unless
        /// this is set.</summary>
        public bool AllowPowerOff { get; set; }
    }

    /// <summary>A listed application came to the foreground while the watcher was on.</summary>
    public sealed class ForegroundEventArgs : EventArgs
    {
        internal ForegroundEventArgs(string fileName, DateTime time)
        {
            FileName = fileName;
            Time = time;
        }

        /// <summary>The application's file name as its process path spells it, e.g. "game.exe".</summary>
        public string FileName { get; }
        /// <summary>When the library reported it (UTC).</summary>
        public DateTime Time { get; }
    }
}
