// monitor_sample.exe: every monitor of the desk, a settings page whose reads are cancelled when it
// closes, and the display changes read with await foreach until a timeout. Under the tests the
// display server switches the third output off and on meanwhile (the user unplugging a monitor).
using System;
using System.Collections.Generic;
using System.Linq;
using System.Threading;
using System.Threading.Tasks;
using Vemo.Interop.Monitors;

using var quit = new CancellationTokenSource(TimeSpan.FromSeconds(30));
IReadOnlyList<DdcMonitor> monitors = await DdcMonitor.OpenAllAsync(cancellationToken: quit.Token);
foreach (DdcMonitor monitor in monitors)
{
    DdcValue brightness = await monitor.GetAsync("brightness", quit.Token);
    Console.WriteLine($"{monitor}: brightness {brightness.Current} of {brightness.Maximum}");
    monitor.Gone += (sender, e) => Console.WriteLine($"{sender}: gone");
    monitor.Back += (sender, e) => Console.WriteLine($"{sender}: back");
}

// The settings page closes while its reads wait: each either answered or was cancelled, and a
// cancelled read that had not started sent nothing.
using (var page = new CancellationTokenSource())
{
    List<Task<DdcValue>> reads = monitors.Select(m => m.GetAsync("contrast", page.Token)).ToList();
    page.Cancel();
    int answered = 0, cancelled = 0;
    foreach (Task<DdcValue> read in reads)
    {
        try
        {
            await read;
            answered++;
        }
        catch (OperationCanceledException)
        {
            cancelled++;
        }
    }
    Console.WriteLine($"settings page closed: {answered + cancelled} reads, {answered} answered, {cancelled} cancelled");
}

// The display changes, until the timeout ends the loop.
using var watching = CancellationTokenSource.CreateLinkedTokenSource(quit.Token);
watching.CancelAfter(TimeSpan.FromSeconds(8));
Task unplug = Task.Run(async () =>
{
    if (!Vemo.Tests.Xrandr.Available) return;
    await DdcMonitor.GetDisplaysAsync();
    Vemo.Tests.Xrandr.Run("--output", "DUMMY2", "--off");
    await Task.Delay(2000);
    Vemo.Tests.Xrandr.Run("--output", "DUMMY2", "--mode", "1920x1080", "--right-of", "DUMMY1");
});
try
{
    await foreach (IReadOnlyList<DisplayInfo> displays in DdcMonitor.WatchDisplaysAsync(watching.Token))
        Console.WriteLine($"displays changed: {displays.Count} ({string.Join(", ", displays.Select(d => d.DeviceName))})");
}
catch (OperationCanceledException)
{
    Console.WriteLine("done watching");
}
await unplug;
foreach (DdcMonitor monitor in monitors) await monitor.DisposeAsync();
return 0;
