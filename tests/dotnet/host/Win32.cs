// The few Win32 calls the test hosts make themselves: the desktop's monitors, the message pump,
// window rectangles, the marker event hook and module lookups.
using System;
using System.Runtime.InteropServices;

namespace Vemo.Tests
{
    [StructLayout(LayoutKind.Sequential)]
    internal struct Rect
    {
        public int Left, Top, Right, Bottom;
        public override string ToString() => $"({Left},{Top},{Right},{Bottom})";
        public bool Is(int left, int top, int right, int bottom) =>
            Left == left && Top == top && Right == right && Bottom == bottom;
    }

    [StructLayout(LayoutKind.Sequential, CharSet = CharSet.Unicode)]
    internal struct MonitorInfoEx
    {
        public int Size;
        public Rect Monitor;
        public Rect Work;
        public uint Flags;
        [MarshalAs(UnmanagedType.ByValTStr, SizeConst = 32)] public string Device;
    }

    [StructLayout(LayoutKind.Sequential)]
    internal struct Msg
    {
        public IntPtr Window;
        public uint Message;
        public IntPtr WParam, LParam;
        public uint Time;
        public int X, Y;
    }

    internal delegate bool MonitorEnumProc(IntPtr monitor, IntPtr dc, IntPtr rect, IntPtr data);
    internal delegate void WinEventProc(IntPtr hook, uint eventType, IntPtr window, int objectId,
                                        int childId, uint thread, uint time);

    internal static class Win32
    {
        public const uint EventSystemDragDropEnd = 0x000F;
        public const uint WinEventOutOfContext = 0;
        public const uint QsAllInput = 0x04FF;
        public const uint PmRemove = 1;
        public const uint WaitObject0 = 0;

        [DllImport("user32.dll")]
        public static extern bool EnumDisplayMonitors(IntPtr dc, IntPtr clip, MonitorEnumProc proc, IntPtr data);
        [DllImport("user32.dll", CharSet = CharSet.Unicode, EntryPoint = "GetMonitorInfoW")]
        public static extern bool GetMonitorInfo(IntPtr monitor, ref MonitorInfoEx info);
        [DllImport("user32.dll", EntryPoint = "PeekMessageW")]
        public static extern bool PeekMessage(out Msg msg, IntPtr window, uint min, uint max, uint remove);
        [DllImport("user32.dll")]
        public static extern bool TranslateMessage(ref Msg msg);
        [DllImport("user32.dll", EntryPoint = "DispatchMessageW")]
        public static extern IntPtr DispatchMessage(ref Msg msg);
        [DllImport("user32.dll")]
        public static extern uint MsgWaitForMultipleObjects(uint count, IntPtr[] handles, bool all, uint ms, uint wake);
        [DllImport("user32.dll", CharSet = CharSet.Unicode, EntryPoint = "FindWindowW")]
        public static extern IntPtr FindWindow(string className, string title);
        [DllImport("user32.dll")]
        public static extern bool GetWindowRect(IntPtr window, out Rect rect);
        [DllImport("user32.dll")]
        public static extern IntPtr SetWinEventHook(uint min, uint max, IntPtr module, WinEventProc proc,
                                                    uint process, uint thread, uint flags);
        [DllImport("user32.dll")]
        public static extern bool UnhookWinEvent(IntPtr hook);
        [DllImport("kernel32.dll", CharSet = CharSet.Unicode, EntryPoint = "GetModuleHandleW")]
        public static extern IntPtr GetModuleHandle(string name);
        [DllImport("kernel32.dll", CharSet = CharSet.Unicode, EntryPoint = "GetModuleFileNameW")]
        public static extern uint GetModuleFileName(IntPtr module, char[] buffer, uint size);

        public static string ModulePath(IntPtr module)
        {
            var buffer = new char[1024];
            uint n = GetModuleFileName(module, buffer, (uint)buffer.Length);
            return new string(buffer, 0, (int)n);
        }

        /// <summary>The Machine field of a loaded module's PE header.</summary>
        public static ushort MachineOf(IntPtr module)
        {
            int peOffset = Marshal.ReadInt32(module, 0x3C);
            return (ushort)Marshal.ReadInt16(module, peOffset + 4);
        }

        public static Rect WindowRect(IntPtr window)
        {
            GetWindowRect(window, out Rect r);
            return r;
        }
    }
}
