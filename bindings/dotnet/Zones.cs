// The zones of Zonara_API for .NET hosts: the rectangles a host draws, the zone code at a point,
// moving a window into a zone, the latest drop, the displays' ids and the zone memory, and the
// reading of the callback's texts by the grammar the header writes down.
#nullable enable
using System;
using System.Collections.Generic;

namespace Vemo.Interop
{
    /// <summary>What a text of the layout library's callback is.</summary>
    public enum LayoutTextKind
    {
        /// <summary>Not one of the library's texts (a null text of a resend before any message included).</summary>
        Other,
        /// <summary>A zone code: <see cref="ZoneCode.Slot"/>, <see cref="ZoneCode.Template"/>, <see cref="ZoneCode.Zone"/>.</summary>
        Zone,
        /// <summary>"000": the end of a drag (the drop follows).</summary>
        DragEnd,
        /// <summary>"HKEY": left Shift + S.</summary>
        Shortcut,
        /// <summary>"ESC": a key or a mouse button released.</summary>
        Escape,
        /// <summary>"mouseclick": the left button pressed.</summary>
        MouseClick,
    }

    /// <summary>A text of the layout library's callback, read by the header's grammar:
    /// "&lt;slot&gt;&lt;template&gt;&lt;zone&gt;" with one digit each for the slot (0..9) and the
    /// zone (0..4) and one or two for the template (0..14, no leading zero; template 0 only with
    /// zone 0), "000", "HKEY", "ESC", "mouseclick".</summary>
    public readonly struct ZoneCode
    {
        /// <summary>What the text is.</summary>
        public LayoutTextKind Kind { get; }
        /// <summary>A zone code's slot, 0..9 (0 for other texts).</summary>
        public int Slot { get; }
        /// <summary>A zone code's template, 0..14 (0 for other texts).</summary>
        public int Template { get; }
        /// <summary>1..4, or 0: in the slot's work area but in no zone.</summary>
        public int Zone { get; }
        /// <summary>The text as the library sent it (null for the re-send before any message).</summary>
        public string? Text { get; }

        private ZoneCode(LayoutTextKind kind, string? text, int slot = 0, int template = 0, int zone = 0)
        {
            Kind = kind;
            Text = text;
            Slot = slot;
            Template = template;
            Zone = zone;
        }

        /// <summary>Reads any text; what is none of the library's texts is <see cref="LayoutTextKind.Other"/>.</summary>
        public static ZoneCode Parse(string? text)
        {
            switch (text)
            {
                case null: return new ZoneCode(LayoutTextKind.Other, null);
                case "000": return new ZoneCode(LayoutTextKind.DragEnd, text);
                case "HKEY": return new ZoneCode(LayoutTextKind.Shortcut, text);
                case "ESC": return new ZoneCode(LayoutTextKind.Escape, text);
                case "mouseclick": return new ZoneCode(LayoutTextKind.MouseClick, text);
            }
            if (text.Length < 3 || text.Length > 4) return new ZoneCode(LayoutTextKind.Other, text);
            foreach (char c in text)
            {
                if (c < '0' || c > '9') return new ZoneCode(LayoutTextKind.Other, text);
            }
            if (text.Length == 4 && text[1] == '0') return new ZoneCode(LayoutTextKind.Other, text);
            int slot = text[0] - '0';
            int zone = text[text.Length - 1] - '0';
            int template = text.Length == 4 ? (text[1] - '0') * 10 + (text[2] - '0') : text[1] - '0';
            if (template > 14 || zone > 4 || (template == 0 && zone != 0))
                return new ZoneCode(LayoutTextKind.Other, text);
            return new ZoneCode(LayoutTextKind.Zone, text, slot, template, zone);
        }

        /// <summary>The text as the library sent it, "" for none.</summary>
        public override string ToString() => Text ?? "";
    }

    /// <summary>One zone of a slot in virtual-screen pixels: exactly where a drop into it puts the
    /// window. Zones keep their numbers; one that a shift leaves without area has
    /// <see cref="Right"/> &lt;= <see cref="Left"/> or <see cref="Bottom"/> &lt;= <see cref="Top"/>.</summary>
    public readonly struct Zone
    {
        /// <summary>The zone's number in its template, from 1.</summary>
        public int Number { get; }
        /// <summary>The left edge.</summary>
        public int Left { get; }
        /// <summary>The top edge.</summary>
        public int Top { get; }
        /// <summary>The right edge (exclusive).</summary>
        public int Right { get; }
        /// <summary>The bottom edge (exclusive).</summary>
        public int Bottom { get; }
        /// <summary>False for a zone that a shift left without area.</summary>
        public bool HasArea => Right > Left && Bottom > Top;

        internal Zone(int number, ZonaraRect r)
        {
            Number = number;
            Left = r.left;
            Top = r.top;
            Right = r.right;
            Bottom = r.bottom;
        }
    }

    /// <summary>Where the latest drop put a window.</summary>
    public readonly struct LastDrop
    {
        /// <summary>The window (HWND) the drop moved.</summary>
        public IntPtr Window { get; }
        /// <summary>The slot whose zone it went into.</summary>
        public int Slot { get; }
        /// <summary>The zone, 1..4.</summary>
        public int Zone { get; }

        internal LastDrop(IntPtr window, int slot, int zone)
        {
            Window = window;
            Slot = slot;
            Zone = zone;
        }
    }

