// The session exports of Dimora_API.dll for the monitors' threads. The calls that reach the monitor
// are bound with the platform's error kept (SetLastError), so that a call that got no answer can
// tell which error the last try saw; the others are the generated declarations.
using System;
using System.Runtime.InteropServices;

namespace Vemo.Interop.Monitors
{
    internal sealed class DimoraSessions
    {
        [UnmanagedFunctionPointer(CallingConvention.Cdecl, SetLastError = true, CharSet = CharSet.Unicode)]
        private delegate int GetSetting(IntPtr session, [MarshalAs(UnmanagedType.LPWStr)] string setting, out DimoraReading reading);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl, SetLastError = true, CharSet = CharSet.Unicode)]
        private delegate int SetSetting(IntPtr session, [MarshalAs(UnmanagedType.LPWStr)] string setting, uint value);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl, SetLastError = true)]
        private delegate int GetCode(IntPtr session, uint code, out DimoraReading reading);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl, SetLastError = true)]
        private delegate int SetCode(IntPtr session, uint code, uint value);

        private readonly Lazy<Bound> bound = new Lazy<Bound>(() => new Bound());

        private sealed class Bound
        {
            public readonly GetSetting Get;
            public readonly SetSetting Set;
            public readonly GetCode GetVcp;
            public readonly SetCode SetVcp;

            public Bound()
            {
                DimoraApi.Vemo_get_Monitor_index();  // loads the DLL where the raw bindings find it
                IntPtr module = DdcNative.GetModuleHandle(DimoraApi.Dll);
                if (module == IntPtr.Zero) throw new DllNotFoundException(DimoraApi.Dll + " is not loaded");
                Get = Export<GetSetting>(module, "Dimora_SessionGet");
                Set = Export<SetSetting>(module, "Dimora_SessionSet");
                GetVcp = Export<GetCode>(module, "Dimora_SessionGetVcp");
                SetVcp = Export<SetCode>(module, "Dimora_SessionSetVcp");
            }

            private static T Export<T>(IntPtr module, string name) where T : Delegate
            {
                IntPtr address = DdcNative.GetProcAddress(module, name);
                if (address == IntPtr.Zero) throw new EntryPointNotFoundException($"{DimoraApi.Dll} has no export {name}");
                return Marshal.GetDelegateForFunctionPointer<T>(address);
            }
        }

        public int Open(string device, int physical, out IntPtr session) => DimoraApi.Dimora_OpenSession(device, physical, out session);

        public int Close(IntPtr session) => DimoraApi.Dimora_CloseSession(session);

        public int Get(IntPtr session, string setting, out DimoraReading reading, out int error) =>
            Kept(bound.Value.Get(session, setting, out reading), out error);

        public int Set(IntPtr session, string setting, uint value, out int error) =>
            Kept(bound.Value.Set(session, setting, value), out error);

        public int GetVcp(IntPtr session, uint code, out DimoraReading reading, out int error) =>
            Kept(bound.Value.GetVcp(session, code, out reading), out error);

        public int SetVcp(IntPtr session, uint code, uint value, out int error) =>
            Kept(bound.Value.SetVcp(session, code, value), out error);

        public int IsOffered(IntPtr session, string setting, out bool offered) => DimoraApi.Dimora_SessionIsOffered(session, setting, out offered);

        public int GetCapabilities(IntPtr session, char[] buffer, int capacity, out int length) =>
            DimoraApi.Dimora_SessionGetCapabilities(session, buffer, capacity, out length);

        public int GetSerialNumber(IntPtr session, char[] buffer, int capacity, out int length) =>
            DimoraApi.Dimora_SessionGetSerialNumber(session, buffer, capacity, out length);

        private static int Kept(int status, out int error)
        {
            error = status == DimoraStatus.NoAnswer ? Marshal.GetLastWin32Error() : 0;
            return status;
        }
    }
}
