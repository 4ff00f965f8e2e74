// The platform calls of the monitor API's desktop thread: its window and message pump, the display
// list with each display's physical-monitor count.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.InteropServices;

namespace Vemo.Interop.Monitors
{
    internal static class DdcNative
    {
        public const uint WmDisplayChange = 0x007E;
        public const uint WmPowerBroadcast = 0x0218;
        public const uint WmApp = 0x8000;
        public const uint PmRemove = 1;
        public const uint QsAllInput = 0x04FF;
        public const uint MwmoInputAvailable = 4;
        public const int PbtApmResumeAutomatic = 0x12;
        public const int PbtApmResumeSuspend = 0x07;
        public const uint WsPopup = 0x80000000;
        public const uint WsExToolWindow = 0x00000080;

        [StructLayout(LayoutKind.Sequential)]
        public struct Rect
        {
            public int Left, Top, Right, Bottom;
        }

        [StructLayout(LayoutKind.Sequential, CharSet = CharSet.Unicode)]
        public struct MonitorInfoEx
        {
            public int Size;
            public Rect Monitor;
            public Rect Work;
            public uint Flags;
            [MarshalAs(UnmanagedType.ByValTStr, SizeConst = 32)] public string Device;
        }

        [StructLayout(LayoutKind.Sequential)]
        public struct Msg
        {
            public IntPtr Window;
            public uint Message;
            public IntPtr WParam, LParam;
            public uint Time;
            public int X, Y;
        }

        [UnmanagedFunctionPointer(CallingConvention.Winapi)]
        public delegate IntPtr WndProc(IntPtr window, uint message, IntPtr wParam, IntPtr lParam);

        [UnmanagedFunctionPointer(CallingConvention.Winapi)]
        public delegate bool MonitorEnumProc(IntPtr monitor, IntPtr dc, IntPtr rect, IntPtr data);

        [StructLayout(LayoutKind.Sequential, CharSet = CharSet.Unicode)]
        public struct WndClassEx
        {
            public int Size;
            public uint Style;
            public IntPtr WndProc;
            public int ClassExtra, WindowExtra;
            public IntPtr Instance, Icon, Cursor, Background;
            public string? MenuName, ClassName;
            public IntPtr SmallIcon;
        }

        [DllImport("user32.dll")]
        public static extern bool EnumDisplayMonitors(IntPtr dc, IntPtr clip, MonitorEnumProc proc, IntPtr data);
        [DllImport("user32.dll", CharSet = CharSet.Unicode, EntryPoint = "GetMonitorInfoW")]
        public static extern bool GetMonitorInfo(IntPtr monitor, ref MonitorInfoEx info);
        [DllImport("user32.dll", CharSet = CharSet.Unicode, EntryPoint = "RegisterClassExW", SetLastError = true)]
        public static extern ushort RegisterClassEx(ref WndClassEx wc);
        [DllImport("user32.dll", CharSet = CharSet.Unicode, EntryPoint = "CreateWindowExW", SetLastError = true)]
        public static extern IntPtr CreateWindowEx(uint exStyle, string className, string title, uint style, int x, int y,
                                                   int width, int height, IntPtr parent, IntPtr menu, IntPtr instance, IntPtr param);
        [DllImport("user32.dll", EntryPoint = "DefWindowProcW")]
        public static extern IntPtr DefWindowProc(IntPtr window, uint message, IntPtr wParam, IntPtr lParam);
        [DllImport("user32.dll")]
        public static extern bool DestroyWindow(IntPtr window);
        [DllImport("user32.dll", EntryPoint = "PeekMessageW")]
        public static extern bool PeekMessage(out Msg msg, IntPtr window, uint min, uint max, uint remove);
        [DllImport("user32.dll")]
        public static extern bool TranslateMessage(ref Msg msg);
        [DllImport("user32.dll", EntryPoint = "DispatchMessageW")]
        public static extern IntPtr DispatchMessage(ref Msg msg);
        [DllImport("user32.dll")]
        public static extern uint MsgWaitForMultipleObjectsEx(uint count, IntPtr[] handles, uint ms, uint wake, uint flags);
        [DllImport("kernel32.dll", CharSet = CharSet.Unicode, EntryPoint = "GetModuleHandleW")]
        public static extern IntPtr GetModuleHandle(string? name);
        [DllImport("kernel32.dll", CharSet = CharSet.Ansi, ExactSpelling = true)]
        public static extern IntPtr GetProcAddress(IntPtr module, string name);

        [DllImport("kernel32.dll", CharSet = CharSet.Unicode, EntryPoint = "LoadLibraryExW", SetLastError = true)]
        private static extern IntPtr LoadLibraryEx(string path, IntPtr file, uint flags);

        private const uint LoadLibrarySearchSystem32 = 0x00000800;

        [UnmanagedFunctionPointer(CallingConvention.Winapi)]
        private delegate bool PhysicalCountFunction(IntPtr monitor, out uint count);

        private static PhysicalCountFunction? physicalCount;
        private static bool dxva2Tried;

        // dxva2.dll by its full path in the system directory: neither a file of that name beside the
        // program nor one that the host loaded from elsewhere is ever used (a load by name returns a
        // module of that name that is already loaded). The physical-monitor count is no DDC/CI
        // exchange. Called on the desktop thread only.
        public static int PhysicalCount(IntPtr monitor)
        {
            if (!dxva2Tried)
            {
                dxva2Tried = true;
                IntPtr module = LoadLibraryEx(Path.Combine(Environment.SystemDirectory, "dxva2.dll"), IntPtr.Zero, LoadLibrarySearchSystem32);
                IntPtr function = module == IntPtr.Zero ? IntPtr.Zero : GetProcAddress(module, "GetNumberOfPhysicalMonitorsFromHMONITOR");
                if (function != IntPtr.Zero) physicalCount = Marshal.GetDelegateForFunctionPointer<PhysicalCountFunction>(function);
            }
            return physicalCount != null && physicalCount(monitor, out uint count) ? (int)count : 0;
        }

        // A host that deployed Dimora_API.dll alone still gets its display list, without ids.
        private static string? DisplayId(string device)
        {
            try
            {
                return ZonaraZones.GetDisplayId(device);
            }
            catch (Exception e) when (e is DllNotFoundException || e is EntryPointNotFoundException)
            {
                return null;
            }
        }

        /// <summary>The desktop's displays in the platform's order, each with its physical-monitor count
        /// and its display id (Zonara_API's: no DDC/CI exchange either).</summary>
        public static List<DisplayInfo> Displays()
        {
            var handles = new List<IntPtr>();
            MonitorEnumProc proc = (monitor, dc, rect, data) =>
            {
                handles.Add(monitor);
                return true;
            };
            EnumDisplayMonitors(IntPtr.Zero, IntPtr.Zero, proc, IntPtr.Zero);
            GC.KeepAlive(proc);
            var displays = new List<DisplayInfo>();
            foreach (IntPtr handle in handles)
            {
                var info = new MonitorInfoEx { Size = Marshal.SizeOf<MonitorInfoEx>() };
                if (!GetMonitorInfo(handle, ref info)) continue;
                displays.Add(new DisplayInfo(info.Device, info.Monitor.Left, info.Monitor.Top, info.Monitor.Right,
                                             info.Monitor.Bottom, (info.Flags & 1) != 0, PhysicalCount(handle),
                                             DisplayId(info.Device)));
            }
            return displays;
        }
    }
}
