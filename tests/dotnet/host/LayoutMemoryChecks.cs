// The display ids and the zone memory of Zonara_API through the package on three displays: each
// display's id, the display-change event of a layout host carrying the ids across an xrandr switch,
// and a window moved into a zone, moved away by a program, restored, forgotten.
using System;
using System.Collections.Concurrent;
using System.Collections.Generic;
using System.Diagnostics;
using System.Linq;
using System.Runtime.InteropServices;
using System.Threading.Tasks;
using Vemo.Interop;
using Vemo.Interop.Monitors;
using static Vemo.Tests.Checks;
using static Vemo.Tests.CheckHelpers;

namespace Vemo.Tests
{
    internal static class LayoutMemoryChecks
    {
        [DllImport("user32.dll")]
        private static extern bool SetWindowPos(IntPtr window, IntPtr after, int x, int y, int width, int height, uint flags);
        private const uint NoZOrderNoActivate = 0x0004 | 0x0010;

        public static void Run() => RunAsync().GetAwaiter().GetResult();

        private static async Task RunAsync()
        {
            IReadOnlyList<DisplayInfo> displays = await DdcMonitor.GetDisplaysAsync();
            string[] ids = displays.Select(d => ZonaraZones.GetDisplayId(d.DeviceName)).ToArray();
            Check(ids.Length == 3 && ids.All(id => !string.IsNullOrEmpty(id)) && ids.Distinct().Count() == 3 &&
                  displays.Select(d => d.DisplayId).SequenceEqual(ids),
                  "GetDisplayId: three displays, three ids, the same in the display list", string.Join(" | ", ids));
            Check(ZonaraZones.GetDisplayId(@"\\.\DISPLAY9") == null, "GetDisplayId of a display that is not attached is null");
            Note($"display ids under Wine: {string.Join(" | ", ids)}");
            Memory(displays);
            if (Xrandr.Available) await IdsAcrossSwitch(displays, ids);
        }

        // Slot k holds display k with template 8 (four quadrants).
        private static void Memory(IReadOnlyList<DisplayInfo> displays)
        {
            for (int slot = 0; slot < 3; slot++)
            {
                ZonaraApi.init_Zonara(slot, displays[slot].DeviceName);
                ZonaraApi.vemo_set_zonara(slot, 8);
            }
            using var child = new DragChild();
            if (!child.Start(50, new[] { "mark" })) return;
            IntPtr window = child.Window;
            Zone zone = ZonaraZones.GetZones(2)[0];
            bool moved = ZonaraZones.MoveToZone(window, 2, 1);
            WindowZone? held = ZonaraZones.GetWindowZone(window);
            Check(moved && held is WindowZone h && h.Slot == 2 && h.Zone == 1,
                  "MoveToZone into slot 2 zone 1: GetWindowZone answers slot 2, zone 1", held == null ? "not held" : $"{held.Value.Slot}/{held.Value.Zone}");
            SetWindowPos(window, IntPtr.Zero, 100, 100, 400, 300, NoZOrderNoActivate);  // a program's move: still remembered
            int restored = ZonaraZones.RestoreWindows();
            Rect back = Win32.WindowRect(window);
            int again = ZonaraZones.RestoreWindows();
            Check(restored == 1 && back.Is(zone.Left, zone.Top, zone.Right, zone.Bottom) && again == 0,
                  "RestoreWindows puts the window moved away back on its zone (1), a second call moves nothing (0)",
                  $"restored {restored}, window at {back}, zone ({zone.Left},{zone.Top},{zone.Right},{zone.Bottom}), again {again}");
            Check(ZonaraZones.ForgetWindow(window) && ZonaraZones.GetWindowZone(window) == null && !ZonaraZones.ForgetWindow(window),
                  "ForgetWindow drops it once; GetWindowZone is null after");
        }

        // LayoutEvents.DisplaysChanged as a layout host has it: the list after xrandr switches the
        // third output off and on, each display with the id it had before.
        private static async Task IdsAcrossSwitch(IReadOnlyList<DisplayInfo> displays, string[] ids)
        {
            using var layout = new LayoutEvents();
            var lists = new ConcurrentQueue<IReadOnlyList<DisplayInfo>>();
            layout.DisplaysChanged += (sender, e) => lists.Enqueue(e.Displays);
            await DdcMonitor.GetDisplaysAsync();
            Xrandr.Run("--output", "DUMMY2", "--off");
            // Right after a change the display configuration may briefly leave a display unnamed
            // (its id null): the ids come with a later list, as after the return below.
            bool off = await WaitFor(() => lists.Any(l => l.Count == 2 && l.All(d => d.DisplayId != null)), 10000);
            Xrandr.Run("--output", "DUMMY2", "--mode", "1920x1080", "--right-of", "DUMMY1");
            // Right after a display returns the display configuration may not name it yet: its id
            // comes with a later list.
            bool on = await WaitFor(() => lists.Any(l => l.Count == 3 && l.All(d => d.DisplayId != null)), 10000);
            IReadOnlyList<DisplayInfo> two = lists.FirstOrDefault(l => l.Count == 2 && l.All(d => d.DisplayId != null))
                                             ?? lists.FirstOrDefault(l => l.Count == 2);
            IReadOnlyList<DisplayInfo> three = lists.LastOrDefault(l => l.Count == 3);
            Check(off && two.Select(d => d.DisplayId).SequenceEqual(ids.Take(2)),
                  "LayoutEvents.DisplaysChanged: the two displays left keep their ids",
                  string.Join(" | ", two?.Select(d => d.ToString() + " " + d.DisplayId) ?? new string[0]));
            Check(on && three.Select(d => d.DisplayId).SequenceEqual(ids),
                  "LayoutEvents.DisplaysChanged: the third display is back with the id it had before",
                  string.Join(" | ", three?.Select(d => d.DeviceName + " " + d.DisplayId) ?? new string[0]));
        }
    }
}
