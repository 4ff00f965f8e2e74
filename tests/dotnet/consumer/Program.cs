// Calls one export of each library, so the bindings are compiled against both frameworks.
using System;
using Vemo.Interop;

internal static class Program
{
    private static int Main()
    {
        Console.WriteLine($"{(IntPtr.Size == 8 ? "64" : "32")}-bit: template {ZonaraApi.vemo_get_zonara_template(0)}, monitor index {DimoraApi.Vemo_get_Monitor_index()}");
        return 0;
    }
}
