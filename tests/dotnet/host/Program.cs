// dotnet_host.exe: the .NET host of both libraries, through the Vemo.Interop package. Run under
// Wine by tests/dotnet/run.sh; prints one line per check and "N passed, M failed".
//   dotnet_host.exe            the raw bindings of both libraries (one display)
//   dotnet_host.exe monitors   the managed monitor API (three displays)
using System;
using System.Diagnostics;
using System.Runtime.InteropServices;
using Vemo.Tests;

var clock = Stopwatch.StartNew();
Console.WriteLine($".NET {Environment.Version} {RuntimeInformation.ProcessArchitecture} on {Environment.OSVersion}");
if (args.Length > 0 && args[0] == "monitors")
{
    ManagedMonitorChecks.Run();
    MonitorConventionChecks.Run();
    SessionTableChecks.Run();
    MonitorBench.Run();
    LayoutMemoryChecks.Run();
}
else
{
    LayoutChecks.Run();
    MonitorChecks.Run();
    // Last: reading the declarations' attributes makes dynamic methods, and the 64-bit runtime under
    // Wine has crashed finalizing those during the forced collections of the layout checks.
    ExportWidthChecks.Run();
}
Checks.Note($"checks took {clock.ElapsedMilliseconds} ms");
return Checks.Summary();
