// Generated from api/api.json by api/generate.py; do not edit.
// The exports of both libraries as lib/api.js declares them.

/** A rectangle in virtual-screen pixels. */
export interface ZonaraRect { left: number; top: number; right: number; bottom: number; }

/** A setting's reading: minimum (the monitor's for the high-level settings, else 0), current and maximum. */
export interface DimoraReading { minimum: number; current: number; maximum: number; }

/** One physical monitor of an active display: the display's device name, its position behind the display, its description. */
export interface DimoraMonitorInfo { device_name: string; physical_index: number; description: string; }

export interface ZonaraExports {
  /** Selects the slot's template; 14 switches the slot to its customised layout (template + shifts). */
  vemo_set_zonara(slot: number, template_id: number): void;
  /** Sets only the template of the slot's customised layout. */
  vemo_set_zonara_forCustomize(slot: number, template_id: number): void;
  /** Sets the customised layout's template and first split shift (pixels); shifts apply at once. */
  vemo_set_Customize_shift_1(slot: number, template_id: number, shift: number): void;
  /** Sets the customised layout's template and second split shift (pixels); shifts apply at once. */
  vemo_set_Customize_shift_2(slot: number, template_id: number, shift: number): void;
  /** Stores free rectangle `row` (0..3, shared by all slots, virtual-screen pixels) and sets the slot's template (pass 14 to use the rectangles). */
  vemo_set_CustomizeTemplate(slot: number, template_id: number, row: number, x: number, y: number, width: number, height: number): void;
  /** The slot's current template id. */
  vemo_get_zonara_template(slot: number): number;
  /** The left edge of the slot's registered work area (0 for a slot never registered). */
  vemo_get_WorkingArea_Left(slot: number): number;
  /** The top edge of the slot's registered work area (0 for a slot never registered). */
  vemo_get_WorkingArea_Top(slot: number): number;
  /** The right edge of the slot's registered work area (0 for a slot never registered). */
  vemo_get_WorkingArea_Right(slot: number): number;
  /** The bottom edge of the slot's registered work area (0 for a slot never registered). */
  vemo_get_WorkingArea_Bottom(slot: number): number;
  /** Accepted for compatibility; has no effect. */
  vemo_detect_if_Win10(is_windows_10: number): void;
  /** Registers the display named `device_name` (e.g. "\\\\.\\DISPLAY1", exact case) under `slot`: stores its work area. Returns 0 for a negative slot (or one above 9, or a name of 255 units or more), else 1, also when no display matched. */
  init_Zonara(slot: number, device_name: string | null): number;
  /** Copies the slot's template to every other registered slot with the same work area; returns the highest such slot, or -1. */
  vemo_Zonara_detect_if_clone_mode(slot: number): number;
  /** true (one byte) when the desktop's current display topology is clone. Any thread. */
  GetCurrentDisplayConfig(): boolean;
  /** Maximizes the first unowned visible top-level window of the process whose executable file name is `exe_file_name` (exact case, no directory), then for quadrant 1..4 moves it into that 960x540 quadrant of the 1920x1080 area at the origin. Returns the move's result (nonzero on success, 0 when no window was found) for 1..4, else the quadrant value. */
  vemo_zonara_set_app_location(exe_file_name: string | null, quadrant: number): number;
  /** The same for a process id; the second argument is ignored. */
  vemo_set_applocation_by_pid(process_id: number, ignored: number, quadrant: number): number;
  /** Sets the slot's template and enables layouts: starts the tracker thread and installs the move/size hook on the calling thread. Returns 1 when the hook was installed. */
  vemo_init_zonara_setting(slot: number, template_id: number): number;
  /** Releases the move/size hook and ends the tracker thread. Returns nonzero on success, 0 when nothing was enabled. */
  vemo_unhook_Zonara_event(): number;
  /** As vemo_unhook_Zonara_event, and also releases the keyboard and mouse hooks. */
  vemo_unhook_windows_event(): number;
  /** Registers the callback (replaces any earlier one). Any thread. */
  Zonara_SetCallback(callback: number | bigint): void;
  /** Sends the last message again on the calling thread; returns the callback's result (0 when no callback is registered). Before any message the callback receives a null pointer. */
  Zonara_SetAppNameCallback(): number;
  /** Low-level keyboard hook: left Shift + S sends "HKEY", any key release "ESC". Returns 1 when installed. */
  vemo_hotkey_KB_detection(): number;
  /** Low-level mouse hook: left or right button release sends "ESC". Returns 1 when installed. */
  vemo_hotkey_Mouse_detection(): number;
  /** Low-level mouse hook: left button press sends "mouseclick". Returns 1 when installed. Replaces the other mouse hook. */
  vemo_Customize_hotkey_Mouse_detection(): number;
  /** Releases the keyboard hook; nonzero on success, 0 when none is installed. */
  vemo_unhook_KB_event(): number;
  /** Releases the mouse hook; nonzero on success, 0 when none is installed. */
  vemo_unhook_Mouse_event(): number;
  /** The number of zones of the slot's current template; 0 for a slot outside 0..9, never registered, or without zones. */
  Zonara_GetZoneCount(slot: number): number;
  /** Zone 1..count of the slot in virtual-screen pixels, exactly where a drop into it puts the window; 1 with out filled, or 0 with out untouched. */
  Zonara_GetZoneRect(slot: number, zone: number, out: Partial<ZonaraRect>): number;
  /** The zone code the tracker would give at x, y (capacity in UTF-16 units with the NUL): its length, 0 when no slot holds the point, minus the needed capacity when the buffer is null or too small. */
  Zonara_GetZoneCodeAt(x: number, y: number, buffer: Uint16Array, capacity: number): number;
  /** Moves a top-level window into the slot's zone as a drop does, restoring it first; 1 on success, 0 (nothing moved) for a window, slot or zone that is not valid. */
  Zonara_MoveWindowToZone(window: number | bigint, slot: number, zone: number): number;
  /** The window, slot and zone of the latest drop; 1 when it placed a window, else 0 with the outputs untouched (null outputs are skipped). */
  Zonara_GetLastDrop(window: [number | bigint], slot: [number], zone: [number]): number;
  /** The id of the monitor behind the display (capacity in UTF-16 units with the NUL), stable across renumbering, replug into the same connector and sleep: its length, 0 for no attached display of that name, minus the needed capacity when the buffer is null or too small. */
  Zonara_GetDisplayId(device_name: string | null, buffer: Uint16Array, capacity: number): number;
  /** Where the library last put the window (a drop, a move into a zone, a restore): 1 with the slot and zone, 0 when it holds no such window (null outputs are skipped). */
  Zonara_GetWindowZone(window: number | bigint, slot: [number], zone: [number]): number;
  /** Drops the window from the zone memory; 1 when it was held, else 0. */
  Zonara_ForgetWindow(window: number | bigint): number;
  /** Puts every remembered window back into its zone's current rectangle on the display with its id; the number of windows moved. */
  Zonara_RestoreWindows(): number;
}

