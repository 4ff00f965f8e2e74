// One producer's items for any number of asynchronous readers: each reader gets every item published
// after it subscribed, in order. A reader that falls far behind loses its oldest items, never blocks
// the producer (the library's threads and the monitors' thread publish here).
using System;
using System.Collections.Generic;
using System.Threading;
using System.Threading.Tasks;

namespace Vemo.Interop
{
    internal sealed class Broadcast<T>
    {
        // Items a reader may have waiting; past it the oldest go. Far more than a host that reads
        // as it should ever has: a drag reports a handful of zones a second.
        internal const int Backlog = 1024;

        private readonly object gate = new object();
        private readonly List<Subscription> readers = new List<Subscription>();
        private bool completed;

        public bool HasReaders
        {
            get
            {
                lock (gate) return readers.Count > 0;
            }
        }

        public void Publish(T item)
        {
            lock (gate)
            {
                foreach (Subscription reader in readers) reader.Push(item);
            }
        }

        /// <summary>A reader of every item from now on; after <see cref="Complete"/>, one that ends at once.</summary>
        public Subscription Subscribe()
        {
            var reader = new Subscription(this);
            lock (gate)
            {
                if (completed) reader.Complete();
                else readers.Add(reader);
            }
            return reader;
        }

        /// <summary>No more items: every reader ends once it has taken what it has.</summary>
        public void Complete()
        {
            lock (gate)
            {
                completed = true;
                foreach (Subscription reader in readers) reader.Complete();
                readers.Clear();
            }
        }

        private void Remove(Subscription reader)
        {
            lock (gate) readers.Remove(reader);
        }

        internal sealed class Subscription : IDisposable
        {
            private readonly Broadcast<T> owner;
            private readonly Queue<T> items = new Queue<T>();
            private readonly SemaphoreSlim count = new SemaphoreSlim(0);
            private bool completed;  // under the items' lock

            internal Subscription(Broadcast<T> owner) => this.owner = owner;

            internal void Push(T item)
            {
                lock (items)
                {
                    if (items.Count == Backlog)
                    {
                        items.Dequeue();  // the count stays: one out, one in
                    }
                    else
                    {
                        count.Release();
                    }
                    items.Enqueue(item);
                }
            }

            internal void Complete()
            {
                lock (items)
                {
                    if (completed) return;
                    completed = true;
                    count.Release();  // wakes the reader for the end
                }
            }

            /// <summary>The next item, or false once the broadcast is complete and nothing is left;
            /// throws OperationCanceledException when the token is cancelled first.</summary>
            public async Task<(bool, T?)> TryTakeAsync(CancellationToken token)
            {
                await count.WaitAsync(token).ConfigureAwait(false);
                lock (items)
                {
                    if (items.Count > 0) return (true, items.Dequeue());
                    count.Release();  // the end stays for a later take
                    return (false, default);
                }
            }

            public void Dispose() => owner.Remove(this);
        }
    }
}