    /// <summary>Where the library last put a window (<see cref="ZonaraZones.GetWindowZone"/>).</summary>
    public readonly struct WindowZone
    {
        /// <summary>The slot whose zone holds the window.</summary>
        public int Slot { get; }
        /// <summary>The zone, 1..4.</summary>
        public int Zone { get; }

        internal WindowZone(int slot, int zone)
        {
            Slot = slot;
            Zone = zone;
        }
    }

    /// <summary>The zone calls of Zonara_API.dll with .NET types. Slots are 0..9 and zones 1..4;
    /// other values throw <see cref="ArgumentOutOfRangeException"/> and reach no library.</summary>
    public static class ZonaraZones
    {
        private const int SlotMax = 9;
        private const int ZoneMax = 4;
        private const int CodeUnits = 8;  // a zone code has at most 4 units and the NUL
        private const int DisplayIdUnits = 128;  // an id has at most 127 units and the NUL

        private static int CheckRange(string name, int value, int min, int max)
        {
            if (value < min || value > max)
                throw new ArgumentOutOfRangeException(name, value, $"{name}: {value} is out of range {min}..{max}");
            return value;
        }

        /// <summary>The slot's zones (its template, shifts and free rectangles as set now); empty
        /// for a slot never registered or whose template has no zones.</summary>
        public static IReadOnlyList<Zone> GetZones(int slot)
        {
            CheckRange("slot", slot, 0, SlotMax);
            int count = ZonaraApi.Zonara_GetZoneCount(slot);
            var zones = new List<Zone>(count);
            for (int zone = 1; zone <= count; ++zone)
            {
                if (ZonaraApi.Zonara_GetZoneRect(slot, zone, out ZonaraRect r) == 1) zones.Add(new Zone(zone, r));
            }
            return zones;
        }

        /// <summary>The zone code the tracker would give with the cursor at x, y; null where no
        /// slot holds the point.</summary>
        public static ZoneCode? ZoneAt(int x, int y)
        {
            var buffer = new char[CodeUnits];
            int length = ZonaraApi.Zonara_GetZoneCodeAt(x, y, buffer, CodeUnits);
            if (length <= 0) return null;
            return ZoneCode.Parse(new string(buffer, 0, length));
        }

        /// <summary>Moves a top-level window (HWND) into the slot's zone as a drop does, restoring
        /// it first; false when the library refuses it (no such window, a hidden or child window,
        /// a zone without a rectangle or area). A zero handle throws <see cref="ArgumentException"/>.</summary>
        public static bool MoveToZone(IntPtr window, int slot, int zone)
        {
            if (window == IntPtr.Zero) throw new ArgumentException("window: a window handle is needed, not zero", nameof(window));
            CheckRange("slot", slot, 0, SlotMax);
            CheckRange("zone", zone, 1, ZoneMax);
            return ZonaraApi.Zonara_MoveWindowToZone(window, slot, zone) == 1;
        }

        /// <summary>The id of the monitor behind the attached display <paramref name="deviceName"/>
        /// (exact case), which stays the same when the display is renumbered, replugged into the
        /// same connector or resumes from sleep (the header says what it is made of); null when
        /// no attached display has that name, or for a moment after a display arrives, until the
        /// platform's display configuration names it. Compare ids as whole texts.</summary>
        public static string? GetDisplayId(string deviceName)
        {
            if (deviceName == null) throw new ArgumentNullException(nameof(deviceName));
            var buffer = new char[DisplayIdUnits];
            int length = ZonaraApi.Zonara_GetDisplayId(deviceName, buffer, buffer.Length);
            if (length < 0)
            {
                buffer = new char[-length];
                length = ZonaraApi.Zonara_GetDisplayId(deviceName, buffer, buffer.Length);
            }
            return length > 0 ? new string(buffer, 0, length) : null;
        }

        /// <summary>Where the library last put the window (its latest drop, move into a zone or
        /// restore); null when its zone memory holds no such window (never placed, forgotten,
        /// dragged elsewhere by the user, or destroyed).</summary>
        public static WindowZone? GetWindowZone(IntPtr window)
        {
            if (ZonaraApi.Zonara_GetWindowZone(window, out int slot, out int zone) != 1) return null;
            return new WindowZone(slot, zone);
        }

        /// <summary>Drops the window from the library's zone memory; true when it was held.</summary>
        public static bool ForgetWindow(IntPtr window) => ZonaraApi.Zonara_ForgetWindow(window) == 1;

        /// <summary>Puts every remembered window that still exists back on its zone's rectangle as it is
        /// now, on the display with its display id whichever slot and device name that display has
        /// now; returns how many it moved. A window whose display is absent or whose zone no
        /// longer exists stays where it is, and stays remembered. Call it once displays have
        /// settled after a change, and after a template or shift change, from the UI thread.</summary>
        public static int RestoreWindows() => ZonaraApi.Zonara_RestoreWindows();

        /// <summary>Where the latest drop put a window; null when it placed nothing (or there was
        /// none since layouts were enabled). Read it after "000" has arrived.</summary>
        public static LastDrop? GetLastDrop()
        {
            if (ZonaraApi.Zonara_GetLastDrop(out IntPtr window, out int slot, out int zone) != 1) return null;
            return new LastDrop(window, slot, zone);
        }
    }
}
