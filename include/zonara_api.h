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

#ifdef __cplusplus
}
#endif

#endif /* ZONARA_API_H */
