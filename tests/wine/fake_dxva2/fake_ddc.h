// Control interface of the fake dxva2.dll: the extra __cdecl exports through which a Wine check
// sets up the simulated monitors, injects failures and reads the log of every Monitor Configuration
// call.
//
// The simulated desktop: every display monitor (HMONITOR) that the platform knows has the same
// number of physical monitors (1 after a reset). Each physical monitor, identified by its position
// in the array that GetPhysicalMonitorsFromHMONITOR fills (0 to kFakeDdcMaxPhysical - 1), has its
// own VCP register file:
//   - every code 0x00..0xFF reads current 0, maximum 100 after a reset, except brightness 0x10,
//     contrast 0x12 and the gains 0x16 / 0x18 / 0x1A, which read current 50; their minimum
//     (reported only by the high-level getters) is 0;
//   - the high-level calls work on those codes: brightness 0x10, contrast 0x12, red 0x16, green
//   0x18,
//     blue 0x1A; a high-level set outside minimum..maximum fails;
//   - page selector 0xE0 holds the selected item; data code 0xE1 reads or writes item 0..6 of that
//     page (item 3, the serial number, behaves as below); page selector 0xE7 / data code 0xE8
//     likewise with items 0..2; an access to the data code with an item outside its page fails;
//   - serial number: with item 3 of 0xE0 selected, a write of 0xE1 picks a chunk number and a read
//   of
//     0xE1 returns that chunk's (current, maximum), set with FakeDdc_SetSerialChunk (0, 0 by
//     default);
//   - any other code stores what is written.
// Physical-monitor handles are distinct values that are never reused in the process. A call with a
// handle that is not live (never issued, already destroyed, or issued before a reset) fails with
// ERROR_INVALID_HANDLE and counts in FakeDdc_BadHandleCount. A failing call writes no output.
#pragma once

#include <stdint.h>

extern "C" {

constexpr int kFakeDdcMaxPhysical = 8;
constexpr int kFakeDdcSerialChunks = 16;

// One Monitor Configuration call as the fake saw it.
struct FakeDdcCall {
  char op[48];       // function name, e.g. "SetVCPFeature"
  double time_ms;    // FakeDdc_NowMs() when the call arrived
  int32_t monitor;   // physical index of the handle, -1 for a display-level call or a bad handle
  void* display;     // HMONITOR of display-level calls and of the handle's display, else null
  uint32_t code;     // VCP code, gain type, or the count of the array calls
  uint32_t value;    // value written, or current value read
  uint32_t maximum;  // maximum read (minimum is not logged)
  int32_t ok;        // the call's result
  uint32_t error;    // last error set on failure, else 0
};

// Back to the state after loading: one physical monitor per display, default registers and
// capabilities, no failures, no latency, empty log, no live handles, all counters zero.
void FakeDdc_Reset(void);
// Physical monitors per display from now on (0 to kFakeDdcMaxPhysical; 0 reports none).
void FakeDdc_SetPhysicalCount(int count);
// The capabilities string every physical monitor returns (copied). Null: the length query fails.
void FakeDdc_SetCapabilities(const char* text);
// Direct access to a register file, bypassing the log and failure injection. Return 1 on success,
// 0 for a physical index or item out of range.
int FakeDdc_SetRegister(int monitor, int code, uint32_t current, uint32_t maximum);
int FakeDdc_GetRegister(int monitor, int code, uint32_t* current, uint32_t* maximum);
int FakeDdc_SetMinimum(int monitor, int code, uint32_t minimum);
int FakeDdc_SetPageItem(int monitor, int selector, int item, uint32_t current, uint32_t maximum);
int FakeDdc_GetPageItem(int monitor, int selector, int item, uint32_t* current, uint32_t* maximum);
int FakeDdc_SetSerialChunk(int monitor, int chunk, uint32_t current, uint32_t maximum);
// Makes the next `count` calls of `op` fail (count < 0: every call until cleared; 0: clear).
// op is a function name or "*" for every function; code -1 matches any VCP code, otherwise only
// SetVCPFeature / GetVCPFeatureAndVCPFeatureReply calls with that code. Failures set
// ERROR_GEN_FAILURE, change no state and write no output.
void FakeDdc_FailNext(const char* op, int count);
void FakeDdc_FailNextCode(const char* op, int code, int count);
// A monitor that stops answering on the bus (answering 0) and answers again (1): meanwhile every
// DDC/CI call with one of its handles fails with ERROR_GRAPHICS_I2C_ERROR_TRANSMITTING_DATA and
// changes nothing; its handles stay live and destroying them works. A reset makes it answer.
// Returns 1, or 0 for a physical index out of range.
int FakeDdc_SetAnswering(int monitor, int answering);
// Every Monitor Configuration call sleeps this long before it answers (0 by default), like a slow
// bus.
void FakeDdc_SetLatency(uint32_t milliseconds);
// On top of that, like a real bus: DDC/CI reads (the getters, GetVCPFeatureAndVCPFeatureReply and
// the two capabilities calls) sleep read_ms, writes (the setters, SetVCPFeature) write_ms. The
// binding and release calls are not DDC/CI exchanges and do not wait. 0, 0 after a reset.
void FakeDdc_SetReadWriteLatency(uint32_t read_ms, uint32_t write_ms);
// Off after a reset: physical monitor i of every display is register file i. On: each display has
// its own physical monitors, those of DISPLAYn being register files (n - 1) * count + i for a
// physical count `count` (the handle's index in the log too); binding fails where that passes
// kFakeDdcMaxPhysical. A file fake_ddc_per_display.txt beside the DLL switches it on at load
// (scripts/try.sh --monitor-per-display); fake_ddc_state.txt there keeps the registers.
void FakeDdc_SetMonitorPerDisplay(int on);
// A monitor that lies, as real ones do (all off after a reset):
struct FakeDdcLies {
  // The VCP codes it has, in hex separated by spaces ("10 12 62"); null: every code. The page
  // codes 0xE0, 0xE1, 0xE7, 0xE8 and the high-level calls are not affected.
  const char* codes;
  // How it answers a read of a code it does not have: 0 fails
  // (ERROR_GRAPHICS_DDCCI_VCP_NOT_SUPPORTED) as MCCS asks, 1 current 0 and maximum 0, 2 its
  // previous reply to any VCP read again, 3 a plausible current 50 of maximum 100. A write to such
  // a code fails with 0 and is taken and dropped otherwise.
  int32_t unsupported;
  // After a write it needs this long before the next exchange: one sooner fails (the monitor does
  // not answer) and changes nothing.
  uint32_t settle_ms;
  // A write of power mode 0xD6 other than 1 (on) succeeds and then the monitor stops answering,
  // as FakeDdc_SetAnswering(monitor, 0), until FakeDdc_SetAnswering(monitor, 1) wakes it.
  int32_t sleeps_after_power_off;
};
// Returns 1, or 0 for a physical index out of range or a code list that does not read. Null
// `lies`: an honest monitor again.
int FakeDdc_SetLies(int monitor, const FakeDdcLies* lies);
// The call log, oldest first (at most 65536 entries are kept).
int FakeDdc_LogCount(void);
int FakeDdc_LogEntry(int index, FakeDdcCall* out);
void FakeDdc_ClearLog(void);
// The clock of the log's time_ms: QueryPerformanceCounter in milliseconds.
double FakeDdc_NowMs(void);
int FakeDdc_LiveHandleCount(void);
// Handles destroyed successfully since the reset, each counted once.
int FakeDdc_DestroyedCount(void);
// Calls (destroy included) that passed a handle that was not live.
int FakeDdc_BadHandleCount(void);

}  // extern "C"
