// Dimora_API through the package's bindings over the fake dxva2.dll of the Wine checks
// (tests/wine/fake_dxva2/fake_ddc.h): bind, a setting of each kind, capabilities, serial number,
// release; one-byte bool results of the application list.
using System;
using System.Collections.Generic;
using System.Linq;
using System.Runtime.InteropServices;
using Vemo.Interop;
using static Vemo.Tests.Checks;

namespace Vemo.Tests
{
    internal static class MonitorChecks
    {
        private const uint Volume = 0x62, Selector2 = 0xE7, Data2 = 0xE8, Selector1 = 0xE0, Data1 = 0xE1;
        private const uint GammaItem = 1, SerialItem = 3;
        private const double SelectDelayMs = 50.0;

        private static bool Is(FakeDdcCall c, string op, uint code, uint value) =>
            c.Op == op && c.Monitor == 0 && c.Code == code && c.Value == value && c.Ok != 0;

        private static void CheckAppList()
        {
            DimoraApi.init_AppSync();
            bool first = DimoraApi.vemo_set_app_string("Game.exe", 3, 0);
            bool second = DimoraApi.vemo_set_app_string("GAME.EXE", 4, 0);
            bool removed = DimoraApi.vemo_delete_AppfromList("Game.exe");
            bool again = DimoraApi.vemo_delete_AppfromList("Game.exe");
            Check(!first && second && removed && !again,
                  "one-byte bools: appended false, already listed true, removed true, then false",
                  $"{first} {second} {removed} {again}");
        }

        private static void CheckSettings()
        {
            bool set = DimoraApi.Monitor_SET_Brightness(70);
            bool got = DimoraApi.Monitor_GET_Brightness(out uint minimum, out uint current, out uint maximum);
            Check(set && got && minimum == 0 && current == 70 && maximum == 100,
                  "Monitor_SET_Brightness(70), Monitor_GET_Brightness gives (0, 70, 100)",
                  $"set {set} get {got} -> ({minimum}, {current}, {maximum})");

            FakeDdc.FakeDdc_ClearLog();
            bool setVolume = DimoraApi.Monitor_SET_SPK_Volume(33);
            bool gotVolume = DimoraApi.Monitor_GET_SPK_Volume(out current, out maximum);
            List<FakeDdcCall> log = FakeDdc.Log();
            Check(setVolume && gotVolume && current == 33 && maximum == 100 && log.Count == 2 &&
                      Is(log[0], "SetVCPFeature", Volume, 33) && Is(log[1], "GetVCPFeatureAndVCPFeatureReply", Volume, 33),
                  "Monitor_SET_SPK_Volume(33) writes code 0x62; Monitor_GET_SPK_Volume reads (33, 100)",
                  $"set {setVolume} get {gotVolume} -> ({current}, {maximum}); {FakeDdc.Describe(log)}");

            FakeDdc.FakeDdc_ClearLog();
            bool setGamma = DimoraApi.Monitor_Set_Gamma(7);
            log = FakeDdc.Log();
            FakeDdc.FakeDdc_GetPageItem(0, (int)Selector2, (int)GammaItem, out uint item, out _);
            bool two = log.Count == 2;
            Check(setGamma && two && Is(log[0], "SetVCPFeature", Selector2, GammaItem) &&
                      Is(log[1], "SetVCPFeature", Data2, 7) && item == 7,
                  "Monitor_Set_Gamma(7): the fake sees 0xE7 <- 1, then 0xE8 <- 7",
                  $"result {setGamma}, item 1 holds {item}; {FakeDdc.Describe(log)}");
            double delay = two ? log[1].TimeMs - log[0].TimeMs : 0;
            Check(two && delay >= SelectDelayMs, "the page select comes at least 50 ms before the access", $"{delay:F2} ms");
            Note($"select delay seen by the fake: {delay:F2} ms");

            FakeDdc.FakeDdc_ClearLog();
            bool gotGamma = DimoraApi.Monitor_GET_Gamma(out current, out maximum);
            log = FakeDdc.Log();
            Check(gotGamma && current == 7 && log.Count == 2 && Is(log[0], "SetVCPFeature", Selector2, GammaItem) &&
                      Is(log[1], "GetVCPFeatureAndVCPFeatureReply", Data2, 7) && log[1].TimeMs - log[0].TimeMs >= SelectDelayMs,
                  "Monitor_GET_Gamma selects item 1, waits, and reads 7 from 0xE8",
                  $"result {gotGamma} -> ({current}, {maximum}); {FakeDdc.Describe(log)}");

            bool setCode = DimoraApi.Monitor_SET_VCP_code(0xDC, 4);
            bool gotCode = DimoraApi.Monitor_Get_VCP_code(0xDC, out uint c1, out uint m1);
            bool gotBcb = DimoraApi.Monitor_Get_VCP_code_BCB(0xDC, out uint c2, out uint m2);
            Check(setCode && gotCode && gotBcb && c1 == 4 && m1 == 100 && c2 == 4 && m2 == 100,
                  "Monitor_SET_VCP_code(0xDC, 4); Monitor_Get_VCP_code and its _BCB name read (4, 100)",
                  $"{setCode} {gotCode} ({c1}, {m1}) {gotBcb} ({c2}, {m2})");
        }