export interface DimoraExports {
  /** true (one byte) when the desktop's current display topology is clone. Any thread. */
  GetCurrentDisplayConfig(): boolean;
  /** Binds the physical monitor behind the display `device_name` (exact case). select_flag 1 picks the physical monitor at physical_index (when there are several and the index is valid), else the first. index (>= 0) is the host's number, returned by Vemo_get_Monitor_index. true when bound. */
  init_MCCS(index: number, device_name: string | null, select_flag: number, physical_index: number): boolean;
  /** Releases the bound physical monitors (each handle once); harmless when nothing is bound. */
  FreePhysicalMonitor(): void;
  /** The index of the last init_MCCS that got past its argument checks (a non-negative index and a name shorter than 255 units), also when the binding itself failed; -1 before any. */
  Vemo_get_Monitor_index(): number;
  /** Writes the luminance (VCP 0x10). */
  Monitor_SET_Brightness(value: number): boolean;
  /** Reads the luminance (VCP 0x10): minimum, current, maximum. */
  Monitor_GET_Brightness(minimum: [number], current: [number], maximum: [number]): boolean;
  /** Writes the contrast (VCP 0x12). */
  Monitor_SET_Contrast(value: number): boolean;
  /** Reads the contrast (VCP 0x12): minimum, current, maximum. */
  Monitor_GET_Contrast(minimum: [number], current: [number], maximum: [number]): boolean;
  /** Writes the red video gain (VCP 0x16). */
  Monitor_SET_Rgain(value: number): boolean;
  /** Reads the red video gain (VCP 0x16): minimum, current, maximum. */
  Monitor_GET_Rgain(minimum: [number], current: [number], maximum: [number]): boolean;
  /** Writes the green video gain (VCP 0x18). */
  Monitor_SET_Ggain(value: number): boolean;
  /** Reads the green video gain (VCP 0x18): minimum, current, maximum. */
  Monitor_GET_Ggain(minimum: [number], current: [number], maximum: [number]): boolean;
  /** Writes the blue video gain (VCP 0x1A). */
  Monitor_SET_Bgain(value: number): boolean;
  /** Reads the blue video gain (VCP 0x1A): minimum, current, maximum. */
  Monitor_GET_Bgain(minimum: [number], current: [number], maximum: [number]): boolean;
  /** Writes the colour saturation (VCP 0x8A). */
  Monitor_SET_Saturation(value: number): boolean;
  /** Reads the colour saturation (VCP 0x8A): current, maximum. */
  Monitor_GET_Saturation(current: [number], maximum: [number]): boolean;
  /** Writes the speaker volume (VCP 0x62). */
  Monitor_SET_SPK_Volume(value: number): boolean;
  /** Reads the speaker volume (VCP 0x62): current, maximum. */
  Monitor_GET_SPK_Volume(current: [number], maximum: [number]): boolean;
  /** Writes 0x04 <- 1 (restore factory defaults). */
  Monitor_Set_FactoryReset(): boolean;
  /** Writes the power mode (MCCS: 1 on, 4 standby, 5 off) (VCP 0xD6). */
  Monitor_Set_PowerModeControl(value: number): boolean;
  /** Writes the picture preset (also what the foreground watcher writes) (VCP 0xE2). */
  Monitor_Set_DisplayMode(value: number): boolean;
  /** Reads the picture preset (also what the foreground watcher writes) (VCP 0xE2): current, maximum. */
  Monitor_GET_DisplayMode(current: [number], maximum: [number]): boolean;
  /** Writes the shadow detail boost (VCP 0xE5). */
  Monitor_Set_BlackBoost(value: number): boolean;
  /** Reads the shadow detail boost (VCP 0xE5): current, maximum. */
  Monitor_GET_BlackBoost(current: [number], maximum: [number]): boolean;
  /** Reads the display modes the monitor supports (VCP 0xE3): current, maximum. */
  Monitor_Query_SupportDisplayMode(current: [number], maximum: [number]): boolean;
  /** Reads the model category (VCP 0xE4): current, maximum. */
  Monitor_Query_ModelCategory(current: [number], maximum: [number]): boolean;
  /** Writes `value` to any VCP code (the low 8 bits of `code`). */
  Monitor_SET_VCP_code(code: number, value: number): boolean;
  /** Reads any VCP code (the low 8 bits of `code`) straight into the host's pointers. */
  Monitor_Get_VCP_code(code: number, current: [number], maximum: [number]): boolean;
  /** A second name of Monitor_Get_VCP_code. */
  Monitor_Get_VCP_code_BCB(code: number, current: [number], maximum: [number]): boolean;
  /** Writes the front-panel key lock (page 0xE0 item 0, data 0xE1). */
  Monitor_Set_KeyLock(value: number): boolean;
  /** Reads the front-panel key lock (page 0xE0 item 0, data 0xE1): current, maximum. Answers 0 at once, without DDC/CI traffic, while the capabilities did not offer the item. */
  Monitor_GET_KeyLock(current: [number], maximum: [number]): boolean;
  /** Writes the power key behaviour (page 0xE0 item 1, data 0xE1). */
  Monitor_Set_PowerKey(value: number): boolean;
  /** Reads the power key behaviour (page 0xE0 item 1, data 0xE1): current, maximum. Answers 0 at once, without DDC/CI traffic, while the capabilities did not offer the item. */
  Monitor_GET_PowerKey(current: [number], maximum: [number]): boolean;
  /** Writes the power indicator light (page 0xE0 item 2, data 0xE1). */
  Monitor_Set_PowerIndicator(value: number): boolean;
  /** Reads the power indicator light (page 0xE0 item 2, data 0xE1): current, maximum. Answers 0 at once, without DDC/CI traffic, while the capabilities did not offer the item. */
  Monitor_GET_PowerIndicator(current: [number], maximum: [number]): boolean;
  /** Reads the serial-number item (page 0xE0 item 3, data 0xE1): current, maximum. */
  Monitor_GET_SN_number(current: [number], maximum: [number]): boolean;
  /** Writes the overdrive (page 0xE0 item 4, data 0xE1). */
  Monitor_Set_OD(value: number): boolean;
  /** Reads the overdrive (page 0xE0 item 4, data 0xE1): current, maximum. */
  Monitor_GET_OD(current: [number], maximum: [number]): boolean;
  /** Writes the refresh rate setting (page 0xE0 item 5, data 0xE1). */
  Monitor_Set_RefreshRate(value: number): boolean;
  /** Reads the refresh rate setting (page 0xE0 item 5, data 0xE1): current, maximum. */
  Monitor_GET_RefreshRate(current: [number], maximum: [number]): boolean;
  /** Writes the aiming crosshair type (page 0xE0 item 6, data 0xE1). */
  Monitor_Set_AimType(value: number): boolean;
  /** Reads the aiming crosshair type (page 0xE0 item 6, data 0xE1): current, maximum. */
  Monitor_GET_AimType(current: [number], maximum: [number]): boolean;
  /** Writes the blue-light filter level (page 0xE7 item 0, data 0xE8). */
  Monitor_Set_BlueLight(value: number): boolean;
  /** Reads the blue-light filter level (page 0xE7 item 0, data 0xE8): current, maximum. */
  Monitor_GET_BlueLight(current: [number], maximum: [number]): boolean;
  /** Writes the gamma curve (page 0xE7 item 1, data 0xE8). */
  Monitor_Set_Gamma(value: number): boolean;
  /** Reads the gamma curve (page 0xE7 item 1, data 0xE8): current, maximum. */
  Monitor_GET_Gamma(current: [number], maximum: [number]): boolean;
  /** Writes the colour temperature preset (page 0xE7 item 2, data 0xE8). */
  Monitor_Set_ColorTemp(value: number): boolean;
  /** Reads the colour temperature preset (page 0xE7 item 2, data 0xE8): current, maximum. */
  Monitor_GET_ColorTemp(current: [number], maximum: [number]): boolean;
  /** One chunk of the serial number per call; a run selects the item once and ends with chunk 5. */
  Monitor_Get_SN(current: [number], maximum: [number], chunk_index: number, delay_ms: number): number;
  /** Reads the capabilities string; sets the key-lock, power-key and power-indicator flags that gate their getters (all three cleared first). true when the E0 list was parsed, also when it is empty, and when the string has no "vcp" or no memory was available (flags then 0); false when the length or the string could not be read or no "E0(" follows "vcp" (flags 0). */
  Monitor_Get_VCP_Support_List(): boolean;
  /** The same, also filling whether overdrive and refresh rate are offered (1/0 each). */
  Monitor_Decode_VCP_String(overdrive: [boolean], refresh_rate: [boolean]): boolean;
  /** true when an active monitor of the maker (build setting MAKER_PNP_ID) is attached. */
  vemo_query_monitor_model_name(): boolean;
  /** Empties the list. */
  init_AppSync(): void;
  /** Adds an application (executable file name, ASCII letters compared case-insensitively) with a display mode (99: the watcher's default mode); keep_mode != 0 keeps an existing row's mode. true when the name was already listed, false when appended (or refused: null, 260+ units). */
  vemo_set_app_string(exe_file_name: string | null, mode: number, keep_mode: number): boolean;
  /** Removes the row whose name is exactly `exe_file_name`; true when one was removed. */
  vemo_delete_AppfromList(exe_file_name: string | null): boolean;
  /** Does nothing. */
  print_App_list(): void;
  /** Registers the callback; returns it. It receives the file name of a listed application that came to the foreground. */
  SetCallback(callback: number | bigint): number | bigint;
  /** Sends the last examined file name again (null before any); returns the callback's result, 0 when no callback is registered. */
  SetAppNameCallback(): number;
  /** Stores the default display mode and installs the foreground hook on the calling thread (which must pump messages); true when installed. A second call replaces the first hook. */
  vemo_init_windows_evenet_hook(default_mode: number): boolean;
  /** Removes the foreground hook; nonzero on success, 0 when none is installed. */
  vemo_unhook_windows_event(): number;
  /** A second name of vemo_unhook_windows_event for hosts that link both libraries' import libraries, where the shared name binds to the library first on the link line. */
  Dimora_UnhookWindowsEvent(): number;
  /** Every physical monitor of every active display, in display order; DIMORA_E_BUFFER when more than capacity exist (*count: the total). */
  Dimora_EnumerateMonitors(monitors: Uint8Array, capacity: number, count: [number]): number;
  /** Opens a session on a physical monitor of a display; DIMORA_E_NO_MONITOR when there is no such display or index. */
  Dimora_OpenSession(device_name: string | null, physical_index: number, session: [number | bigint]): number;
  /** Closes a session and releases its handles; a second close gives DIMORA_E_ARGUMENT. */
  Dimora_CloseSession(session: number | bigint): number;
  /** Reads a setting by its readable name. */
  Dimora_SessionGet(session: number | bigint, setting: string | null, reading: Partial<DimoraReading>): number;
  /** Writes a setting by its readable name; DIMORA_E_RANGE past its range or over 0xFFFF, nothing sent. */
  Dimora_SessionSet(session: number | bigint, setting: string | null, value: number): number;
  /** Reads any VCP code (0x00 to 0xFF). */
  Dimora_SessionGetVcp(session: number | bigint, code: number, reading: Partial<DimoraReading>): number;
  /** Writes any VCP code (0x00 to 0xFF); DIMORA_E_RANGE past its maximum or over 0xFFFF, nothing sent. */
  Dimora_SessionSetVcp(session: number | bigint, code: number, value: number): number;
  /** Whether the monitor's capabilities offer the setting. */
  Dimora_SessionIsOffered(session: number | bigint, setting: string | null, offered: [boolean]): number;
  /** The capabilities string (read once per session); DIMORA_E_BUFFER when it does not fit with its NUL (*length: its length without the NUL). */
  Dimora_SessionGetCapabilities(session: number | bigint, buffer: Uint16Array, capacity: number, length: [number]): number;
  /** The serial number's six chunks as C.M-C.M-... in upper-case hex; DIMORA_E_BUFFER as for the capabilities. */
  Dimora_SessionGetSerialNumber(session: number | bigint, buffer: Uint16Array, capacity: number, length: [number]): number;
}

/** [name, result, parameters] of every export, as koffi takes them. */
export const EXPORTS: { Zonara_API: [string, string, unknown[]][]; Dimora_API: [string, string, unknown[]][] };
export function declare(lib: unknown, library: 'Zonara_API'): ZonaraExports;
export function declare(lib: unknown, library: 'Dimora_API'): DimoraExports;
