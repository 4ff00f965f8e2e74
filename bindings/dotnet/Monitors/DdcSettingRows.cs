// Generated from api/api.json by api/generate.py; do not edit.
// The rows of DdcSettings.All: one per setting, the same rows as dimora's and the Node package's.
namespace Vemo.Interop.Monitors
{
    internal static class DdcSettingRows
    {
        internal static readonly DdcSetting[] All =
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
    }
}
