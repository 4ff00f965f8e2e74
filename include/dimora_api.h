/* Dimora_API.dll: monitor settings over DDC/CI for a host application.
 *
 * All functions are exported undecorated and use the C calling convention (__cdecl). Text is
 * NUL-terminated UTF-16. Results marked bool are one byte (C bool; .NET: [return:
 * MarshalAs(UnmanagedType.U1)]). Call every function up to the extensions from one thread, the one
 * that pumps messages for the foreground watcher; the session calls (Dimora_...Session...) may be
 * called from any thread. Every monitor operation returns 0 without touching the monitor while
 * no monitor is bound. Values are passed and returned as the monitor gives them.
 */
#ifndef DIMORA_API_H
#define DIMORA_API_H

/* Self-contained: <stddef.h> gives C its wchar_t, <stdint.h> the fixed-width types. */
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define DIMORA_CALL __cdecl
typedef wchar_t dimora_char16;
#elif defined(__cplusplus)
#define DIMORA_CALL
typedef char16_t dimora_char16;
#else
#define DIMORA_CALL
typedef uint16_t dimora_char16;
#endif

#if defined(__cplusplus)
typedef bool dimora_bool;
#else
typedef _Bool dimora_bool;
#endif

#if defined(__cplusplus)
#define DIMORA_NOEXCEPT noexcept
#else
#define DIMORA_NOEXCEPT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The host's callback; declared __cdecl, a __stdcall function works too. */
typedef int32_t(DIMORA_CALL* DimoraNotifyCallback)(const dimora_char16* text);

/* --- binding --- */
/* Binds the physical monitor behind the display `device_name` (exact case). select_flag 1 picks
 * the physical monitor at physical_index (when there are several and the index is valid), else the
 * first. index (>= 0) is the host's number, returned by Vemo_get_Monitor_index. true when bound. */
dimora_bool DIMORA_CALL init_MCCS(int32_t index, const dimora_char16* device_name, int32_t select_flag,
                                  int32_t physical_index) DIMORA_NOEXCEPT;
/* Releases the bound physical monitors (each handle once); harmless when nothing is bound. */
void DIMORA_CALL FreePhysicalMonitor(void) DIMORA_NOEXCEPT;
/* The index of the last init_MCCS that got past its argument checks (a non-negative index and a
 * name shorter than 255 units), also when the binding itself failed; -1 before any. */
int32_t DIMORA_CALL Vemo_get_Monitor_index(void) DIMORA_NOEXCEPT;

/* --- high-level picture settings: setters take the value, getters fill minimum, current, maximum --- */
dimora_bool DIMORA_CALL Monitor_SET_Brightness(uint32_t value) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_GET_Brightness(uint32_t* minimum, uint32_t* current, uint32_t* maximum) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_SET_Contrast(uint32_t value) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_GET_Contrast(uint32_t* minimum, uint32_t* current, uint32_t* maximum) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_SET_Rgain(uint32_t value) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_GET_Rgain(uint32_t* minimum, uint32_t* current, uint32_t* maximum) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_SET_Ggain(uint32_t value) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_GET_Ggain(uint32_t* minimum, uint32_t* current, uint32_t* maximum) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_SET_Bgain(uint32_t value) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_GET_Bgain(uint32_t* minimum, uint32_t* current, uint32_t* maximum) DIMORA_NOEXCEPT;

