// Generated from api/api.json by api/generate.py; do not edit.
// P/Invoke declarations for .NET hosts of Zonara_API.dll and Dimora_API.dll. Every export is
// __cdecl; one-byte bool results are marshalled as U1; handles and callback values are IntPtr, so
// the same declarations serve both architectures.
//
// Which DLL a process loads: a 32-bit process needs the x86 build, a 64-bit process the x64 build
// (same file names). The NuGet package carries them in runtimes/win-x86/native/ and
// runtimes/win-x64/native/: a modern .NET host takes the folder of its RuntimeIdentifier (publish
// for win-x86 or win-x64) or, without one (AnyCPU), the folder matching the bitness of the running
// process; a .NET Framework host gets the DLLs of its PlatformTarget copied beside it by the
// package's .targets (AnyCPU: x64, or x86 with Prefer32Bit). The DLLs are looked up only in the
// assembly's folder and the system directory (DefaultDllImportSearchPaths), never the current
// directory or PATH.
//
// Callbacks: the library may call a delegate long after the call that registered it, so keep
// the delegate alive for as long as it is registered (a delegate that was only a local variable
// is collected by the garbage collector and the next call crashes the process): ZonaraCallback and
// DimoraCallback (Callbacks.cs) do that for you. Zonara_API calls it from three threads (tracker,
// the thread that enabled layouts, the hook thread): marshal to the UI thread with BeginInvoke
// (Invoke is allowed too, the library does not deadlock on it). Dimora_API calls it on the thread
// that enabled the watcher. The delegates are declared Cdecl as in the headers; a StdCall function
// pointer (IntPtr overloads) works too on x86, where the library restores the stack after the call.
#nullable enable
using System;
using System.Runtime.InteropServices;

[assembly: DefaultDllImportSearchPaths(DllImportSearchPath.AssemblyDirectory | DllImportSearchPath.System32)]

