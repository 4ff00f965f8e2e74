// Zonara_API through the package's bindings: where the DLL came from, registration with the
// desktop's real device names and work areas, one-byte bool results, a real drag with forced
// garbage collections, the re-send, the input hooks and teardown.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.InteropServices;
using System.Threading;
using Vemo.Interop;
using static Vemo.Tests.Checks;

namespace Vemo.Tests
{
    internal static class LayoutChecks
    {
        // What the registered callback received, and the values it returned.
        private static readonly object Gate = new object();
        private static readonly List<string> Messages = new List<string>();
        private static int calls;

        private static int Record(string text)
        {
            lock (Gate)
            {
                Messages.Add(text ?? "(null)");
                return 40 + ++calls;
            }
        }

        private static string TakeMessages()
        {
            lock (Gate)
            {
                string text = string.Join(" ", Messages);
                Messages.Clear();
                return text;
            }
        }

        // A callback declared __stdcall, the default of a .NET delegate on x86: the library restores
        // the stack pointer after the call, so this works although the header declares __cdecl.
        [UnmanagedFunctionPointer(CallingConvention.StdCall, CharSet = CharSet.Unicode)]
        private delegate int StdcallCallback([MarshalAs(UnmanagedType.LPWStr)] string text);
        private static readonly StdcallCallback Stdcall = text => Record("stdcall:" + text) + 1000;

        public static void CheckLoadedFromApp(string dll)
        {
            IntPtr module = Win32.GetModuleHandle(dll);
            if (!Check(module != IntPtr.Zero, $"{dll} is loaded")) return;
            string path = Win32.ModulePath(module);
            string expected = Path.Combine(AppContext.BaseDirectory, dll);
            Check(string.Equals(Path.GetFullPath(path), Path.GetFullPath(expected), StringComparison.OrdinalIgnoreCase),
                  $"{dll} is loaded from the program's folder (the package's runtime folder, published)",
                  $"loaded {path}");
            ushort machine = Win32.MachineOf(module);
            ushort wanted = IntPtr.Size == 8 ? (ushort)0x8664 : (ushort)0x14C;
            Check(machine == wanted, $"{dll} is the {(IntPtr.Size == 8 ? "x64" : "x86")} build",
                  $"PE machine 0x{machine:X}");
        }

        public static List<MonitorInfoEx> Monitors()
        {
            var list = new List<MonitorInfoEx>();
            Win32.EnumDisplayMonitors(IntPtr.Zero, IntPtr.Zero, (monitor, dc, rect, data) =>
            {
                var info = new MonitorInfoEx { Size = Marshal.SizeOf<MonitorInfoEx>() };
                if (Win32.GetMonitorInfo(monitor, ref info)) list.Add(info);
                return true;
            }, IntPtr.Zero);
            return list;
        }

        private static void CheckRegistration()
        {
            List<MonitorInfoEx> monitors = Monitors();
            if (!Check(monitors.Count > 0, "the desktop reports a monitor")) return;
            for (int slot = 0; slot < monitors.Count; slot++)
            {
                MonitorInfoEx m = monitors[slot];
                CheckEq(ZonaraApi.init_Zonara(slot, m.Device), 1, $"init_Zonara({slot}, \"{m.Device}\")");
                var area = new Rect
                {
                    Left = ZonaraApi.vemo_get_WorkingArea_Left(slot),
                    Top = ZonaraApi.vemo_get_WorkingArea_Top(slot),
                    Right = ZonaraApi.vemo_get_WorkingArea_Right(slot),
                    Bottom = ZonaraApi.vemo_get_WorkingArea_Bottom(slot),
                };
                Check(area.Is(m.Work.Left, m.Work.Top, m.Work.Right, m.Work.Bottom),
                      $"slot {slot} holds the work area {m.Work} of {m.Device}", $"got {area}");
            }
            CheckEq(ZonaraApi.init_Zonara(-1, monitors[0].Device), 0, "init_Zonara(-1, ...) is refused with 0");
            // The display-configuration query under Wine always reports the internal topology.
            Check(!ZonaraApi.GetCurrentDisplayConfig(), "GetCurrentDisplayConfig (one-byte bool) is false: no clone");
        }