/* --- single-code settings: getters fill current, maximum --- */
dimora_bool DIMORA_CALL Monitor_SET_Saturation(uint32_t value) DIMORA_NOEXCEPT;               /* VCP 0x8A */
dimora_bool DIMORA_CALL Monitor_GET_Saturation(uint32_t* current, uint32_t* maximum) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_SET_SPK_Volume(uint32_t value) DIMORA_NOEXCEPT;               /* VCP 0x62 */
dimora_bool DIMORA_CALL Monitor_GET_SPK_Volume(uint32_t* current, uint32_t* maximum) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_Set_FactoryReset(void) DIMORA_NOEXCEPT;                       /* VCP 0x04 <- 1 */
dimora_bool DIMORA_CALL Monitor_Set_PowerModeControl(uint32_t value) DIMORA_NOEXCEPT;         /* VCP 0xD6 */
dimora_bool DIMORA_CALL Monitor_Set_DisplayMode(uint32_t value) DIMORA_NOEXCEPT;              /* VCP 0xE2 */
dimora_bool DIMORA_CALL Monitor_GET_DisplayMode(uint32_t* current, uint32_t* maximum) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_Set_BlackBoost(uint32_t value) DIMORA_NOEXCEPT;               /* VCP 0xE5 */
dimora_bool DIMORA_CALL Monitor_GET_BlackBoost(uint32_t* current, uint32_t* maximum) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_Query_SupportDisplayMode(uint32_t* current, uint32_t* maximum) DIMORA_NOEXCEPT; /* 0xE3 */
dimora_bool DIMORA_CALL Monitor_Query_ModelCategory(uint32_t* current, uint32_t* maximum) DIMORA_NOEXCEPT;      /* 0xE4 */
/* Any VCP code (low 8 bits of `code`). The getter passes the host's pointers straight through. */
dimora_bool DIMORA_CALL Monitor_SET_VCP_code(uint32_t code, uint32_t value) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_Get_VCP_code(uint32_t code, uint32_t* current, uint32_t* maximum) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_Get_VCP_code_BCB(uint32_t code, uint32_t* current, uint32_t* maximum) DIMORA_NOEXCEPT;

/* --- paged manufacturer settings: select the page item, wait 50 ms, then access the data code.
 * Each call blocks the calling thread for at least 50 ms. Getters fill current, maximum. --- */
dimora_bool DIMORA_CALL Monitor_Set_KeyLock(uint32_t value) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_GET_KeyLock(uint32_t* current, uint32_t* maximum) DIMORA_NOEXCEPT;       /* gated */
dimora_bool DIMORA_CALL Monitor_Set_PowerKey(uint32_t value) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_GET_PowerKey(uint32_t* current, uint32_t* maximum) DIMORA_NOEXCEPT;      /* gated */
dimora_bool DIMORA_CALL Monitor_Set_PowerIndicator(uint32_t value) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_GET_PowerIndicator(uint32_t* current, uint32_t* maximum) DIMORA_NOEXCEPT; /* gated */
dimora_bool DIMORA_CALL Monitor_GET_SN_number(uint32_t* current, uint32_t* maximum) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_Set_OD(uint32_t value) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_GET_OD(uint32_t* current, uint32_t* maximum) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_Set_RefreshRate(uint32_t value) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_GET_RefreshRate(uint32_t* current, uint32_t* maximum) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_Set_AimType(uint32_t value) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_GET_AimType(uint32_t* current, uint32_t* maximum) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_Set_BlueLight(uint32_t value) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_GET_BlueLight(uint32_t* current, uint32_t* maximum) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_Set_Gamma(uint32_t value) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_GET_Gamma(uint32_t* current, uint32_t* maximum) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_Set_ColorTemp(uint32_t value) DIMORA_NOEXCEPT;
dimora_bool DIMORA_CALL Monitor_GET_ColorTemp(uint32_t* current, uint32_t* maximum) DIMORA_NOEXCEPT;

/* --- capabilities --- */
/* Reads the capabilities string; sets the key-lock, power-key and power-indicator flags that gate
 * their getters (all three cleared first). true when the E0 list was parsed, also when it is
 * empty, and when the string has no "vcp" or no memory was available (flags then 0); false when
 * the length or the string could not be read or no "E0(" follows "vcp" (flags 0). */
dimora_bool DIMORA_CALL Monitor_Get_VCP_Support_List(void) DIMORA_NOEXCEPT;
/* The same, also filling whether overdrive and refresh rate are offered (1/0 each). */
dimora_bool DIMORA_CALL Monitor_Decode_VCP_String(dimora_bool* overdrive, dimora_bool* refresh_rate) DIMORA_NOEXCEPT;

/* --- serial number: one chunk per call; a run selects the item once and ends with chunk 5 --- */
int32_t DIMORA_CALL Monitor_Get_SN(uint32_t* current, uint32_t* maximum, int32_t chunk_index,
                                   uint32_t delay_ms) DIMORA_NOEXCEPT;

