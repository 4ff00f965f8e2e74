// The readable setting names of the managed monitor API and the Dimora_API exports behind them;
// the rows are DdcSettingRows.cs, made from the API description like dimora's and the Node package's.
using System;
using System.Collections.Generic;
using System.Linq;

namespace Vemo.Interop.Monitors
{
    /// <summary>What a setting's getter reports.</summary>
    public enum DdcGetKind
    {
        /// <summary>Write-only setting.</summary>
        None,
        /// <summary>Minimum, current and maximum (the high-level settings).</summary>
        MinCurrentMax,
        /// <summary>Current and maximum.</summary>
        CurrentMax,
    }

    /// <summary>What a setting's setter takes.</summary>
    public enum DdcSetKind
    {
        /// <summary>Read-only setting.</summary>
        None,
        /// <summary>One value.</summary>
        Value,
        /// <summary>No value (factory reset).</summary>
        NoValue,
    }

    /// <summary>One readable setting: its name, its VCP code (or page selector and item) and its exports.</summary>
    public sealed class DdcSetting
    {
        internal DdcSetting(string name, string code, DdcGetKind get, string? getter, DdcSetKind set, string? setter, bool gated)
        {
            Name = name;
            Code = code;
            Get = get;
            Getter = getter;
            Set = set;
            Setter = setter;
            Gated = gated;
            if (gated) GateItem = int.Parse(code.Substring(code.IndexOf(':') + 1));
        }

        /// <summary>The readable name, e.g. "brightness".</summary>
        public string Name { get; }
        /// <summary>"0x10" for a VCP code, "0xE7:01" for page selector 0xE7, item 1.</summary>
        public string Code { get; }
        /// <summary>What reading the setting gives; <see cref="DdcGetKind.None"/> for a write-only one.</summary>
        public DdcGetKind Get { get; }
        /// <summary>The Dimora_API export that reads it, or null.</summary>
        public string? Getter { get; }
        /// <summary>What writing the setting takes; <see cref="DdcSetKind.None"/> for a read-only one.</summary>
        public DdcSetKind Set { get; }
        /// <summary>The Dimora_API export that writes it, or null.</summary>
        public string? Setter { get; }
        /// <summary>The getter answers only when the monitor's capabilities list the page item.</summary>
        public bool Gated { get; }
        /// <summary>The page item of selector 0xE0 behind a gated getter (0 key lock, 1 power key, 2 power indicator).</summary>
        internal int GateItem { get; } = -1;

        /// <summary>The key under which writes coalesce: a setting and a raw VCP write of its code share it.</summary>
        internal string Key => Code.Contains(":") ? Code : "0x" + Convert.ToByte(Code.Substring(2), 16).ToString("X2");

        /// <summary>The readable name.</summary>
        public override string ToString() => Name;
    }

    /// <summary>Every readable setting.</summary>
    public static class DdcSettings
    {
        /// <summary>Every readable setting, in the order of dimora's and the Node package's tables.</summary>
        public static IReadOnlyList<DdcSetting> All { get; } = DdcSettingRows.All;

        private static readonly Dictionary<string, DdcSetting> ByName = All.ToDictionary(s => s.Name, StringComparer.Ordinal);

        /// <summary>The setting of that name (exact, lower case), or null.</summary>
        public static DdcSetting? Find(string? name) =>
            name != null && ByName.TryGetValue(name, out DdcSetting? setting) ? setting : null;

        internal static DdcSetting Require(string? name, string use)
        {
            if (name == null) throw new ArgumentNullException("setting");
            DdcSetting? setting = Find(name);
            if (setting == null)
                throw new ArgumentException($"Unknown setting \"{name}\"; the settings are {string.Join(", ", All.Select(s => s.Name))}", "setting");
            if (use == "get" && setting.Get == DdcGetKind.None)
                throw new ArgumentException($"The setting \"{name}\" can only be written", "setting");
            if (use == "set" && setting.Set == DdcSetKind.None)
                throw new ArgumentException($"The setting \"{name}\" can only be read", "setting");
            return setting;
        }
    }
}
