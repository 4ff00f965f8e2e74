// One physical monitor's session of Dimora_API on a thread of its own. Its calls run there in
// order, one at a time, while the other monitors' threads run theirs at the same time: the library
// overlaps exchanges with different physical monitors and takes those with one monitor one after
// the other. The library applies each setting's protocol, its range, the capability gates and the
// tries after a failed exchange; this thread only turns its status codes into exceptions.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using System.Threading;
using System.Threading.Tasks;

namespace Vemo.Interop.Monitors
{
    internal sealed class MonitorWorker
    {
        // The pause DDC/CI asks for after a write, before a verifying read.
        private static readonly TimeSpan WritePause = TimeSpan.FromMilliseconds(50);
        private const int SerialChunks = 6;
        private const int TextUnits = 512;

        private readonly CallQueue calls = new CallQueue();
        private readonly DimoraSessions library;
        // Owning thread only.
        private readonly Dictionary<string, DdcValue> readings = new Dictionary<string, DdcValue>();  // for messages
        private IntPtr session;
        private DdcCapabilities? capabilities;

        public MonitorWorker(MonitorState state, DimoraSessions library)
        {
            State = state;
            this.library = library;
            var thread = new Thread(Loop) { IsBackground = true, Name = "Vemo DDC/CI " + state.Name };
            thread.Start();
        }

        public MonitorState State { get; }

        public Task<object?> Post(DdcOp op, CancellationToken token) => calls.Post(op, token);

        /// <summary>Refuses later calls; false when closed already.</summary>
        public bool MarkClosed() => calls.Close($"The monitor {State.Name} is closed");

        public bool IsClosed => calls.IsClosed;

        private void Loop()
        {
            while (true)
            {
                DdcOp? op = calls.Take();
                if (op == null)
                {
                    calls.Wake.WaitOne();
                    continue;
                }
                object? result = null;
                Exception? error = null;
                try
                {
                    result = op.Run(op);
                }
                catch (Exception e)
                {
                    error = e;
                }
                calls.Finish(op, result, error);
                if (op.IsClose) return;
            }
        }

        // ---- the calls (owning thread) ----

        public object? Open(DdcOp op)
        {
            Check(library.Open(State.Device, State.Physical, out session), "open", null);
            return null;
        }

        public object? Close(DdcOp op)
        {
            if (session != IntPtr.Zero) library.Close(session);
            session = IntPtr.Zero;
            return null;
        }

        public object? Get(DdcOp op, DdcSetting s) => Read(s.Name, s.Key, library.Get(session, s.Name, out DimoraReading r, out int error), r, error);

        public object? VcpGet(DdcOp op, byte code) => Read(op.What, op.Key!, library.GetVcp(session, code, out DimoraReading r, out int error), r, error);

        public object? Set(DdcOp op, DdcSetting s)
        {
            uint value = op.Value;
            Check(library.Set(session, s.Name, value, out int error), s.Name, value, s.Key, error);
            if (State.VerifyWrites && s.Get != DdcGetKind.None) Verify(op, value, () => (DdcValue)Get(op, s)!);
            return null;
        }

        public object? VcpSet(DdcOp op, byte code)
        {
            uint value = op.Value;
            Check(library.SetVcp(session, code, value, out int error), op.What, value, op.Key, error);
            if (State.VerifyWrites) Verify(op, value, () => (DdcValue)VcpGet(op, code)!);
            return null;
        }

        public object? IsOffered(DdcOp op, DdcSetting s)
        {
            Check(library.IsOffered(session, s.Name, out bool offered), s.Name, null);
            return offered;
        }

        // What the capabilities offer of the page items the package names: read by the library once
        // per session, kept there; this object is kept here.
        public object? Capabilities(DdcOp op)
        {
            if (capabilities != null) return capabilities;
            Check(library.IsOffered(session, "od", out bool overdrive), "capabilities", null);
            Check(library.IsOffered(session, "refresh-rate", out bool refreshRate), "capabilities", null);
            capabilities = new DdcCapabilities(overdrive, refreshRate);
            return capabilities;
        }

        public object? CapabilitiesText(DdcOp op) => Text("capabilities", library.GetCapabilities);

        public object? Serial(DdcOp op)
        {
            string text = Text("serial number", library.GetSerialNumber);
            // "C.M-C.M-..." in hexadecimal, chunks 0 to 5.
            DdcValue[] chunks = text.Split('-').Select(chunk =>
            {
                string[] parts = chunk.Split('.');
                return new DdcValue(0, uint.Parse(parts[0], NumberStyles.HexNumber, CultureInfo.InvariantCulture),
                                    uint.Parse(parts[1], NumberStyles.HexNumber, CultureInfo.InvariantCulture));
            }).ToArray();
            if (chunks.Length != SerialChunks)
                throw new DdcException(DdcException.Failed, $"serial number: the library gave \"{text}\"", State.Device, State.Physical);
            return new DdcSerialNumber(chunks);
        }

        // A verified write: the value read back after the monitor's pause must be the one written.
        private void Verify(DdcOp op, uint value, Func<DdcValue> read)
        {
            Thread.Sleep(WritePause);
            DdcValue back = read();
            if (back.Current != value)
                throw new DdcException(DdcException.NotVerified,
                    $"{op.What}: the monitor {State.Name} reported {back.Current} after {value} was written", State.Device, State.Physical);
        }

        private object? Read(string what, string key, int status, DimoraReading r, int error)
        {
            Check(status, what, null, key, error);
            var value = new DdcValue(r.minimum, r.current, r.maximum);
            readings[key] = value;
            return value;
        }

        private delegate int TextCall(IntPtr session, char[] buffer, int capacity, out int length);

        private string Text(string what, TextCall call)
        {
            var buffer = new char[TextUnits];
            while (true)
            {
                int status = call(session, buffer, buffer.Length, out int length);
                if (status == DimoraStatus.Buffer && length >= buffer.Length)
                {
                    buffer = new char[length + 1];
                    continue;
                }
                Check(status, what, null);
                return new string(buffer, 0, Math.Min(length, buffer.Length));
            }
        }

        private void Check(int status, string what, uint? value, string? key = null, int error = 0)
        {
            if (status == DimoraStatus.Ok)
            {
                State.Present(true);
                return;
            }
            if (status == DimoraStatus.Gone) State.Present(false);
            DdcValue? known = key != null && readings.TryGetValue(key, out DdcValue v) ? v : (DdcValue?)null;
            throw DimoraStatus.Exception(status, State, what, value, known, error);
        }
    }
}