/* --- maker detection --- */
/* true when an active monitor of the maker (build setting MAKER_PNP_ID) is attached. */
dimora_bool DIMORA_CALL vemo_query_monitor_model_name(void) DIMORA_NOEXCEPT;

/* --- per-application display modes --- */
/* Empties the list. */
void DIMORA_CALL init_AppSync(void) DIMORA_NOEXCEPT;
/* Adds an application (executable file name, ASCII letters compared case-insensitively) with a
 * display mode (99: the watcher's default mode); keep_mode != 0 keeps an existing row's mode.
 * true when the name was already listed, false when appended (or refused: null, 260+ units). */
dimora_bool DIMORA_CALL vemo_set_app_string(const dimora_char16* exe_file_name, int32_t mode,
                                            int32_t keep_mode) DIMORA_NOEXCEPT;
/* Removes the row whose name is exactly `exe_file_name`; true when one was removed. */
dimora_bool DIMORA_CALL vemo_delete_AppfromList(const dimora_char16* exe_file_name) DIMORA_NOEXCEPT;
/* Does nothing. */
void DIMORA_CALL print_App_list(void) DIMORA_NOEXCEPT;

/* --- foreground watcher --- */
/* Registers the callback; returns it. It receives the file name of a listed application that came
 * to the foreground. */
intptr_t DIMORA_CALL SetCallback(DimoraNotifyCallback callback) DIMORA_NOEXCEPT;
/* Sends the last examined file name again (null before any); returns the callback's result, 0
 * when no callback is registered. */
int32_t DIMORA_CALL SetAppNameCallback(void) DIMORA_NOEXCEPT;
/* Stores the default display mode and installs the foreground hook on the calling thread (which
 * must pump messages); true when installed. A second call replaces the first hook. */
dimora_bool DIMORA_CALL vemo_init_windows_evenet_hook(int32_t default_mode) DIMORA_NOEXCEPT;
/* Removes the foreground hook; nonzero on success, 0 when none is installed. */
int32_t DIMORA_CALL vemo_unhook_windows_event(void) DIMORA_NOEXCEPT;

/* --- display topology (any thread) --- */
dimora_bool DIMORA_CALL GetCurrentDisplayConfig(void) DIMORA_NOEXCEPT;

/* --- extensions --- */
/* GetLastError() after a monitor call that failed because the library refused dxva2.dll: the module
 * that the loader gave for the system directory's dxva2.dll lies in another folder (a dxva2.dll
 * that the process loaded from elsewhere). An application-defined error code. */
#define DIMORA_ERROR_FOREIGN_DXVA2 0x20000001u

/* The same function as vemo_unhook_windows_event, under a name of this library only. Zonara_API
 * exports vemo_unhook_windows_event too, so a host that links both import libraries gets that name
 * from whichever library comes first on its link line, and the other library's function cannot be
 * reached through it. Such a host releases the foreground hook with this name (and Zonara's hooks
 * with vemo_unhook_windows_event from Zonara_API). A host that loads the DLLs with GetProcAddress,
 * or links only this library, may use either name. */
int32_t DIMORA_CALL Dimora_UnhookWindowsEvent(void) DIMORA_NOEXCEPT;

/* --- monitor sessions ---
 * A session addresses one physical monitor, named by its display's device name and its position
 * among the physical monitors behind that display. Any number of sessions may be open, on any
 * threads: exchanges with different physical monitors run at the same time, those with one
 * physical monitor (several sessions of it, or a session and the binding of init_MCCS) one after
 * the other. No session call needs a message pump. Every call returns one of the status codes. */
typedef struct DimoraSessionRecord* DimoraSession; /* opaque */
typedef struct DimoraReading {
  uint32_t minimum, current, maximum;
} DimoraReading;
typedef struct DimoraMonitorInfo {
  dimora_char16 device_name[32]; /* "\\.\DISPLAY1" */
  int32_t physical_index;        /* 0.. on that display */
  dimora_char16 description[128]; /* the physical monitor's description */
} DimoraMonitorInfo;

