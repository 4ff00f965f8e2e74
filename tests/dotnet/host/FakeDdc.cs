// The fake dxva2.dll's control exports (tests/wine/fake_dxva2/fake_ddc.h) and its call log.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.InteropServices;

namespace Vemo.Tests
{
    [StructLayout(LayoutKind.Sequential, CharSet = CharSet.Ansi, Size = 96)]  // room for both layouts
    internal struct FakeDdcCall
    {
        [MarshalAs(UnmanagedType.ByValTStr, SizeConst = 48)] public string Op;
        public double TimeMs;
        public int Monitor;
        public IntPtr Display;
        public uint Code, Value, Maximum;
        public int Ok;
        public uint Error;
        public override string ToString() => $"[{Op} m{Monitor} code {Code:X2} value {Value} ok {Ok} @{TimeMs:F1}]";
    }

    // The fake's control exports, from the fake in the system directory (where Dimora_API takes it
    // from) even when a planted dxva2.dll lies beside the program.
    internal static class FakeDdc
    {
        private const string Dll = "dxva2.dll";

        static FakeDdc()
        {
            NativeLibrary.SetDllImportResolver(typeof(FakeDdc).Assembly, (name, assembly, paths) =>
                name == Dll ? NativeLibrary.Load(Path.Combine(Environment.SystemDirectory, Dll)) : IntPtr.Zero);
        }

        [DllImport(Dll)] public static extern void FakeDdc_Reset();
        [DllImport(Dll)] public static extern void FakeDdc_SetPhysicalCount(int count);
        [DllImport(Dll)] public static extern void FakeDdc_SetCapabilities([MarshalAs(UnmanagedType.LPStr)] string text);
        [DllImport(Dll)] public static extern int FakeDdc_GetRegister(int monitor, int code, out uint current, out uint maximum);
        [DllImport(Dll)] public static extern int FakeDdc_GetPageItem(int monitor, int selector, int item, out uint current, out uint maximum);
        [DllImport(Dll)] public static extern int FakeDdc_SetSerialChunk(int monitor, int chunk, uint current, uint maximum);
        [DllImport(Dll)] public static extern int FakeDdc_LogCount();
        [DllImport(Dll)] public static extern int FakeDdc_LogEntry(int index, out FakeDdcCall call);
        [DllImport(Dll)] public static extern void FakeDdc_ClearLog();
        [DllImport(Dll)] public static extern int FakeDdc_LiveHandleCount();
        [DllImport(Dll)] public static extern int FakeDdc_DestroyedCount();
        [DllImport(Dll)] public static extern int FakeDdc_BadHandleCount();
        [DllImport(Dll)] public static extern void FakeDdc_SetMonitorPerDisplay(int on);
        [DllImport(Dll)] public static extern void FakeDdc_SetReadWriteLatency(uint readMs, uint writeMs);
        [DllImport(Dll)] public static extern void FakeDdc_FailNext([MarshalAs(UnmanagedType.LPStr)] string op, int count);
        [DllImport(Dll)] public static extern int FakeDdc_SetAnswering(int monitor, int answering);
        [DllImport(Dll)] public static extern int FakeDdc_SetRegister(int monitor, int code, uint current, uint maximum);
        [DllImport(Dll)] public static extern int FakeDdc_SetMinimum(int monitor, int code, uint minimum);
        [DllImport(Dll)] public static extern int FakeDdc_SetPageItem(int monitor, int selector, int item, uint current, uint maximum);

        public static List<FakeDdcCall> Log()
        {
            var calls = new List<FakeDdcCall>();
            for (int i = 0, n = FakeDdc_LogCount(); i < n; i++)
                if (FakeDdc_LogEntry(i, out FakeDdcCall c) != 0) calls.Add(c);
            return calls;
        }

        public static string Describe(List<FakeDdcCall> log) => log.Count == 0 ? "no calls" : string.Join(" ", log);
    }

}
