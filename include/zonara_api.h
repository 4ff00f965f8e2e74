/* Zonara_API.dll: window layout zones for a host application.
 *
 * All functions are exported undecorated and use the C calling convention (__cdecl). Text is
 * NUL-terminated UTF-16. Slots are 0..9; a slot or row outside its range is ignored (setters do
 * nothing, getters return 0, clone detection -1). Unless noted, call from the host's UI thread.
 *
 * Threads: the callback is called from three threads (the tracker thread with zone codes, the
 * thread that enabled layouts with "000", the thread that installed an input hook with "HKEY",
 * "ESC", "mouseclick"). It should return quickly and marshal to the UI thread without waiting
 * (PostMessage, BeginInvoke). Waiting for the UI thread from inside it (SendMessage,
 * Control.Invoke) never deadlocks the library: the drop does not wait for the tracker, and teardown
 * serves sent messages while it waits for the tracker to end; a callback still waiting after 2 s
 * (a posted message the UI thread does not get to) is left to finish on its own, with the library
 * kept loaded until it has. Tear down on the thread that enabled layouts.
 */
#ifndef ZONARA_API_H
#define ZONARA_API_H

/* Self-contained: <stddef.h> gives C its wchar_t, <stdint.h> the fixed-width types. */
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define ZONARA_CALL __cdecl
typedef wchar_t zonara_char16;
#elif defined(__cplusplus)
#define ZONARA_CALL
typedef char16_t zonara_char16;
#else
#define ZONARA_CALL
typedef uint16_t zonara_char16;
#endif

#if defined(__cplusplus)
#define ZONARA_NOEXCEPT noexcept
#else
#define ZONARA_NOEXCEPT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The host's callback. Declared __cdecl; a __stdcall function (a .NET delegate's default) works
 * too, because the library restores the stack pointer after each call. Its result is ignored,
 * except by Zonara_SetAppNameCallback, which returns it. */
typedef int32_t(ZONARA_CALL* ZonaraNotifyCallback)(const zonara_char16* text);

/* --- configuration (host thread; takes effect at the next tracker pass and drop) --- */
/* Selects the slot's template; 14 switches the slot to its customised layout (template + shifts). */
void ZONARA_CALL vemo_set_zonara(int32_t slot, int32_t template_id) ZONARA_NOEXCEPT;
/* Sets only the template of the slot's customised layout. */
void ZONARA_CALL vemo_set_zonara_forCustomize(int32_t slot, int32_t template_id) ZONARA_NOEXCEPT;
/* Sets the customised layout's template and first split shift (pixels); shifts apply at once. */
void ZONARA_CALL vemo_set_Customize_shift_1(int32_t slot, int32_t template_id, int32_t shift) ZONARA_NOEXCEPT;
/* Sets the customised layout's template and second split shift (pixels); shifts apply at once. */
void ZONARA_CALL vemo_set_Customize_shift_2(int32_t slot, int32_t template_id, int32_t shift) ZONARA_NOEXCEPT;
/* Stores free rectangle `row` (0..3, shared by all slots, virtual-screen pixels) and sets the
 * slot's template (pass 14 to use the rectangles). */
void ZONARA_CALL vemo_set_CustomizeTemplate(int32_t slot, int32_t template_id, int32_t row, int32_t x,
                                            int32_t y, int32_t width, int32_t height) ZONARA_NOEXCEPT;
/* The slot's current template id. */
int32_t ZONARA_CALL vemo_get_zonara_template(int32_t slot) ZONARA_NOEXCEPT;
/* An edge of the slot's registered work area (0 for a slot never registered). */
int32_t ZONARA_CALL vemo_get_WorkingArea_Left(int32_t slot) ZONARA_NOEXCEPT;
int32_t ZONARA_CALL vemo_get_WorkingArea_Top(int32_t slot) ZONARA_NOEXCEPT;
int32_t ZONARA_CALL vemo_get_WorkingArea_Right(int32_t slot) ZONARA_NOEXCEPT;
int32_t ZONARA_CALL vemo_get_WorkingArea_Bottom(int32_t slot) ZONARA_NOEXCEPT;
/* Accepted for compatibility; has no effect. */
void ZONARA_CALL vemo_detect_if_Win10(int32_t is_windows_10) ZONARA_NOEXCEPT;

