// The readable setting names of the managed monitor API and the Dimora_API exports behind them,
// the same table as dimora's and the Node package's.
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
        internal DdcSetting(string name, string code, DdcGetKind get, string getter, DdcSetKind set, string setter, bool gated)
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
        public DdcGetKind Get { get; }
        public string Getter { get; }
        public DdcSetKind Set { get; }
        public string Setter { get; }
        /// <summary>The getter answers only when the monitor's capabilities list the page item.</summary>
        public bool Gated { get; }
        /// <summary>The page item of selector 0xE0 behind a gated getter (0 key lock, 1 power key, 2 power indicator).</summary>
        internal int GateItem { get; } = -1;

        /// <summary>The key under which writes coalesce: a setting and a raw VCP write of its code share it.</summary>
        internal string Key => Code.Contains(":") ? Code : "0x" + Convert.ToByte(Code.Substring(2), 16).ToString("X2");

        public override string ToString() => Name;
    }

    /// <summary>Every readable setting.</summary>
    public static class DdcSettings
    {
        public static IReadOnlyList<DdcSetting> All { get; } = new[]
        {
            new DdcSetting("brightness", "0x10", DdcGetKind.MinCurrentMax, "Monitor_GET_Brightness", DdcSetKind.Value, "Monitor_SET_Brightness", false),
            new DdcSetting("contrast", "0x12", DdcGetKind.MinCurrentMax, "Monitor_GET_Contrast", DdcSetKind.Value, "Monitor_SET_Contrast", false),
            new DdcSetting("red", "0x16", DdcGetKind.MinCurrentMax, "Monitor_GET_Rgain", DdcSetKind.Value, "Monitor_SET_Rgain", false),
            new DdcSetting("green", "0x18", DdcGetKind.MinCurrentMax, "Monitor_GET_Ggain", DdcSetKind.Value, "Monitor_SET_Ggain", false),
            new DdcSetting("blue", "0x1A", DdcGetKind.MinCurrentMax, "Monitor_GET_Bgain", DdcSetKind.Value, "Monitor_SET_Bgain", false),
            new DdcSetting("saturation", "0x8A", DdcGetKind.CurrentMax, "Monitor_GET_Saturation", DdcSetKind.Value, "Monitor_SET_Saturation", false),
            new DdcSetting("volume", "0x62", DdcGetKind.CurrentMax, "Monitor_GET_SPK_Volume", DdcSetKind.Value, "Monitor_SET_SPK_Volume", false),
            new DdcSetting("display-mode", "0xE2", DdcGetKind.CurrentMax, "Monitor_GET_DisplayMode", DdcSetKind.Value, "Monitor_Set_DisplayMode", false),
            new DdcSetting("black-boost", "0xE5", DdcGetKind.CurrentMax, "Monitor_GET_BlackBoost", DdcSetKind.Value, "Monitor_Set_BlackBoost", false),
            new DdcSetting("gamma", "0xE7:01", DdcGetKind.CurrentMax, "Monitor_GET_Gamma", DdcSetKind.Value, "Monitor_Set_Gamma", false),
            new DdcSetting("color-temp", "0xE7:02", DdcGetKind.CurrentMax, "Monitor_GET_ColorTemp", DdcSetKind.Value, "Monitor_Set_ColorTemp", false),
            new DdcSetting("blue-light", "0xE7:00", DdcGetKind.CurrentMax, "Monitor_GET_BlueLight", DdcSetKind.Value, "Monitor_Set_BlueLight", false),
            new DdcSetting("od", "0xE0:04", DdcGetKind.CurrentMax, "Monitor_GET_OD", DdcSetKind.Value, "Monitor_Set_OD", false),
            new DdcSetting("refresh-rate", "0xE0:05", DdcGetKind.CurrentMax, "Monitor_GET_RefreshRate", DdcSetKind.Value, "Monitor_Set_RefreshRate", false),
            new DdcSetting("power-key", "0xE0:01", DdcGetKind.CurrentMax, "Monitor_GET_PowerKey", DdcSetKind.Value, "Monitor_Set_PowerKey", true),
            new DdcSetting("power-indicator", "0xE0:02", DdcGetKind.CurrentMax, "Monitor_GET_PowerIndicator", DdcSetKind.Value, "Monitor_Set_PowerIndicator", true),
            new DdcSetting("key-lock", "0xE0:00", DdcGetKind.CurrentMax, "Monitor_GET_KeyLock", DdcSetKind.Value, "Monitor_Set_KeyLock", true),
            new DdcSetting("aim-type", "0xE0:06", DdcGetKind.CurrentMax, "Monitor_GET_AimType", DdcSetKind.Value, "Monitor_Set_AimType", false),
            new DdcSetting("sn-number", "0xE0:03", DdcGetKind.CurrentMax, "Monitor_GET_SN_number", DdcSetKind.None, null, false),
            new DdcSetting("supported-display-modes", "0xE3", DdcGetKind.CurrentMax, "Monitor_Query_SupportDisplayMode", DdcSetKind.None, null, false),
            new DdcSetting("model-category", "0xE4", DdcGetKind.CurrentMax, "Monitor_Query_ModelCategory", DdcSetKind.None, null, false),
            new DdcSetting("power-mode", "0xD6", DdcGetKind.None, null, DdcSetKind.Value, "Monitor_Set_PowerModeControl", false),
            new DdcSetting("factory-reset", "0x04", DdcGetKind.None, null, DdcSetKind.NoValue, "Monitor_Set_FactoryReset", false),
        };

        private static readonly Dictionary<string, DdcSetting> ByName = All.ToDictionary(s => s.Name, StringComparer.Ordinal);

        /// <summary>The setting of that name (exact, lower case), or null.</summary>
        public static DdcSetting Find(string name) =>
            name != null && ByName.TryGetValue(name, out DdcSetting setting) ? setting : null;

        internal static DdcSetting Require(string name, string use)
        {
            if (name == null) throw new ArgumentNullException("setting");
            DdcSetting setting = Find(name);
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
