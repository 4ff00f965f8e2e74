// Owners for the delegates the libraries call back: a registered delegate stays reachable for the
// garbage collector, so the library never calls into a collected one.
#nullable enable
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

    /// <summary>One library's callback registration: which owner is registered now, and the calls
    /// that register a delegate and a function pointer (null unregisters).</summary>
    internal sealed class CallbackSlot<TDelegate> where TDelegate : class
    {
        private readonly object gate = new object();
        private readonly Action<TDelegate> register;
        private readonly Action<IntPtr> registerPointer;
        private object? current;

        internal CallbackSlot(Action<TDelegate> register, Action<IntPtr> registerPointer)
        {
            this.register = register;
            this.registerPointer = registerPointer;
        }

        /// <summary>Registers <paramref name="callback"/> on behalf of <paramref name="owner"/>,
        /// replacing whatever was registered.</summary>
        internal void Register(object owner, TDelegate callback)
        {
            CallbackKeeper.Keep((Delegate)(object)callback);
            lock (gate)
            {
                register(callback);
                current = owner;
            }
        }

        internal bool IsCurrent(object owner)
        {
            lock (gate) return current == owner;
        }

        /// <summary>Unregisters, if <paramref name="owner"/> is still the registered one.</summary>
        internal void Release(object owner)
        {
            lock (gate)
            {
                if (current != owner) return;
                registerPointer(IntPtr.Zero);
                current = null;
            }
        }
    }

    /// <summary>A registered callback, as an owner: registering replaces the library's callback,
    /// Dispose unregisters it (if it is still the registered one). The handler runs on the
    /// library's threads; an exception it throws ends the process, as any exception that reaches
    /// native code does.</summary>
    public abstract class CallbackOwner<TDelegate> : IDisposable where TDelegate : class
    {
        private readonly CallbackSlot<TDelegate> slot;

        internal CallbackOwner(CallbackSlot<TDelegate> slot, TDelegate callback)
        {
            this.slot = slot;
            slot.Register(this, callback);
        }

        /// <summary>true while this is the library's registered callback.</summary>
        public bool IsRegistered => slot.IsCurrent(this);

        /// <summary>Unregisters the callback, if it is still the registered one.</summary>
        public void Dispose() => slot.Release(this);
    }

    /// <summary>The callback registered with Zonara_SetCallback; see <see cref="CallbackOwner{TDelegate}"/>.</summary>
    public sealed class ZonaraCallback : CallbackOwner<ZonaraNotifyCallback>
    {
        private static readonly CallbackSlot<ZonaraNotifyCallback> Slot = new CallbackSlot<ZonaraNotifyCallback>(
            callback => ZonaraApi.Zonara_SetCallback(callback), pointer => ZonaraApi.Zonara_SetCallback(pointer));

        private ZonaraCallback(Func<string?, int> handler) : base(Slot, text => handler(text))
        {
        }

        /// <summary>Registers <paramref name="handler"/>; it gets each message (null for a re-send
        /// before any message) and its result is what Zonara_SetAppNameCallback returns.</summary>
        public static ZonaraCallback Register(Func<string?, int> handler) =>
            new ZonaraCallback(handler ?? throw new ArgumentNullException(nameof(handler)));
    }

    /// <summary>The callback registered with Dimora_API's SetCallback; see
    /// <see cref="CallbackOwner{TDelegate}"/>. Dimora_API calls it on the thread that enabled the
    /// watcher.</summary>
    public sealed class DimoraCallback : CallbackOwner<DimoraNotifyCallback>
    {
        private static readonly CallbackSlot<DimoraNotifyCallback> Slot = new CallbackSlot<DimoraNotifyCallback>(
            callback => DimoraApi.SetCallback(callback), pointer => DimoraApi.SetCallback(pointer));

        private DimoraCallback(Func<string?, int> handler) : base(Slot, text => handler(text))
        {
        }

        /// <summary>Registers <paramref name="handler"/>; it gets the file name of a listed
        /// application that came to the foreground.</summary>
        public static DimoraCallback Register(Func<string?, int> handler) =>
            new DimoraCallback(handler ?? throw new ArgumentNullException(nameof(handler)));
    }
}