/* --- monitor registration --- */
/* Registers the display named `device_name` (e.g. "\\\\.\\DISPLAY1", exact case) under `slot`:
 * stores its work area. Returns 0 for a negative slot (or one above 9, or a name of 255 units or
 * more), else 1, also when no display matched. */
int32_t ZONARA_CALL init_Zonara(int32_t slot, const zonara_char16* device_name) ZONARA_NOEXCEPT;
/* Copies the slot's template to every other registered slot with the same work area; returns the
 * highest such slot, or -1. */
int32_t ZONARA_CALL vemo_Zonara_detect_if_clone_mode(int32_t slot) ZONARA_NOEXCEPT;

/* --- drag tracking (the enabling thread must pump messages) --- */
/* Sets the slot's template and enables layouts: starts the tracker thread and installs the
 * move/size hook on the calling thread. Returns 1 when the hook was installed. */
int32_t ZONARA_CALL vemo_init_zonara_setting(int32_t slot, int32_t template_id) ZONARA_NOEXCEPT;
/* Releases the move/size hook and ends the tracker thread. Returns nonzero on success, 0 when
 * nothing was enabled. */
int32_t ZONARA_CALL vemo_unhook_Zonara_event(void) ZONARA_NOEXCEPT;
/* As vemo_unhook_Zonara_event, and also releases the keyboard and mouse hooks. */
int32_t ZONARA_CALL vemo_unhook_windows_event(void) ZONARA_NOEXCEPT;

/* --- notifications and input hooks (the installing thread must pump messages) --- */
/* Registers the callback (replaces any earlier one). Any thread. */
void ZONARA_CALL Zonara_SetCallback(ZonaraNotifyCallback callback) ZONARA_NOEXCEPT;
/* Sends the last message again on the calling thread; returns the callback's result (0 when no
 * callback is registered). Before any message the callback receives a null pointer. */
int32_t ZONARA_CALL Zonara_SetAppNameCallback(void) ZONARA_NOEXCEPT;
/* Low-level keyboard hook: left Shift + S sends "HKEY", any key release "ESC". Returns 1 when
 * installed. */
int32_t ZONARA_CALL vemo_hotkey_KB_detection(void) ZONARA_NOEXCEPT;
/* Low-level mouse hook: left or right button release sends "ESC". Returns 1 when installed. */
int32_t ZONARA_CALL vemo_hotkey_Mouse_detection(void) ZONARA_NOEXCEPT;
/* Low-level mouse hook: left button press sends "mouseclick". Returns 1 when installed. Replaces
 * the other mouse hook. */
int32_t ZONARA_CALL vemo_Customize_hotkey_Mouse_detection(void) ZONARA_NOEXCEPT;
/* Release the keyboard / mouse hook; nonzero on success, 0 when none is installed. */
int32_t ZONARA_CALL vemo_unhook_KB_event(void) ZONARA_NOEXCEPT;
int32_t ZONARA_CALL vemo_unhook_Mouse_event(void) ZONARA_NOEXCEPT;

/* --- application windows --- */
/* Maximizes the first unowned visible top-level window of the process whose executable file name
 * is `exe_file_name` (exact case, no directory), then for quadrant 1..4 moves it into that
 * 960x540 quadrant of the 1920x1080 area at the origin. Returns the move's result (nonzero on
 * success, 0 when no window was found) for 1..4, else the quadrant value. */
int32_t ZONARA_CALL vemo_zonara_set_app_location(const zonara_char16* exe_file_name, int32_t quadrant) ZONARA_NOEXCEPT;
/* The same for a process id; the second argument is ignored. */
int32_t ZONARA_CALL vemo_set_applocation_by_pid(uint32_t process_id, int32_t ignored, int32_t quadrant) ZONARA_NOEXCEPT;

/* --- display topology (any thread) --- */
/* true (one byte) when the desktop's current display topology is clone. */
#ifdef __cplusplus
bool ZONARA_CALL GetCurrentDisplayConfig(void) ZONARA_NOEXCEPT;
#else
_Bool ZONARA_CALL GetCurrentDisplayConfig(void) ZONARA_NOEXCEPT;
#endif

