// The package's declarations, as this runtime marshals them, against the description of every
// export: name, calling convention, the one-byte bool, and each parameter's width in order, what a
// pointer points at (a one-byte bool, UTF-16 rather than ANSI text) and its direction. Run on x86
// and x64, so a parameter declared int where the export takes a pointer fails on x64 and a bool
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
                ParameterInfo p = parameters[i];
                int width = Width(p);
                if (width != entry.Params[i][arch])
                    return $"parameter {i + 1} ({p.Name}) is {width} bytes, described {entry.Params[i][arch]}";
                int pointee = Pointee(p, import.CharSet);
                if (pointee != entry.Pointees[i][arch])
                    return $"parameter {i + 1} ({p.Name}) points at {pointee} bytes, described {entry.Pointees[i][arch]}";
                string direction = Direction(p);
                if (direction != entry.Directions[i])
                    return $"parameter {i + 1} ({p.Name}) is {direction}, described {entry.Directions[i]}";
            }
            return null;
        }

        // What a pointer parameter points at, as marshalled: one element of a text or array.
        private static int Pointee(ParameterInfo parameter, CharSet charSet)
        {
            Type type = parameter.ParameterType;
            MarshalAsAttribute marshalAs = parameter.GetCustomAttribute<MarshalAsAttribute>();
            if (type == typeof(string))
            {
                if (marshalAs != null) return marshalAs.Value == UnmanagedType.LPWStr ? 2 : 1;
                return charSet == CharSet.Unicode ? 2 : 1;
            }
            Type element = type.IsByRef ? type.GetElementType() : type.IsArray ? type.GetElementType() : null;
            if (element == null) return 0;
            UnmanagedType? subtype = type.IsArray ? marshalAs?.ArraySubType : marshalAs?.Value;
            if (element == typeof(bool)) return subtype == UnmanagedType.U1 || subtype == UnmanagedType.I1 ? 1 : 4;
            if (element == typeof(char))
                return subtype == UnmanagedType.U2 || subtype == UnmanagedType.I2 || (subtype == null && charSet == CharSet.Unicode) ? 2 : 1;
            return Marshal.SizeOf(element);
        }

        private static string Direction(ParameterInfo parameter)
        {
            Type type = parameter.ParameterType;
            if (type.IsArray) return parameter.IsOut ? "buffer" : "in (an array the library does not fill)";
            if (!type.IsByRef) return "in";
            return parameter.IsOut ? "out" : "inout";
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