        private static void CheckCapabilities()
        {
            FakeDdc.FakeDdc_SetCapabilities("(prot(monitor)vcp(10 62 E0(00 02 05)))");
            bool list = DimoraApi.Monitor_Get_VCP_Support_List();
            bool decoded = DimoraApi.Monitor_Decode_VCP_String(out bool overdrive, out bool refreshRate);
            Check(list && decoded && !overdrive && refreshRate,
                  "capabilities E0(00 02 05): support list true, decode true, overdrive false, refresh rate true",
                  $"list {list}, decode {decoded}, overdrive {overdrive}, refresh rate {refreshRate}");
            FakeDdc.FakeDdc_SetCapabilities("(prot(monitor)vcp(10 12 e0(00 01) E0 (04)))");
            Check(!DimoraApi.Monitor_Get_VCP_Support_List(), "a capabilities string with no \"E0(\" after vcp gives false");
        }

        private static void CheckSerialNumber()
        {
            for (int n = 0; n <= 5; n++) FakeDdc.FakeDdc_SetSerialChunk(0, n, 0x100u + (uint)n, 0x200u + (uint)n);
            FakeDdc.FakeDdc_ClearLog();
            bool valuesOk = true;
            string values = "";
            for (int n = 0; n <= 5; n++)
            {
                int result = DimoraApi.Monitor_Get_SN(out uint current, out uint maximum, n, 10);
                valuesOk &= result == 1 && current == 0x100u + n && maximum == 0x200u + n;
                values += $" {result}:({current:X},{maximum:X})";
            }
            List<FakeDdcCall> log = FakeDdc.Log();
            bool traffic = log.Count == 13 && Is(log[0], "SetVCPFeature", Selector1, SerialItem) &&
                           Enumerable.Range(0, 6).All(n => Is(log[1 + 2 * n], "SetVCPFeature", Data1, (uint)n) &&
                                                           log[2 + 2 * n].Code == Data1 && log[2 + 2 * n].Value == 0x100u + n);
            Check(valuesOk && traffic, "Monitor_Get_SN reads chunks 0 to 5 after one select of item 3",
                  values + "; " + FakeDdc.Describe(log));
        }

        // The watcher's re-send goes through the owner's delegate: null before any application was
        // examined, and the handler's value comes back.
        private static void CheckCallbackOwner()
        {
            string received = "nothing";
            using (DimoraCallback owner = DimoraCallback.Register(text => { received = text ?? "(null)"; return 77; }))
            {
                int result = DimoraApi.SetAppNameCallback();
                Check(result == 77 && received == "(null)" && owner.IsRegistered,
                      "DimoraCallback: the re-send before any application gives null and returns the handler's value",
                      $"result {result}, received \"{received}\"");
            }
            CheckEq(DimoraApi.SetAppNameCallback(), 0, "DimoraCallback disposed: the re-send returns 0");
        }

        public static void Run()
        {
            CheckEq(DimoraApi.Vemo_get_Monitor_index(), -1, "Vemo_get_Monitor_index before any binding is -1");
            LayoutChecks.CheckLoadedFromApp("Dimora_API.dll");
            CheckCallbackOwner();
            CheckAppList();
            List<MonitorInfoEx> monitors = LayoutChecks.Monitors();
            if (!Check(monitors.Count > 0, "the desktop reports a monitor for Dimora_API")) return;
            string device = monitors[monitors.Count - 1].Device;
            Check(!DimoraApi.init_MCCS(1, @"\\.\NOWHERE", 0, 0), "init_MCCS with a name no display has is false");
            try
            {
                FakeDdc.FakeDdc_Reset();
            }
            catch (Exception e) when (e is EntryPointNotFoundException || e is DllNotFoundException)
            {
                Check(false, "the fake dxva2.dll is the one in the process", e.Message);
                return;
            }
            bool bound = DimoraApi.init_MCCS(2, device, 0, 0);
            Check(bound && DimoraApi.Vemo_get_Monitor_index() == 2 && FakeDdc.FakeDdc_LiveHandleCount() == 1,
                  $"init_MCCS(2, \"{device}\") binds the fake's physical monitor",
                  $"result {bound}, index {DimoraApi.Vemo_get_Monitor_index()}, live handles {FakeDdc.FakeDdc_LiveHandleCount()}");
            if (!bound) return;
            CheckSettings();
            CheckCapabilities();
            CheckSerialNumber();
            DimoraApi.FreePhysicalMonitor();
            int destroyed = FakeDdc.FakeDdc_DestroyedCount(), live = FakeDdc.FakeDdc_LiveHandleCount();
            DimoraApi.FreePhysicalMonitor();
            bool after = DimoraApi.Monitor_SET_Brightness(10);
            Check(destroyed == 1 && live == 0 && FakeDdc.FakeDdc_DestroyedCount() == 1 &&
                      FakeDdc.FakeDdc_BadHandleCount() == 0 && !after,
                  "FreePhysicalMonitor destroys the handle once; a second release and a setting after it touch nothing",
                  $"destroyed {destroyed}, live {live}, bad handles {FakeDdc.FakeDdc_BadHandleCount()}, set after {after}");
        }
    }
}