/* ======================================================================================== */
/* Extensions: zones for hosts that draw and drive layouts. Not part of the original set of   */
/* exports; the calls above keep their names and behaviour.                                  */
/* ======================================================================================== */

/* Zone codes: the text the callback receives while a window is dragged.
 *
 *   <slot><template><zone>, decimal digits only, no separators, no leading zeros:
 *     slot      the first character, 0..9
 *     zone      the last character, 0..4; 0 means inside the slot's work area but in no zone
 *               (on a split line, in a gap)
 *     template  the one or two characters between them, 0..14 (two digits for 10..14, never
 *               with a leading zero)
 *   so a code is 3 or 4 characters: "183" is slot 1, template 8, zone 3; "0132" slot 0,
 *   template 13, zone 2.
 *   "<slot>00"   the slot-only code: a window is over slot <slot>, whose template 0 has no
 *                zones ("200": over slot 2).
 *   "000"        the end of a drag (sent before the drop places the window). It is also what
 *                slot 0 on template 0 would read as; treat it as the end of a drag.
 *   "HKEY"       left Shift + S pressed (keyboard hook)
 *   "ESC"        a key released (keyboard hook), or the left or right button released (mouse hook)
 *   "mouseclick" the left button pressed (the customise mouse hook)
 * Anything else (a null text from Zonara_SetAppNameCallback before any message included) is none
 * of these. The tracker reports templates 0..13 only; template 14 codes come only from
 * Zonara_GetZoneCodeAt.
 * The same code can come twice in a row: the tracker sends it once because the zone changed and
 * once more because the slot changed, so a drag into a zone of another display brings it twice
 * within a millisecond. A host takes a code equal to the one before it as no change.
 *
 * Zones: a slot's zones are numbered 1..Zonara_GetZoneCount(slot) and never renumbered. Templates
 * 1..13 have 2, 3 or 4 zones; template 14 always has 4, zone k being free rectangle k-1 of
 * vemo_set_CustomizeTemplate (absolute virtual-screen pixels, shared by all slots, not clipped to
 * the slot's work area); template 0 and any other id have none. A zone that a shift leaves with
 * no positive width or height, or a free rectangle never set (0,0,0,0) or empty, still counts and
 * still has its rectangle (right <= left or bottom <= top): a host draws only the zones with
 * area. No drop can land in such a zone, and Zonara_MoveWindowToZone refuses it.
 *
 * Hover and drop: the callback's codes and Zonara_GetZoneCodeAt follow the tracker (the lowest
 * slot that holds the point decides; in template 14 the first free rectangle). The drop places
 * the window on every slot with a zone under the cursor and the last placement stays (the
 * highest slot; in template 14 the last free rectangle that holds the cursor). So where work
 * areas (clone displays) or free rectangles overlap, the reported zone need not be the one the
 * window lands in; and on a work area of odd width the last pixel column of template 6's right
 * column is zone 0 while hovering but zone 2 or 3 at a drop. Zonara_GetZoneRect always gives the
 * drop's rectangle; Zonara_GetLastDrop tells where the window did land.
 */

typedef struct ZonaraRect {
  int32_t left, top, right, bottom;
} ZonaraRect;

/* The number of zones of the slot's current template (shifts and free rectangles as set now);
 * 0 for a slot outside 0..9, a slot never registered, or a template without zones (0, any id
 * outside 1..14). Any thread. */
int32_t ZONARA_CALL Zonara_GetZoneCount(int32_t slot) ZONARA_NOEXCEPT;

/* Zone `zone` (1..Zonara_GetZoneCount(slot)) of the slot, in virtual-screen pixels: exactly the
 * rectangle a drop into that zone gives the window (computed by the drop's own code; nothing is
 * clamped, see Zones above). Returns 1 with *out filled, or 0 with *out untouched (a slot or
 * zone that does not exist, a null out). Any thread. */
int32_t ZONARA_CALL Zonara_GetZoneRect(int32_t slot, int32_t zone, ZonaraRect* out) ZONARA_NOEXCEPT;

