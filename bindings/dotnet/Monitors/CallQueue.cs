// The calls waiting for one owning thread, in order: writes of one key that wait coalesce into the
// newest value, and a caller's cancellation takes its call out before it starts.
//
// Cancellation: a call whose every caller has cancelled before it started leaves the queue and
// sends nothing; one that has started completes its exchange (DDC/CI has no abort) and then
// reports the cancellation to the callers that cancelled meanwhile.
using System;
using System.Collections.Generic;
using System.Threading;
using System.Threading.Tasks;

namespace Vemo.Interop.Monitors
{
    /// <summary>One caller of a call: its task, its token and, for a write, the value it asked for.</summary>
    internal sealed class DdcWaiter
    {
        public DdcWaiter(CancellationToken token, uint value, Func<DdcOp, object?> run)
        {
            Token = token;
            Value = value;
            Run = run;
        }

        public readonly TaskCompletionSource<object?> Done = new TaskCompletionSource<object?>(TaskCreationOptions.RunContinuationsAsynchronously);
        public readonly CancellationToken Token;
        public readonly uint Value;
        public readonly Func<DdcOp, object?> Run;
        public CancellationTokenRegistration Registration;
    }

    /// <summary>One call waiting for, or in the hands of, an owning thread.</summary>
    internal sealed class DdcOp
    {
        public DdcOp(string what, Func<DdcOp, object?> run)
        {
            What = what;
            Run = run;
        }

        public string What;           // for messages: "brightness", "VCP 0x10", "capabilities"
        public string? Key;           // writes of one key coalesce while they wait
        public bool IsWrite;
        public bool IsClose;          // the last call: taken after the queue was closed to others
        public uint Value;            // a write's value: the newest waiter's
        public Func<DdcOp, object?> Run;
        public readonly List<DdcWaiter> Waiters = new List<DdcWaiter>();  // under the queue's lock
        public bool Started;          // under the queue's lock
    }

    internal sealed class CallQueue
    {
        private readonly object gate = new object();
        private readonly LinkedList<DdcOp> queue = new LinkedList<DdcOp>();
        private string? closedMessage;

        /// <summary>Set when a call is queued.</summary>
        public readonly AutoResetEvent Wake = new AutoResetEvent(false);

        public bool IsClosed
        {
            get
            {
                lock (gate) return closedMessage != null;
            }
        }

        /// <summary>Refuses every later call but a closing one with ObjectDisposedException; false
        /// when closed already.</summary>
        public bool Close(string message)
        {
            lock (gate)
            {
                if (closedMessage != null) return false;
                closedMessage = message;
                return true;
            }
        }

        public Task<object?> Post(DdcOp op, CancellationToken token)
        {
            var waiter = new DdcWaiter(token, op.Value, op.Run);
            if (token.IsCancellationRequested)
            {
                waiter.Done.SetCanceled();
                return waiter.Done.Task;
            }
            DdcOp queued = op;
            lock (gate)
            {
                if (closedMessage != null && !op.IsClose)
                {
                    waiter.Done.SetException(new ObjectDisposedException(nameof(DdcMonitor), closedMessage));
                    return waiter.Done.Task;
                }
                DdcOp? joined = op.IsWrite ? Coalesce(op, waiter) : null;
                if (joined != null)
                {
                    queued = joined;
                }
                else
                {
                    op.Waiters.Add(waiter);
                    queue.AddLast(op);
                }
            }
            if (token.CanBeCanceled) waiter.Registration = token.Register(() => Cancel(queued, waiter));
            Wake.Set();
            return waiter.Done.Task;
        }

        /// <summary>The next call, now started; null when none waits.</summary>
        public DdcOp? Take()
        {
            lock (gate)
            {
                if (queue.First == null) return null;
                DdcOp op = queue.First.Value;
                queue.RemoveFirst();
                op.Started = true;
                return op;
            }
        }

        /// <summary>Each caller learns the outcome, or its cancellation when it cancelled meanwhile.</summary>
        public void Finish(DdcOp op, object? result, Exception? error)
        {
            List<DdcWaiter> waiters;
            lock (gate) waiters = new List<DdcWaiter>(op.Waiters);
            foreach (DdcWaiter waiter in waiters)
            {
                waiter.Registration.Dispose();
                if (waiter.Token.IsCancellationRequested) waiter.Done.TrySetCanceled(waiter.Token);
                else if (error != null) waiter.Done.TrySetException(error);
                else waiter.Done.TrySetResult(result);
            }
        }

        // A write joins the last waiting call of its key when that is a write not yet started: the
        // newer value replaces the older, and both callers learn the outcome of the one write.
        private DdcOp? Coalesce(DdcOp op, DdcWaiter waiter)
        {
            for (LinkedListNode<DdcOp>? node = queue.Last; node != null; node = node.Previous)
            {
                DdcOp waiting = node.Value;
                if (waiting.Key != op.Key) continue;
                if (!waiting.IsWrite || waiting.Started) return null;
                waiting.Value = op.Value;
                waiting.Run = op.Run;
                waiting.Waiters.Add(waiter);
                return waiting;
            }
            return null;
        }

        // Before the call started the caller leaves it (the call leaves the queue with its last
        // caller, and a coalesced write falls back to the newest value still wanted); after, it
        // learns the cancellation when the exchange is over.
        private void Cancel(DdcOp op, DdcWaiter waiter)
        {
            lock (gate)
            {
                if (op.Started || !op.Waiters.Remove(waiter)) return;
                if (op.Waiters.Count == 0)
                {
                    queue.Remove(op);
                }
                else
                {
                    DdcWaiter newest = op.Waiters[op.Waiters.Count - 1];
                    op.Value = newest.Value;
                    op.Run = newest.Run;
                }
            }
            waiter.Done.TrySetCanceled(waiter.Token);
        }
    }
}
