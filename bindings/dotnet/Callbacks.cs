// Owners for the delegates the libraries call back: a registered delegate stays reachable for the
// garbage collector, so the library never calls into a collected one.
using System;
using System.Collections.Generic;

namespace Vemo.Interop
{
    /// <summary>Keeps every delegate that was handed to a library alive for the life of the process.
    /// A library thread may have read the previous callback just before it was replaced or
    /// unregistered and call it a moment later, so a delegate is never released; a host registers
    /// a handful in its life.</summary>
    internal static class CallbackKeeper
    {
        private static readonly object Gate = new object();
        private static readonly List<Delegate> Kept = new List<Delegate>();

        internal static void Keep(Delegate callback)
        {
            lock (Gate) Kept.Add(callback);
        }
    }

    /// <summary>The callback registered with Zonara_SetCallback, as an owner: registering replaces
    /// the library's callback, Dispose unregisters it (if it is still the registered one). The
    /// handler runs on the library's threads; an exception it throws ends the process, as any
    /// exception that reaches native code does.</summary>
    public sealed class ZonaraCallback : IDisposable
    {
        private static readonly object Gate = new object();
        private static ZonaraCallback current;
        private readonly ZonaraNotifyCallback callback;

        private ZonaraCallback(ZonaraNotifyCallback callback)
        {
            this.callback = callback;
        }

        /// <summary>Registers <paramref name="handler"/>; it gets each message (null for a re-send
        /// before any message) and its result is what Zonara_SetAppNameCallback returns.</summary>
        public static ZonaraCallback Register(Func<string, int> handler)
        {
            if (handler == null) throw new ArgumentNullException(nameof(handler));
            var owner = new ZonaraCallback(text => handler(text));
            CallbackKeeper.Keep(owner.callback);
            lock (Gate)
            {
                ZonaraApi.Zonara_SetCallback(owner.callback);
                current = owner;
            }
            return owner;
        }

        /// <summary>true while this is the library's registered callback.</summary>
        public bool IsRegistered
        {
            get { lock (Gate) return current == this; }
        }

        public void Dispose()
        {
            lock (Gate)
            {
                if (current != this) return;
                ZonaraApi.Zonara_SetCallback(IntPtr.Zero);
                current = null;
            }
        }
    }

    /// <summary>The callback registered with Dimora_API's SetCallback, as an owner; see
    /// <see cref="ZonaraCallback"/>. Dimora_API calls it on the thread that enabled the watcher.</summary>
    public sealed class DimoraCallback : IDisposable
    {
        private static readonly object Gate = new object();
        private static DimoraCallback current;
        private readonly DimoraNotifyCallback callback;

        private DimoraCallback(DimoraNotifyCallback callback)
        {
            this.callback = callback;
        }

        /// <summary>Registers <paramref name="handler"/>; it gets the file name of a listed
        /// application that came to the foreground.</summary>
        public static DimoraCallback Register(Func<string, int> handler)
        {
            if (handler == null) throw new ArgumentNullException(nameof(handler));
            var owner = new DimoraCallback(text => handler(text));
            CallbackKeeper.Keep(owner.callback);
            lock (Gate)
            {
                DimoraApi.SetCallback(owner.callback);
                current = owner;
            }
            return owner;
        }

        /// <summary>true while this is the library's registered callback.</summary>
        public bool IsRegistered
        {
            get { lock (Gate) return current == this; }
        }

        public void Dispose()
        {
            lock (Gate)
            {
                if (current != this) return;
                DimoraApi.SetCallback(IntPtr.Zero);
                current = null;
            }
        }
    }
}