/* The zone code the tracker would give with the cursor at x, y now, into `buffer` (`capacity`
 * UTF-16 units including the NUL). Returns the code's length (3 or 4); 0 when no slot holds the
 * point (outside every registered work area, a slot whose template takes no part, or a
 * template-14 slot where the point is in no free rectangle); the needed capacity as a negative
 * number (-4 or -5) when the buffer is null or too small, with nothing written.
 * A template-0 slot answers "<slot>00": the tracker asks that the dragged window's centre be in
 * the work area too, and here the point stands for it. A template-14 slot answers
 * "<slot>14<zone>" with the first free rectangle holding the point, unless a later slot of
 * template 0..13 holds the point (the tracker reports that one). Any thread. */
int32_t ZONARA_CALL Zonara_GetZoneCodeAt(int32_t x, int32_t y, zonara_char16* buffer,
                                         int32_t capacity) ZONARA_NOEXCEPT;

/* Moves a top-level window (of any process; an HWND) into the slot's zone as a drop there does:
 * the same rectangle, raised to the top and shown (SetWindowPos with HWND_TOP, SWP_SHOWWINDOW);
 * Windows may refuse to activate a window of a process in the background, the move happens
 * anyway. A maximized or minimized window is restored first (a minimized one that was maximized
 * is restored twice), so the zone becomes its normal position. Owned windows (dialogs) are moved
 * like any top-level window. Returns 1 on success; 0, with nothing changed, for a null window, a
 * window that no longer exists (its process exited), a child window, a hidden window, a slot or
 * zone that does not exist, or a zone without area; 0 too when Windows refuses the move. Call
 * from the host's UI thread; no tracker or hook is needed. Not counted as a drop by
 * Zonara_GetLastDrop. */
int32_t ZONARA_CALL Zonara_MoveWindowToZone(void* window, int32_t slot, int32_t zone) ZONARA_NOEXCEPT;

/* The latest drop: the window it placed, and the slot and zone where it stayed (when one drop
 * places the window several times, on clone displays or overlapping free rectangles, the last
 * placement, the one that remains). Returns 1 with the outputs filled when the latest drop since
 * layouts were enabled placed a window; 0, outputs untouched, before any drop, and after a drop
 * that placed nothing (released on a split line or outside every zone). Each null output is
 * skipped. vemo_init_zonara_setting forgets it; teardown keeps it, so it can be read after.
 * Zonara_MoveWindowToZone does not change it. The window handle is as it was at the drop: the
 * window may have closed since. Read it after "000" has been handled (the drop runs right after
 * the callback returns, on the thread that enabled layouts). Any thread. */
int32_t ZONARA_CALL Zonara_GetLastDrop(void** window, int32_t* slot, int32_t* zone) ZONARA_NOEXCEPT;

