// The package's declarations, as this runtime marshals them, against the described widths of every
// export: name, calling convention, the one-byte bool, and each parameter's width in order. Run on
// x86 and x64, so a parameter declared int where the export takes a pointer fails on x64 and a bool
// marshalled as a 4-byte BOOL fails on both.
using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using System.Runtime.InteropServices;
using Vemo.Interop;
using static Vemo.Tests.Checks;

namespace Vemo.Tests
{
    internal static class ExportWidthChecks
    {
        public static void Run()
        {
            int arch = IntPtr.Size == 8 ? 1 : 0;
            var declared = new Dictionary<string, List<MethodInfo>>();
            foreach (Type type in new[] { typeof(ZonaraApi), typeof(DimoraApi) })
            {
                foreach (MethodInfo method in type.GetMethods(BindingFlags.Public | BindingFlags.Static))
                {
                    DllImportAttribute import = method.GetCustomAttribute<DllImportAttribute>();
                    if (import == null) continue;
                    string key = $"{import.Value}!{import.EntryPoint ?? method.Name}";
                    if (!declared.TryGetValue(key, out List<MethodInfo> list)) declared[key] = list = new List<MethodInfo>();
                    list.Add(method);
                }
            }

            var faults = new List<string>();
            foreach (ExportWidths.Entry entry in ExportWidths.All)
            {
                string key = $"{entry.Dll}!{entry.Name}";
                if (!declared.Remove(key, out List<MethodInfo> methods))
                {
                    faults.Add($"{key} is not declared");
                    continue;
                }
                foreach (MethodInfo method in methods)
                {
                    string fault = Compare(method, entry, arch);
                    if (fault != null) faults.Add($"{key}({Signature(method)}): {fault}");
                }
            }
            faults.AddRange(declared.Keys.Select(key => $"{key} is declared but not described"));
            Check(faults.Count == 0,
                  $"the declarations of all {ExportWidths.All.Length} exports have the described widths on {(arch == 1 ? "x64" : "x86")}",
                  string.Join("; ", faults));
        }

        private static string Compare(MethodInfo method, ExportWidths.Entry entry, int arch)
        {
            DllImportAttribute import = method.GetCustomAttribute<DllImportAttribute>();
            if (import.CallingConvention != CallingConvention.Cdecl) return $"calling convention {import.CallingConvention}";
            int result = Width(method.ReturnParameter);
            if (result != entry.Result[arch]) return $"result is {result} bytes, described {entry.Result[arch]}";
            ParameterInfo[] parameters = method.GetParameters();
            if (parameters.Length != entry.Params.Length)
                return $"{parameters.Length} parameters, described {entry.Params.Length}";
            for (int i = 0; i < parameters.Length; i++)
            {
                int width = Width(parameters[i]);
                if (width != entry.Params[i][arch])
                    return $"parameter {i + 1} ({parameters[i].Name}) is {width} bytes, described {entry.Params[i][arch]}";
            }
            return null;
        }

        // What the marshaller passes for one parameter or result.
        private static int Width(ParameterInfo parameter)
        {
            Type type = parameter.ParameterType;
            if (type == typeof(void)) return 0;
            if (type.IsByRef || type.IsArray || type == typeof(string) || typeof(Delegate).IsAssignableFrom(type)) return IntPtr.Size;
            if (type == typeof(bool))
            {
                MarshalAsAttribute marshalAs = parameter.GetCustomAttribute<MarshalAsAttribute>();
                return marshalAs != null && (marshalAs.Value == UnmanagedType.U1 || marshalAs.Value == UnmanagedType.I1) ? 1 : 4;
            }
            return Marshal.SizeOf(type);
        }

        private static string Signature(MethodInfo method) =>
            string.Join(", ", method.GetParameters().Select(p => p.ParameterType.Name));
    }
}