        // Two samples in each quadrant of template 8: top left, bottom left, bottom right, top right.
        private static void CheckDragWithCollections()
        {
            using var child = new DragChild();
            if (!child.Start(150, DragChild.DragScript((500, 300), (520, 320), (700, 800), (720, 820),
                                                       (1400, 800), (1420, 820), (1400, 300), (1420, 320))))
                return;
            const string what = "drag across the quadrants with forced collections";
            // Only the owner keeps the delegate: collections during the drag must not free it.
            using ZonaraCallback registration = ZonaraCallback.Register(Record);
            TakeMessages();
            if (!Check(ZonaraApi.vemo_init_zonara_setting(0, 8) == 1, what + ": vemo_init_zonara_setting returns 1"))
                return;
            int gen2Before = GC.CollectionCount(2);
            bool collecting = true;
            int forced = 0;
            var collector = new Thread(() =>
            {
                while (Volatile.Read(ref collecting))
                {
                    GC.Collect(2, GCCollectionMode.Forced, blocking: true, compacting: true);
                    GC.WaitForPendingFinalizers();
                    forced++;
                    Thread.Sleep(5);
                }
            }) { IsBackground = true };
            collector.Start();
            bool ran = child.Run(what);
            Volatile.Write(ref collecting, false);
            collector.Join();
            int collections = GC.CollectionCount(2) - gen2Before;
            Check(forced >= 10 && collections >= forced, what + ": full compacting collections ran during the drag",
                  $"forced {forced}, gen-2 collections {collections}");
            Note($"{forced} forced full collections during the drag");
            if (ran)
            {
                string got = TakeMessages();
                Check(got == "081 082 084 083 000", what + ": the delegate gets the zone codes, 000 last",
                      $"got \"{got}\"");
                Rect placed = Win32.WindowRect(child.Window);
                Check(placed.Is(960, 0, 1920, 540), what + ": dropped into the top-right quadrant", $"window at {placed}");
                int expected;
                lock (Gate) expected = 40 + calls + 1;
                int result = ZonaraApi.Zonara_SetAppNameCallback();
                string again = TakeMessages();
                Check(result == expected && again == "000", what + ": the re-send delivers 000 and returns the callback's value",
                      $"result {result} (expected {expected}), got \"{again}\"");
                CheckZones(child.Window, placed);
            }
            Check(ZonaraApi.vemo_unhook_Zonara_event() != 0, what + ": teardown returns nonzero");
            CheckEq(ZonaraApi.vemo_unhook_Zonara_event(), 0, what + ": a second teardown returns 0");

            // The same re-send through a __stdcall function pointer.
            ZonaraApi.Zonara_SetCallback(Marshal.GetFunctionPointerForDelegate(Stdcall));
            int stdcallResult = ZonaraApi.Zonara_SetAppNameCallback();
            string stdcallGot = TakeMessages();
            Check(stdcallResult > 1040 && stdcallGot == "stdcall:000",
                  "a __stdcall callback gets the re-send and its value comes back",
                  $"result {stdcallResult}, got \"{stdcallGot}\"");
            ZonaraApi.Zonara_SetCallback(IntPtr.Zero);
            CheckEq(ZonaraApi.Zonara_SetAppNameCallback(), 0, "with no callback registered the re-send returns 0");
        }

        // Wine on a loaded machine now and then loses a low-level hook event of another process's
        // SendInput right after the hook was installed, so a case that differs is played once more.
        private static void InputCase(string what, string[] script, string expected)
        {
            string got = "";
            for (int attempt = 0; attempt < 2; attempt++)
            {
                using var child = new DragChild();
                if (!child.Start(80, script)) return;
                TakeMessages();
                if (!child.Run(what)) return;
                got = TakeMessages();
                if (got == expected) break;
                if (attempt == 0) Note($"{what}: got \"{got}\", playing it once more");
            }
            Check(got == expected, $"{what}: \"{expected}\"", $"got \"{got}\"");
        }