/* Display ids and the zone memory: windows stay in their zones when displays come and go.
 *
 * Display id: a text naming the monitor behind an attached display, for keeping per-monitor
 * settings and for finding a monitor again after its display was renumbered (\\.\DISPLAY2
 * coming back as \\.\DISPLAY3). It is the monitor's device path as the display configuration
 * gives it for the display's target (DisplayConfigGetDeviceInfo, the target's monitorDevicePath),
 * for example  \\?\DISPLAY#GSM5B08#5&2a4f0c5&0&UID4352#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}:
 * the monitor's EDID maker and product code, then the instance Windows keeps for the monitor on
 * that connector of that adapter. It was chosen over the EDID maker, product code and connector
 * instance alone because those repeat: the connector instance counts connectors of one kind on one
 * adapter, so one model on the first HDMI and the first DisplayPort connector, or on two adapters,
 * would share an id; the device path is unique by construction.
 *   It stays the same when the display is renumbered, when the monitor is unplugged and plugged
 *   into the same connector (the same port of the same dock), when it or the machine sleeps and
 *   resumes, and when its resolution, orientation or position changes. Two monitors of one model
 *   on two connectors get two ids.
 *   It changes when the monitor is plugged into another connector, another dock or another
 *   graphics adapter (the new place is another monitor instance to Windows), and may change when
 *   the adapter's driver is reinstalled from scratch.
 *   For a target without a device path the id is EDID\<maker><product>\<technology>-<connector>
 *   (maker as three letters, product code as four hex digits, the output technology and connector
 *   instance in decimal), when the EDID ids are valid; otherwise the display has no id. A display
 *   shown on several monitors (clone) takes the id of its first monitor.
 *   Compare ids as whole texts; at most 127 units (buffer 128).
 *   Measured under Wine 8 (Xorg dummy driver): every display has EDID maker, product code and
 *   connector instance 0, and a device path of its own that survives a switch off and on, so ids
 *   differ per display there too.
 *
 * Zone memory: every placement the library makes, a drop or Zonara_MoveWindowToZone, is
 * remembered as window -> display id, slot, template and zone (a window placed again is
 * remembered anew, once). A window leaves the memory when
 *   - the user drags it and drops it into no zone (dropped into another zone, it is remembered
 *     there), or drags or sizes it away from where the library put it (any move/size loop that
 *     ends with the window elsewhere: seen while layouts are enabled, through the move/size hook);
 *   - it is destroyed (noticed by Zonara_GetWindowZone and Zonara_RestoreWindows);
 *   - the host forgets it (Zonara_ForgetWindow);
 *   - the memory is full: it holds 256 windows, and a placement of a 257th forgets the window
 *     placed longest ago.
 * A window that Windows moves because its display went away, or that a program moves with
 * SetWindowPos, stays remembered: only a move/size loop (the user's drag or keyboard move/size)
 * counts as the user's choice. Teardown keeps the memory. A display registered while the display
 * configuration does not name it yet (it can lag behind the monitor list for a moment after the
 * display arrives) is asked again at the next placement on its slot; windows placed on a slot whose
 * display has no id are remembered but cannot be restored.
 */

/* The display id of the attached display `device_name` ("\\\\.\\DISPLAY1", exact case) into
 * `buffer` (`capacity` UTF-16 units including the NUL). Returns the id's length; 0 when no attached
 * display has that name (also for a moment right after a display arrives, until the display
 * configuration names it: ask again); the needed capacity as a negative number when the buffer is
 * null or too small, with nothing written (as Zonara_GetZoneCodeAt). Any thread. */
int32_t ZONARA_CALL Zonara_GetDisplayId(const zonara_char16* device_name, zonara_char16* buffer,
                                        int32_t capacity) ZONARA_NOEXCEPT;

/* Where the library last put the window: the slot and zone of its latest drop, move into a zone
 * or restore. Returns 1 with the outputs filled; 0, outputs untouched, when the memory holds no
 * such window (never placed, forgotten, or destroyed: a destroyed window is forgotten here). Each
 * null output is skipped. Any thread. */
int32_t ZONARA_CALL Zonara_GetWindowZone(void* window, int32_t* slot, int32_t* zone) ZONARA_NOEXCEPT;

/* Drops the window from the zone memory. Returns 1 when it was held, else 0. Any thread. */
int32_t ZONARA_CALL Zonara_ForgetWindow(void* window) ZONARA_NOEXCEPT;

/* Puts every remembered window that still exists back into its zone as the zone is now: on the
 * display with the window's display id, in the slot that display is registered under now (found by
 * its current device name: register it again after a renumbering), on that slot's current
 * template, shifts and work area. Returns how many windows it moved. A window stays where it is,
 * and stays remembered, when its display is absent or registered under no slot, when its zone no
 * longer exists (the template has fewer zones now: of a window in zone 3 of 4, a switch to 2 zones
 * leaves it; zones 1 and 2 follow) or has no area, or when it is minimized or maximized. A window
 * already on its zone's rectangle is not touched, so a second call moves nothing; a window that
 * keeps a size of its own (a minimum size larger than the zone) counts as in place where it
 * ended up. Windows are moved without being raised or activated (SetWindowPos with SWP_NOZORDER
 * and SWP_NOACTIVATE). Call it after displays have changed and settled, and after a change of a
 * template or shifts. Call from the host's UI thread. */
int32_t ZONARA_CALL Zonara_RestoreWindows(void) ZONARA_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* ZONARA_API_H */
