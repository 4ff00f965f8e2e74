// The layout library's texts through the package's LayoutEvents: a real drag reported by the
// instance's events and by await foreach over its report stream, the drop's report naming the
// window and zone the drop chose; disposing ends the stream and unregisters.
using System;
using System.Collections.Concurrent;
using System.Collections.Generic;
using System.Linq;
using System.Threading;
using System.Threading.Tasks;
using Vemo.Interop;
using static Vemo.Tests.Checks;

namespace Vemo.Tests
{
    internal static class LayoutEventChecks
    {
        public static void Run()
        {
            using var child = new DragChild();
            if (!child.Start(150, DragChild.DragScript((500, 300), (520, 320), (1400, 800), (1420, 820)))) return;
            const string what = "LayoutEvents over a drag";
            var layout = new LayoutEvents();
            var raised = new ConcurrentQueue<string>();
            LayoutReport dropped = null;
            layout.ZoneChanged += (s, r) => raised.Enqueue("zone " + r.Code.Text);
            layout.Dropped += (s, r) =>
            {
                dropped = r;
                raised.Enqueue("dropped");
            };
            layout.MessageReceived += (s, r) => raised.Enqueue("message " + r.Code.Text);
            var streamed = new List<string>();
            using var timeout = new CancellationTokenSource(TimeSpan.FromSeconds(60));
            async Task<Exception> Read()
            {
                try
                {
                    await foreach (LayoutReport report in layout.ReadReportsAsync(timeout.Token))
                        streamed.Add(report.ToString());
                    return null;  // disposed
                }
                catch (Exception e)
                {
                    return e;
                }
            }
            Task<Exception> reader = Read();  // subscribed before the drag starts
            if (!Check(ZonaraApi.vemo_init_zonara_setting(0, 8) == 1, what + ": layouts enabled")) return;
            bool ran = child.Run(what);
            // The drop's report waits for this thread's message loop, then reaches the handlers.
            Pump.Until(null, 5000, () => dropped != null);
            ZonaraApi.vemo_unhook_Zonara_event();
            layout.Dispose();
            bool ended = reader.Wait(5000);
            if (!ran) return;
            string window = $"0x{child.Window.ToInt64():X}";
            Check(dropped != null && dropped.Drop is LastDrop d && d.Window == child.Window && d.Slot == 0 && d.Zone == 4,
                  what + ": Dropped carries the window the drop placed, slot 0, zone 4", dropped?.ToString() ?? "no Dropped event");
            string[] events = raised.ToArray();
            Check(events.SequenceEqual(new[] { "message 081", "zone 081", "message 084", "zone 084", "message 000", "dropped" }),
                  what + ": the events in arrival order, each kind's after MessageReceived", string.Join(", ", events));
            Check(ended && reader.Result == null &&
                  streamed.SequenceEqual(new[] { "081", "084", $"000 (window {window} into slot 0 zone 4)" }),
                  what + ": await foreach ReadReportsAsync gets the same reports and ends when the object is disposed",
                  $"ended {ended} {(ended ? reader.Result?.Message : "")}; got {string.Join(", ", streamed)}");
            Check(!layout.IsRegistered, what + ": Dispose unregisters the callback");
        }
    }
}