#define DIMORA_OK 0
#define DIMORA_E_ARGUMENT 1    /* null pointer, unknown setting name, unknown or closed session */
#define DIMORA_E_NO_MONITOR 2  /* at open: no display of that name, or no physical monitor at that index */
#define DIMORA_E_RANGE 3       /* value past the setting's range, or over 0xFFFF; nothing sent */
#define DIMORA_E_NOT_OFFERED 4 /* the monitor's capabilities do not offer it; nothing sent */
#define DIMORA_E_NO_ANSWER 5   /* the exchange failed on every try */
#define DIMORA_E_GONE 6        /* the session's display or physical monitor is not attached now */
#define DIMORA_E_ACCESS 7      /* a read-only setting written, or a write-only one read */
#define DIMORA_E_BUFFER 8      /* the buffer is too small; *length says what is needed */
#define DIMORA_E_DXVA2 9       /* dxva2.dll could not be used (not found, or a foreign copy) */

/* Every physical monitor of every active display, in display order. DIMORA_E_BUFFER when more
 * than `capacity` exist: the first `capacity` are written and *count is the total. */
int32_t DIMORA_CALL Dimora_EnumerateMonitors(DimoraMonitorInfo* monitors, int32_t capacity,
                                             int32_t* count) DIMORA_NOEXCEPT;
/* Opens a session on physical monitor `physical_index` of the display `device_name` (exact case). */
int32_t DIMORA_CALL Dimora_OpenSession(const dimora_char16* device_name, int32_t physical_index,
                                       DimoraSession* session) DIMORA_NOEXCEPT;
/* Closes a session and releases its handles; a call of it still running on another thread ends
 * with a status. A second close gives DIMORA_E_ARGUMENT. */
int32_t DIMORA_CALL Dimora_CloseSession(DimoraSession session) DIMORA_NOEXCEPT;
/* A setting by its readable name ("brightness", "gamma", "key-lock", ...). The minimum is the
 * monitor's for the high-level settings (brightness, contrast, the gains), else 0. A write outside
 * minimum..maximum (the maximum read once per session and setting) or over 0xFFFF is
 * DIMORA_E_RANGE; a gated setting the capabilities do not offer is DIMORA_E_NOT_OFFERED. A failed
 * exchange is tried 3 times in all, 50 ms apart, with a fresh handle. */
int32_t DIMORA_CALL Dimora_SessionGet(DimoraSession session, const dimora_char16* setting,
                                      DimoraReading* reading) DIMORA_NOEXCEPT;
int32_t DIMORA_CALL Dimora_SessionSet(DimoraSession session, const dimora_char16* setting,
                                      uint32_t value) DIMORA_NOEXCEPT;
/* Any VCP code 0x00..0xFF; the minimum reads 0. */
int32_t DIMORA_CALL Dimora_SessionGetVcp(DimoraSession session, uint32_t code,
                                         DimoraReading* reading) DIMORA_NOEXCEPT;
int32_t DIMORA_CALL Dimora_SessionSetVcp(DimoraSession session, uint32_t code,
                                         uint32_t value) DIMORA_NOEXCEPT;
/* Whether the monitor's capabilities offer the setting (read once per session, then kept). */
int32_t DIMORA_CALL Dimora_SessionIsOffered(DimoraSession session, const dimora_char16* setting,
                                            dimora_bool* offered) DIMORA_NOEXCEPT;
/* The capabilities string; DIMORA_E_BUFFER when it does not fit with its NUL: what fits is
 * written (NUL-terminated) and *length is the whole length in UTF-16 units without the NUL. */
int32_t DIMORA_CALL Dimora_SessionGetCapabilities(DimoraSession session, dimora_char16* buffer,
                                                  int32_t capacity, int32_t* length) DIMORA_NOEXCEPT;
/* The serial number's six chunks as "C.M-C.M-..." (current and maximum in upper-case hex), with
 * the same buffer rules. */
int32_t DIMORA_CALL Dimora_SessionGetSerialNumber(DimoraSession session, dimora_char16* buffer,
                                                  int32_t capacity, int32_t* length) DIMORA_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* DIMORA_API_H */