        private static void CheckInputHooks()
        {
            using ZonaraCallback registration = ZonaraCallback.Register(Record);
            CheckEq(ZonaraApi.vemo_unhook_KB_event(), 0, "keyboard release with no hook returns 0");
            if (Check(ZonaraApi.vemo_hotkey_KB_detection() == 1, "vemo_hotkey_KB_detection installs"))
            {
                InputCase("left Shift + S, released",
                          new[] { "key:A0:down", "key:53:down", "key:53:up", "key:A0:up", "mark" }, "HKEY ESC ESC");
                Check(ZonaraApi.vemo_unhook_KB_event() != 0, "vemo_unhook_KB_event returns nonzero");
            }
            if (Check(ZonaraApi.vemo_hotkey_Mouse_detection() == 1, "vemo_hotkey_Mouse_detection installs"))
            {
                InputCase("left click, right click",
                          new[] { "to:300,300", "down", "up", "rdown", "rup", "mark" }, "ESC ESC");
                Check(ZonaraApi.vemo_unhook_Mouse_event() != 0, "vemo_unhook_Mouse_event returns nonzero");
                CheckEq(ZonaraApi.vemo_unhook_Mouse_event(), 0, "a second mouse release returns 0");
            }
            registration.Dispose();
            Check(!registration.IsRegistered && ZonaraApi.Zonara_SetAppNameCallback() == 0,
                  "disposing the owner unregisters the callback");
        }

        // The zone calls with .NET types, on the drag's template 8 and its dropped window.
        private static void CheckZones(IntPtr window, Rect placed)
        {
            IReadOnlyList<Zone> zones = ZonaraZones.GetZones(0);
            Check(zones.Count == 4 && zones[2].Number == 3 && zones[2].Left == placed.Left && zones[2].Top == placed.Top &&
                  zones[2].Right == placed.Right && zones[2].Bottom == placed.Bottom,
                  "ZonaraZones.GetZones(0): four zones, zone 3 where the drop put the window", $"{zones.Count} zones");
            LastDrop? drop = ZonaraZones.GetLastDrop();
            Check(drop.HasValue && drop.Value.Window == window && drop.Value.Slot == 0 && drop.Value.Zone == 3,
                  "ZonaraZones.GetLastDrop names the dropped window, slot 0, zone 3");
            ZoneCode? at = ZonaraZones.ZoneAt(1400, 800);
            Check(at.HasValue && at.Value.Kind == LayoutTextKind.Zone && at.Value.Text == "084" && at.Value.Zone == 4,
                  "ZonaraZones.ZoneAt(1400, 800) is 084", at?.Text ?? "null");
            Check(ZonaraZones.MoveToZone(window, 0, 4), "ZonaraZones.MoveToZone moves the window into zone 4");
            Rect moved = Win32.WindowRect(window);
            Check(moved.Is(zones[3].Left, zones[3].Top, zones[3].Right, zones[3].Bottom),
                  "the window lies on zone 4's rectangle", $"window at {moved}");
            bool refused = false;
            try { ZonaraZones.MoveToZone(window, 0, 5); }
            catch (ArgumentOutOfRangeException e) { refused = e.Message.StartsWith("zone: 5 is out of range 1..4"); }
            Check(refused, "ZonaraZones.MoveToZone refuses zone 5 with ArgumentOutOfRangeException");
            Check(!ZonaraZones.MoveToZone(new IntPtr(0x7fff0), 0, 1), "a handle of no window is refused by the library");
        }

        public static void Run()
        {
            ZonaraApi.vemo_unhook_windows_event();  // loads the DLL; nothing is enabled yet
            CheckLoadedFromApp("Zonara_API.dll");
            CheckRegistration();
            using (ZonaraCallback first = ZonaraCallback.Register(Record))
            {
                TakeMessages();
                int result = ZonaraApi.Zonara_SetAppNameCallback();
                string got = TakeMessages();
                Check(got == "(null)" && result > 40, "a re-send before any message gives the callback null, and its value",
                      $"result {result}, got \"{got}\"");
            }
            using var marks = new MarkHook();
            if (!marks.Ok) return;
            CheckDragWithCollections();
            CheckInputHooks();
            LayoutEventChecks.Run();
            CheckEq(ZonaraApi.vemo_unhook_windows_event(), 0, "vemo_unhook_windows_event with nothing enabled returns 0");
        }
    }
}