namespace Vemo.Interop
{
    /// <summary>Receives one UTF-16 message; the result is ignored except by the re-send exports.</summary>
    [UnmanagedFunctionPointer(CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
    public delegate int ZonaraNotifyCallback([MarshalAs(UnmanagedType.LPWStr)] string? text);

    /// <summary>Receives the file name of a listed application that came to the foreground.</summary>
    [UnmanagedFunctionPointer(CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
    public delegate int DimoraNotifyCallback([MarshalAs(UnmanagedType.LPWStr)] string? text);

    /// <summary>Zonara_API.dll: window layout zones.</summary>
    public static class ZonaraApi
    {
        /// <summary>The file name the declarations load.</summary>
        public const string Dll = "Zonara_API.dll";

        /// <summary>Selects the slot's template; 14 switches the slot to its customised layout (template + shifts).</summary>
        [DllImport(Dll, EntryPoint = "vemo_set_zonara", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void vemo_set_zonara(int slot, int template_id);

        /// <summary>Sets only the template of the slot's customised layout.</summary>
        [DllImport(Dll, EntryPoint = "vemo_set_zonara_forCustomize", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void vemo_set_zonara_forCustomize(int slot, int template_id);

        /// <summary>Sets the customised layout's template and first split shift (pixels); shifts apply at once.</summary>
        [DllImport(Dll, EntryPoint = "vemo_set_Customize_shift_1", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void vemo_set_Customize_shift_1(int slot, int template_id, int shift);

        /// <summary>Sets the customised layout's template and second split shift (pixels); shifts apply at once.</summary>
        [DllImport(Dll, EntryPoint = "vemo_set_Customize_shift_2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void vemo_set_Customize_shift_2(int slot, int template_id, int shift);

        /// <summary>Stores free rectangle `row` (0..3, shared by all slots, virtual-screen pixels) and sets the slot's template (pass 14 to use the rectangles).</summary>
        [DllImport(Dll, EntryPoint = "vemo_set_CustomizeTemplate", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void vemo_set_CustomizeTemplate(int slot, int template_id, int row, int x, int y, int width, int height);

        /// <summary>The slot's current template id.</summary>
        [DllImport(Dll, EntryPoint = "vemo_get_zonara_template", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int vemo_get_zonara_template(int slot);

        /// <summary>The left edge of the slot's registered work area (0 for a slot never registered).</summary>
        [DllImport(Dll, EntryPoint = "vemo_get_WorkingArea_Left", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int vemo_get_WorkingArea_Left(int slot);

        /// <summary>The top edge of the slot's registered work area (0 for a slot never registered).</summary>
        [DllImport(Dll, EntryPoint = "vemo_get_WorkingArea_Top", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int vemo_get_WorkingArea_Top(int slot);

        /// <summary>The right edge of the slot's registered work area (0 for a slot never registered).</summary>
        [DllImport(Dll, EntryPoint = "vemo_get_WorkingArea_Right", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int vemo_get_WorkingArea_Right(int slot);

        /// <summary>The bottom edge of the slot's registered work area (0 for a slot never registered).</summary>
        [DllImport(Dll, EntryPoint = "vemo_get_WorkingArea_Bottom", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int vemo_get_WorkingArea_Bottom(int slot);

        /// <summary>Accepted for compatibility; has no effect.</summary>
        [DllImport(Dll, EntryPoint = "vemo_detect_if_Win10", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void vemo_detect_if_Win10(int is_windows_10);

        /// <summary>Registers the display named `device_name` (e.g. "\\\\.\\DISPLAY1", exact case) under `slot`: stores its work area. Returns 0 for a negative slot (or one above 9, or a name of 255 units or more), else 1, also when no display matched.</summary>
        [DllImport(Dll, EntryPoint = "init_Zonara", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int init_Zonara(int slot, [MarshalAs(UnmanagedType.LPWStr)] string device_name);

        /// <summary>Copies the slot's template to every other registered slot with the same work area; returns the highest such slot, or -1.</summary>
        [DllImport(Dll, EntryPoint = "vemo_Zonara_detect_if_clone_mode", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int vemo_Zonara_detect_if_clone_mode(int slot);

        /// <summary>true (one byte) when the desktop's current display topology is clone. Any thread.</summary>
        [DllImport(Dll, EntryPoint = "GetCurrentDisplayConfig", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool GetCurrentDisplayConfig();

        /// <summary>Maximizes the first unowned visible top-level window of the process whose executable file name is `exe_file_name` (exact case, no directory), then for quadrant 1..4 moves it into that 960x540 quadrant of the 1920x1080 area at the origin. Returns the move's result (nonzero on success, 0 when no window was found) for 1..4, else the quadrant value.</summary>
        [DllImport(Dll, EntryPoint = "vemo_zonara_set_app_location", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int vemo_zonara_set_app_location([MarshalAs(UnmanagedType.LPWStr)] string exe_file_name, int quadrant);

        /// <summary>The same for a process id; the second argument is ignored.</summary>
        [DllImport(Dll, EntryPoint = "vemo_set_applocation_by_pid", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int vemo_set_applocation_by_pid(uint process_id, int ignored, int quadrant);

        /// <summary>Sets the slot's template and enables layouts: starts the tracker thread and installs the move/size hook on the calling thread. Returns 1 when the hook was installed.</summary>
        [DllImport(Dll, EntryPoint = "vemo_init_zonara_setting", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int vemo_init_zonara_setting(int slot, int template_id);

        /// <summary>Releases the move/size hook and ends the tracker thread. Returns nonzero on success, 0 when nothing was enabled.</summary>
        [DllImport(Dll, EntryPoint = "vemo_unhook_Zonara_event", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int vemo_unhook_Zonara_event();

        /// <summary>As vemo_unhook_Zonara_event, and also releases the keyboard and mouse hooks.</summary>
        [DllImport(Dll, EntryPoint = "vemo_unhook_windows_event", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int vemo_unhook_windows_event();

        /// <summary>Registers the callback (replaces any earlier one). Any thread.</summary>
        [DllImport(Dll, EntryPoint = "Zonara_SetCallback", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void Zonara_SetCallback(ZonaraNotifyCallback callback);

        /// <summary>The same with a native function pointer (IntPtr.Zero unregisters).</summary>
        [DllImport(Dll, EntryPoint = "Zonara_SetCallback", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void Zonara_SetCallback(IntPtr callback);

        /// <summary>Sends the last message again on the calling thread; returns the callback's result (0 when no callback is registered). Before any message the callback receives a null pointer.</summary>
        [DllImport(Dll, EntryPoint = "Zonara_SetAppNameCallback", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Zonara_SetAppNameCallback();

        /// <summary>Low-level keyboard hook: left Shift + S sends "HKEY", any key release "ESC". Returns 1 when installed.</summary>
        [DllImport(Dll, EntryPoint = "vemo_hotkey_KB_detection", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int vemo_hotkey_KB_detection();

        /// <summary>Low-level mouse hook: left or right button release sends "ESC". Returns 1 when installed.</summary>
        [DllImport(Dll, EntryPoint = "vemo_hotkey_Mouse_detection", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int vemo_hotkey_Mouse_detection();

        /// <summary>Low-level mouse hook: left button press sends "mouseclick". Returns 1 when installed. Replaces the other mouse hook.</summary>
        [DllImport(Dll, EntryPoint = "vemo_Customize_hotkey_Mouse_detection", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int vemo_Customize_hotkey_Mouse_detection();

        /// <summary>Releases the keyboard hook; nonzero on success, 0 when none is installed.</summary>
        [DllImport(Dll, EntryPoint = "vemo_unhook_KB_event", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int vemo_unhook_KB_event();

        /// <summary>Releases the mouse hook; nonzero on success, 0 when none is installed.</summary>
        [DllImport(Dll, EntryPoint = "vemo_unhook_Mouse_event", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int vemo_unhook_Mouse_event();

        /// <summary>The number of zones of the slot's current template; 0 for a slot outside 0..9, never registered, or without zones.</summary>
        [DllImport(Dll, EntryPoint = "Zonara_GetZoneCount", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Zonara_GetZoneCount(int slot);

        /// <summary>Zone 1..count of the slot in virtual-screen pixels, exactly where a drop into it puts the window; 1 with out filled, or 0 with out untouched.</summary>
        [DllImport(Dll, EntryPoint = "Zonara_GetZoneRect", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Zonara_GetZoneRect(int slot, int zone, out ZonaraRect @out);

        /// <summary>The zone code the tracker would give at x, y (capacity in UTF-16 units with the NUL): its length, 0 when no slot holds the point, minus the needed capacity when the buffer is null or too small.</summary>
        [DllImport(Dll, EntryPoint = "Zonara_GetZoneCodeAt", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Zonara_GetZoneCodeAt(int x, int y, [MarshalAs(UnmanagedType.LPArray, ArraySubType = UnmanagedType.U2)] [Out] char[] buffer, int capacity);

        /// <summary>Moves a top-level window into the slot's zone as a drop does, restoring it first; 1 on success, 0 (nothing moved) for a window, slot or zone that is not valid.</summary>
        [DllImport(Dll, EntryPoint = "Zonara_MoveWindowToZone", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Zonara_MoveWindowToZone(IntPtr window, int slot, int zone);

        /// <summary>The window, slot and zone of the latest drop; 1 when it placed a window, else 0 with the outputs untouched (null outputs are skipped).</summary>
        [DllImport(Dll, EntryPoint = "Zonara_GetLastDrop", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Zonara_GetLastDrop(out IntPtr window, out int slot, out int zone);

        /// <summary>The id of the monitor behind the display (capacity in UTF-16 units with the NUL), stable across renumbering, replug into the same connector and sleep: its length, 0 for no attached display of that name, minus the needed capacity when the buffer is null or too small.</summary>
        [DllImport(Dll, EntryPoint = "Zonara_GetDisplayId", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Zonara_GetDisplayId([MarshalAs(UnmanagedType.LPWStr)] string device_name, [MarshalAs(UnmanagedType.LPArray, ArraySubType = UnmanagedType.U2)] [Out] char[] buffer, int capacity);

        /// <summary>Where the library last put the window (a drop, a move into a zone, a restore): 1 with the slot and zone, 0 when it holds no such window (null outputs are skipped).</summary>
        [DllImport(Dll, EntryPoint = "Zonara_GetWindowZone", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Zonara_GetWindowZone(IntPtr window, out int slot, out int zone);

        /// <summary>Drops the window from the zone memory; 1 when it was held, else 0.</summary>
        [DllImport(Dll, EntryPoint = "Zonara_ForgetWindow", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Zonara_ForgetWindow(IntPtr window);

        /// <summary>Puts every remembered window back into its zone's current rectangle on the display with its id; the number of windows moved.</summary>
        [DllImport(Dll, EntryPoint = "Zonara_RestoreWindows", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Zonara_RestoreWindows();
    }

    /// <summary>A rectangle in virtual-screen pixels.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct ZonaraRect
    {
        /// <summary>The header's <c>left</c>.</summary>
        public int left;
        /// <summary>The header's <c>top</c>.</summary>
        public int top;
        /// <summary>The header's <c>right</c>.</summary>
        public int right;
        /// <summary>The header's <c>bottom</c>.</summary>
        public int bottom;
    }

    /// <summary>Dimora_API.dll: monitor settings over DDC/CI.</summary>
    public static class DimoraApi
    {
        /// <summary>The file name the declarations load.</summary>
        public const string Dll = "Dimora_API.dll";

        /// <summary>true (one byte) when the desktop's current display topology is clone. Any thread.</summary>
        [DllImport(Dll, EntryPoint = "GetCurrentDisplayConfig", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool GetCurrentDisplayConfig();

        /// <summary>Binds the physical monitor behind the display `device_name` (exact case). select_flag 1 picks the physical monitor at physical_index (when there are several and the index is valid), else the first. index (&gt;= 0) is the host's number, returned by Vemo_get_Monitor_index. true when bound.</summary>
        [DllImport(Dll, EntryPoint = "init_MCCS", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool init_MCCS(int index, [MarshalAs(UnmanagedType.LPWStr)] string device_name, int select_flag, int physical_index);

        /// <summary>Releases the bound physical monitors (each handle once); harmless when nothing is bound.</summary>
        [DllImport(Dll, EntryPoint = "FreePhysicalMonitor", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void FreePhysicalMonitor();

        /// <summary>The index of the last init_MCCS that got past its argument checks (a non-negative index and a name shorter than 255 units), also when the binding itself failed; -1 before any.</summary>
        [DllImport(Dll, EntryPoint = "Vemo_get_Monitor_index", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Vemo_get_Monitor_index();

        /// <summary>Writes the luminance (VCP 0x10).</summary>
        [DllImport(Dll, EntryPoint = "Monitor_SET_Brightness", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_SET_Brightness(uint value);

        /// <summary>Reads the luminance (VCP 0x10): minimum, current, maximum.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_GET_Brightness", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_GET_Brightness(out uint minimum, out uint current, out uint maximum);

        /// <summary>Writes the contrast (VCP 0x12).</summary>
        [DllImport(Dll, EntryPoint = "Monitor_SET_Contrast", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_SET_Contrast(uint value);

        /// <summary>Reads the contrast (VCP 0x12): minimum, current, maximum.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_GET_Contrast", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_GET_Contrast(out uint minimum, out uint current, out uint maximum);

        /// <summary>Writes the red video gain (VCP 0x16).</summary>
        [DllImport(Dll, EntryPoint = "Monitor_SET_Rgain", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_SET_Rgain(uint value);

        /// <summary>Reads the red video gain (VCP 0x16): minimum, current, maximum.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_GET_Rgain", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_GET_Rgain(out uint minimum, out uint current, out uint maximum);

        /// <summary>Writes the green video gain (VCP 0x18).</summary>
        [DllImport(Dll, EntryPoint = "Monitor_SET_Ggain", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_SET_Ggain(uint value);

        /// <summary>Reads the green video gain (VCP 0x18): minimum, current, maximum.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_GET_Ggain", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_GET_Ggain(out uint minimum, out uint current, out uint maximum);

        /// <summary>Writes the blue video gain (VCP 0x1A).</summary>
        [DllImport(Dll, EntryPoint = "Monitor_SET_Bgain", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_SET_Bgain(uint value);

        /// <summary>Reads the blue video gain (VCP 0x1A): minimum, current, maximum.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_GET_Bgain", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_GET_Bgain(out uint minimum, out uint current, out uint maximum);

        /// <summary>Writes the colour saturation (VCP 0x8A).</summary>
        [DllImport(Dll, EntryPoint = "Monitor_SET_Saturation", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_SET_Saturation(uint value);

        /// <summary>Reads the colour saturation (VCP 0x8A): current, maximum.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_GET_Saturation", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_GET_Saturation(out uint current, out uint maximum);

        /// <summary>Writes the speaker volume (VCP 0x62).</summary>
        [DllImport(Dll, EntryPoint = "Monitor_SET_SPK_Volume", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_SET_SPK_Volume(uint value);

        /// <summary>Reads the speaker volume (VCP 0x62): current, maximum.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_GET_SPK_Volume", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_GET_SPK_Volume(out uint current, out uint maximum);

        /// <summary>Writes 0x04 &lt;- 1 (restore factory defaults).</summary>
        [DllImport(Dll, EntryPoint = "Monitor_Set_FactoryReset", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_Set_FactoryReset();

        /// <summary>Writes the power mode (MCCS: 1 on, 4 standby, 5 off) (VCP 0xD6).</summary>
        [DllImport(Dll, EntryPoint = "Monitor_Set_PowerModeControl", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_Set_PowerModeControl(uint value);

        /// <summary>Writes the picture preset (also what the foreground watcher writes) (VCP 0xE2).</summary>
        [DllImport(Dll, EntryPoint = "Monitor_Set_DisplayMode", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_Set_DisplayMode(uint value);

        /// <summary>Reads the picture preset (also what the foreground watcher writes) (VCP 0xE2): current, maximum.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_GET_DisplayMode", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_GET_DisplayMode(out uint current, out uint maximum);

        /// <summary>Writes the shadow detail boost (VCP 0xE5).</summary>
        [DllImport(Dll, EntryPoint = "Monitor_Set_BlackBoost", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_Set_BlackBoost(uint value);

        /// <summary>Reads the shadow detail boost (VCP 0xE5): current, maximum.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_GET_BlackBoost", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_GET_BlackBoost(out uint current, out uint maximum);

        /// <summary>Reads the display modes the monitor supports (VCP 0xE3): current, maximum.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_Query_SupportDisplayMode", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_Query_SupportDisplayMode(out uint current, out uint maximum);

        /// <summary>Reads the model category (VCP 0xE4): current, maximum.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_Query_ModelCategory", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_Query_ModelCategory(out uint current, out uint maximum);

        /// <summary>Writes `value` to any VCP code (the low 8 bits of `code`).</summary>
        [DllImport(Dll, EntryPoint = "Monitor_SET_VCP_code", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_SET_VCP_code(uint code, uint value);

        /// <summary>Reads any VCP code (the low 8 bits of `code`) straight into the host's pointers.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_Get_VCP_code", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_Get_VCP_code(uint code, out uint current, out uint maximum);

        /// <summary>A second name of Monitor_Get_VCP_code.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_Get_VCP_code_BCB", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_Get_VCP_code_BCB(uint code, out uint current, out uint maximum);

        /// <summary>Writes the front-panel key lock (page 0xE0 item 0, data 0xE1).</summary>
        [DllImport(Dll, EntryPoint = "Monitor_Set_KeyLock", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_Set_KeyLock(uint value);

        /// <summary>Reads the front-panel key lock (page 0xE0 item 0, data 0xE1): current, maximum. Answers 0 at once, without DDC/CI traffic, while the capabilities did not offer the item.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_GET_KeyLock", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_GET_KeyLock(out uint current, out uint maximum);

        /// <summary>Writes the power key behaviour (page 0xE0 item 1, data 0xE1).</summary>
        [DllImport(Dll, EntryPoint = "Monitor_Set_PowerKey", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_Set_PowerKey(uint value);

        /// <summary>Reads the power key behaviour (page 0xE0 item 1, data 0xE1): current, maximum. Answers 0 at once, without DDC/CI traffic, while the capabilities did not offer the item.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_GET_PowerKey", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_GET_PowerKey(out uint current, out uint maximum);

        /// <summary>Writes the power indicator light (page 0xE0 item 2, data 0xE1).</summary>
        [DllImport(Dll, EntryPoint = "Monitor_Set_PowerIndicator", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_Set_PowerIndicator(uint value);

        /// <summary>Reads the power indicator light (page 0xE0 item 2, data 0xE1): current, maximum. Answers 0 at once, without DDC/CI traffic, while the capabilities did not offer the item.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_GET_PowerIndicator", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_GET_PowerIndicator(out uint current, out uint maximum);

        /// <summary>Reads the serial-number item (page 0xE0 item 3, data 0xE1): current, maximum.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_GET_SN_number", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_GET_SN_number(out uint current, out uint maximum);

        /// <summary>Writes the overdrive (page 0xE0 item 4, data 0xE1).</summary>
        [DllImport(Dll, EntryPoint = "Monitor_Set_OD", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_Set_OD(uint value);

        /// <summary>Reads the overdrive (page 0xE0 item 4, data 0xE1): current, maximum.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_GET_OD", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_GET_OD(out uint current, out uint maximum);

        /// <summary>Writes the refresh rate setting (page 0xE0 item 5, data 0xE1).</summary>
        [DllImport(Dll, EntryPoint = "Monitor_Set_RefreshRate", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_Set_RefreshRate(uint value);

        /// <summary>Reads the refresh rate setting (page 0xE0 item 5, data 0xE1): current, maximum.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_GET_RefreshRate", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_GET_RefreshRate(out uint current, out uint maximum);

        /// <summary>Writes the aiming crosshair type (page 0xE0 item 6, data 0xE1).</summary>
        [DllImport(Dll, EntryPoint = "Monitor_Set_AimType", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_Set_AimType(uint value);

        /// <summary>Reads the aiming crosshair type (page 0xE0 item 6, data 0xE1): current, maximum.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_GET_AimType", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_GET_AimType(out uint current, out uint maximum);

        /// <summary>Writes the blue-light filter level (page 0xE7 item 0, data 0xE8).</summary>
        [DllImport(Dll, EntryPoint = "Monitor_Set_BlueLight", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_Set_BlueLight(uint value);

        /// <summary>Reads the blue-light filter level (page 0xE7 item 0, data 0xE8): current, maximum.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_GET_BlueLight", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_GET_BlueLight(out uint current, out uint maximum);

        /// <summary>Writes the gamma curve (page 0xE7 item 1, data 0xE8).</summary>
        [DllImport(Dll, EntryPoint = "Monitor_Set_Gamma", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_Set_Gamma(uint value);

        /// <summary>Reads the gamma curve (page 0xE7 item 1, data 0xE8): current, maximum.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_GET_Gamma", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_GET_Gamma(out uint current, out uint maximum);

        /// <summary>Writes the colour temperature preset (page 0xE7 item 2, data 0xE8).</summary>
        [DllImport(Dll, EntryPoint = "Monitor_Set_ColorTemp", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_Set_ColorTemp(uint value);

        /// <summary>Reads the colour temperature preset (page 0xE7 item 2, data 0xE8): current, maximum.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_GET_ColorTemp", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_GET_ColorTemp(out uint current, out uint maximum);

        /// <summary>One chunk of the serial number per call; a run selects the item once and ends with chunk 5.</summary>
        [DllImport(Dll, EntryPoint = "Monitor_Get_SN", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Monitor_Get_SN(out uint current, out uint maximum, int chunk_index, uint delay_ms);

        /// <summary>Reads the capabilities string; sets the key-lock, power-key and power-indicator flags that gate their getters (all three cleared first). true when the E0 list was parsed, also when it is empty, and when the string has no "vcp" or no memory was available (flags then 0); false when the length or the string could not be read or no "E0(" follows "vcp" (flags 0).</summary>
        [DllImport(Dll, EntryPoint = "Monitor_Get_VCP_Support_List", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_Get_VCP_Support_List();

        /// <summary>The same, also filling whether overdrive and refresh rate are offered (1/0 each).</summary>
        [DllImport(Dll, EntryPoint = "Monitor_Decode_VCP_String", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool Monitor_Decode_VCP_String([MarshalAs(UnmanagedType.U1)] out bool overdrive, [MarshalAs(UnmanagedType.U1)] out bool refresh_rate);

        /// <summary>true when an active monitor of the maker (build setting MAKER_PNP_ID) is attached.</summary>
        [DllImport(Dll, EntryPoint = "vemo_query_monitor_model_name", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool vemo_query_monitor_model_name();

        /// <summary>Empties the list.</summary>
        [DllImport(Dll, EntryPoint = "init_AppSync", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void init_AppSync();

        /// <summary>Adds an application (executable file name, ASCII letters compared case-insensitively) with a display mode (99: the watcher's default mode); keep_mode != 0 keeps an existing row's mode. true when the name was already listed, false when appended (or refused: null, 260+ units).</summary>
        [DllImport(Dll, EntryPoint = "vemo_set_app_string", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool vemo_set_app_string([MarshalAs(UnmanagedType.LPWStr)] string exe_file_name, int mode, int keep_mode);

        /// <summary>Removes the row whose name is exactly `exe_file_name`; true when one was removed.</summary>
        [DllImport(Dll, EntryPoint = "vemo_delete_AppfromList", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool vemo_delete_AppfromList([MarshalAs(UnmanagedType.LPWStr)] string exe_file_name);

        /// <summary>Does nothing.</summary>
        [DllImport(Dll, EntryPoint = "print_App_list", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void print_App_list();

        /// <summary>Registers the callback; returns it. It receives the file name of a listed application that came to the foreground.</summary>
        [DllImport(Dll, EntryPoint = "SetCallback", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern IntPtr SetCallback(DimoraNotifyCallback callback);

        /// <summary>The same with a native function pointer (IntPtr.Zero unregisters).</summary>
        [DllImport(Dll, EntryPoint = "SetCallback", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern IntPtr SetCallback(IntPtr callback);

        /// <summary>Sends the last examined file name again (null before any); returns the callback's result, 0 when no callback is registered.</summary>
        [DllImport(Dll, EntryPoint = "SetAppNameCallback", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetAppNameCallback();

        /// <summary>Stores the default display mode and installs the foreground hook on the calling thread (which must pump messages); true when installed. A second call replaces the first hook.</summary>
        [DllImport(Dll, EntryPoint = "vemo_init_windows_evenet_hook", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool vemo_init_windows_evenet_hook(int default_mode);

        /// <summary>Removes the foreground hook; nonzero on success, 0 when none is installed.</summary>
        [DllImport(Dll, EntryPoint = "vemo_unhook_windows_event", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int vemo_unhook_windows_event();

        /// <summary>A second name of vemo_unhook_windows_event for hosts that link both libraries' import libraries, where the shared name binds to the library first on the link line.</summary>
        [DllImport(Dll, EntryPoint = "Dimora_UnhookWindowsEvent", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Dimora_UnhookWindowsEvent();

        /// <summary>Every physical monitor of every active display, in display order; DIMORA_E_BUFFER when more than capacity exist (*count: the total).</summary>
        [DllImport(Dll, EntryPoint = "Dimora_EnumerateMonitors", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Dimora_EnumerateMonitors([Out] DimoraMonitorInfo[] monitors, int capacity, out int count);

        /// <summary>Opens a session on a physical monitor of a display; DIMORA_E_NO_MONITOR when there is no such display or index.</summary>
        [DllImport(Dll, EntryPoint = "Dimora_OpenSession", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Dimora_OpenSession([MarshalAs(UnmanagedType.LPWStr)] string device_name, int physical_index, out IntPtr session);

        /// <summary>Closes a session and releases its handles; a second close gives DIMORA_E_ARGUMENT.</summary>
        [DllImport(Dll, EntryPoint = "Dimora_CloseSession", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Dimora_CloseSession(IntPtr session);

        /// <summary>Reads a setting by its readable name.</summary>
        [DllImport(Dll, EntryPoint = "Dimora_SessionGet", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Dimora_SessionGet(IntPtr session, [MarshalAs(UnmanagedType.LPWStr)] string setting, out DimoraReading reading);

        /// <summary>Writes a setting by its readable name; DIMORA_E_RANGE past its range or over 0xFFFF, nothing sent.</summary>
        [DllImport(Dll, EntryPoint = "Dimora_SessionSet", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Dimora_SessionSet(IntPtr session, [MarshalAs(UnmanagedType.LPWStr)] string setting, uint value);

        /// <summary>Reads any VCP code (0x00 to 0xFF).</summary>
        [DllImport(Dll, EntryPoint = "Dimora_SessionGetVcp", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Dimora_SessionGetVcp(IntPtr session, uint code, out DimoraReading reading);

        /// <summary>Writes any VCP code (0x00 to 0xFF); DIMORA_E_RANGE past its maximum or over 0xFFFF, nothing sent.</summary>
        [DllImport(Dll, EntryPoint = "Dimora_SessionSetVcp", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Dimora_SessionSetVcp(IntPtr session, uint code, uint value);

        /// <summary>Whether the monitor's capabilities offer the setting.</summary>
        [DllImport(Dll, EntryPoint = "Dimora_SessionIsOffered", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Dimora_SessionIsOffered(IntPtr session, [MarshalAs(UnmanagedType.LPWStr)] string setting, [MarshalAs(UnmanagedType.U1)] out bool offered);

        /// <summary>The capabilities string (read once per session); DIMORA_E_BUFFER when it does not fit with its NUL (*length: its length without the NUL).</summary>
        [DllImport(Dll, EntryPoint = "Dimora_SessionGetCapabilities", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Dimora_SessionGetCapabilities(IntPtr session, [MarshalAs(UnmanagedType.LPArray, ArraySubType = UnmanagedType.U2)] [Out] char[] buffer, int capacity, out int length);

        /// <summary>The serial number's six chunks as C.M-C.M-... in upper-case hex; DIMORA_E_BUFFER as for the capabilities.</summary>
        [DllImport(Dll, EntryPoint = "Dimora_SessionGetSerialNumber", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Dimora_SessionGetSerialNumber(IntPtr session, [MarshalAs(UnmanagedType.LPArray, ArraySubType = UnmanagedType.U2)] [Out] char[] buffer, int capacity, out int length);
    }

    /// <summary>A setting's reading: minimum (the monitor's for the high-level settings, else 0), current and maximum.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct DimoraReading
    {
        /// <summary>The header's <c>minimum</c>.</summary>
        public uint minimum;
        /// <summary>The header's <c>current</c>.</summary>
        public uint current;
        /// <summary>The header's <c>maximum</c>.</summary>
        public uint maximum;
    }

    /// <summary>One physical monitor of an active display: the display's device name, its position behind the display, its description.</summary>
    [StructLayout(LayoutKind.Sequential, CharSet = CharSet.Unicode)]
    public struct DimoraMonitorInfo
    {
        /// <summary>The header's <c>device_name</c>.</summary>
        [MarshalAs(UnmanagedType.ByValTStr, SizeConst = 32)] public string device_name;
        /// <summary>The header's <c>physical_index</c>.</summary>
        public int physical_index;
        /// <summary>The header's <c>description</c>.</summary>
        [MarshalAs(UnmanagedType.ByValTStr, SizeConst = 128)] public string description;
    }
}
