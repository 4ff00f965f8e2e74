// Group "dimora": dimora.exe against the real Dimora_API.dll and the fake monitor of our dxva2.dll.
// First as a process (output, error messages, exit status), then through dimora::Run inside this
// process, where the fake's registers, capabilities and failure injection can be set between two
// commands (each dimora.exe process would start from a fresh fake).
#include <windows.h>

#include <string>
#include <vector>

#include "check.h"
#include "commands.h"
#include "dimora_in_process.h"
#include "fake_ddc.h"
#include "tools_check.h"

namespace tools_check {
namespace {

using wine_host::Check;
using wine_host::CheckEq;
using wine_host::Format;

// Tests the command line from outside and from within. A table drives dimora.exe, one new process
// per row, so a row can expect the fake's start values whatever earlier rows set. The remaining
// checks call Run in this process, where each resets the fake, arranges registers or failures, and
// looks at both the printed text and what reached the fake. An injected failure waits for the next
// matching call, so it has to be armed right before the command meant to meet it. RunDimoraGroup
// calls the checks in turn and kDimora registers it.
constexpr DWORD kToolTimeoutMs = 20000;
// The statuses are part of what is tested: 1 for a failed exchange, 2 for wrong input, 3 for a
// display name that does not exist.
constexpr int kExitOk = 0, kExitFailed = 1, kExitUsage = 2, kExitNoDisplay = 3;

// One run of the tool with what it must return. The arguments are wide because they go to a new
// process, unlike the std::string arguments of Run.
struct ToolCase {
  const char* name;
  std::vector<std::wstring> args;
  int exit_code;
  const char* out_part;  // must occur in stdout ("" for no requirement)
  const char* err_part;  // must occur in stderr; for a success stderr must be empty
};

// Runs each table row and compares status and output. Rows do not influence each other: "relative
// decrease clamped" expects contrast 50 although an earlier row set it to 40.
void CheckProcessRuns() {
  const ToolCase cases[] = {
      {"list", {L"list"}, kExitOk, "\\\\.\\DISPLAY1 (primary)\n  monitor 0,0,1920,1080", ""},
      {"list binds the fake monitor", {L"list"}, kExitOk, "  DDC/CI: bound\n", ""},
      {"list: maker and topology",
       {L"list"},
       kExitOk,
       "maker's monitor attached: no\nclone topology: no\n",
       ""},
      {"get brightness",
       {L"get", L"brightness"},
       kExitOk,
       "brightness current=50 max=100 min=0\n",
       ""},
      {"get display-mode",
       {L"get", L"display-mode"},
       kExitOk,
       "display-mode current=0 max=100\n",
       ""},
      {"vcp 0x10", {L"vcp", L"0x10"}, kExitOk, "vcp 0x10 current=50 max=100\n", ""},
      {"vcp 18 (decimal)", {L"vcp", L"18"}, kExitOk, "vcp 0x12 current=50 max=100\n", ""},
      {"set contrast 40", {L"set", L"contrast", L"40"}, kExitOk, "contrast set to 40\n", ""},
      {"caps with the fake's default capabilities",
       {L"caps"},
       kExitOk,
       "  key-lock          offered (current=0 max=100)\n  power-key         offered (current=0 "
       "max=100)\n"
       "  power-indicator   offered (current=0 max=100)\n  od                offered\n"
       "  refresh-rate      offered\n",
       ""},
      {"serial",
       {L"serial", L"--delay", L"0"},
       kExitOk,
       "chunk 0 current=0 max=0\nchunk 1 current=0 max=0\nchunk 2 current=0 max=0\n"
       "chunk 3 current=0 max=0\nchunk 4 current=0 max=0\nchunk 5 current=0 max=0\n",
       ""},
      {"explicit primary display",
       {L"--display", L"\\\\.\\DISPLAY1", L"get", L"red"},
       kExitOk,
       "red current=50 max=100 min=0\n",
       ""},
      {"help", {L"help"}, kExitOk, "usage: dimora", ""},
      {"get --help lists the settings",
       {L"get", L"--help"},
       kExitOk,
       "  supported-display-modes",
       ""},

      {"unknown setting",
       {L"get", L"sharpness"},
       kExitUsage,
       "",
       "dimora: unknown setting 'sharpness'"},
      {"unknown command", {L"frobnicate"}, kExitUsage, "", "dimora: unknown command 'frobnicate'"},
      {"value not a number", {L"set", L"brightness", L"bright"}, kExitUsage, "", "is not a number"},
      {"value out of 32-bit range",
       {L"set", L"volume", L"4294967296"},
       kExitUsage,
       "",
       "is out of range (0 to 4294967295)"},
      {"value for a get-only setting",
       {L"set", L"sn-number", L"3"},
       kExitUsage,
       "",
       "'sn-number' is read only"},
      {"VCP code above 255", {L"vcp", L"0x1FF"}, kExitUsage, "", "bad VCP code"},
      {"factory-reset without --yes",
       {L"set", L"factory-reset"},
       kExitUsage,
       "",
       "restores the factory defaults of every setting; add --yes to confirm"},
      {"power-mode standby without --yes",
       {L"set", L"power-mode", L"4"},
       kExitUsage,
       "",
       "add --yes to confirm"},
      {"relative increase", {L"set", L"brightness", L"+10"}, kExitOk, "brightness 50 -> 60\n", ""},
      {"relative decrease clamped",
       {L"set", L"contrast", L"-80"},
       kExitOk,
       "contrast 50 -> 0 (the minimum)\n",
       ""},
      {"get --json",
       {L"get", L"brightness", L"--json"},
       kExitOk,
       "{\n  \"display\": \"\\\\\\\\.\\\\DISPLAY1\",\n  \"setting\": \"brightness\",\n  \"code\": "
       "\"0x10\",\n  \"current\": 50,\n  \"max\": 100,\n  \"min\": 0\n}\n",
       ""},
      {"list --json",
       {L"list", L"--json"},
       kExitOk,
       "      \"ddcci\": true\n    }\n  ],\n  \"maker_monitor\": false,\n  \"clone_topology\": "
       "false\n}\n",
       ""},
      {"caps --json",
       {L"caps", L"--json"},
       kExitOk,
       "  \"items\": {\n    \"key-lock\": {\n      \"offered\": true,\n      \"current\": 0,",
       ""},
      {"serial --json",
       {L"serial", L"--json", L"--delay", L"0"},
       kExitOk,
       "    {\n      \"chunk\": 5,\n      \"ok\": true,\n      \"current\": 0,\n      \"max\": 0\n "
       "   }",
       ""},
      {"help load",
       {L"help", L"load"},
       kExitOk,
       "usage: dimora [--display NAME] [--physical N] load",
       ""},
      {"save --stdout",
       {L"save", L"--stdout"},
       kExitOk,
       "  \"format\": \"dimora-profile\",\n  \"version\": 1,",
       ""},
      {"a usage error as JSON",
       {L"get", L"sharpness", L"--json"},
       kExitUsage,
       "",
       "{\"error\":{\"status\":2,\"message\":\"unknown setting 'sharpness'"},
      {"load of a missing file",
       {L"load", L"Z:\\nonexistent\\day.json"},
       kExitUsage,
       "",
       "dimora: Z:\\nonexistent\\day.json: cannot open it"},
      {"no such display",
       {L"--display", L"\\\\.\\DISPLAY9", L"get", L"brightness"},
       kExitNoDisplay,
       "",
       "dimora: no display named '\\\\.\\DISPLAY9' (displays: \\\\.\\DISPLAY1)"},
      {"display name in other case",
       {L"--display", L"\\\\.\\display1", L"get", L"brightness"},
       kExitNoDisplay,
       "",
       "names are case-sensitive, did you mean '\\\\.\\DISPLAY1'?"},
      // Wrong input is named before anything is written or bound.
      {"a value past the monitor's maximum",
       {L"set", L"brightness", L"200"},
       kExitUsage,
       "",
       "dimora: brightness: 200 is out of range 0..100"},
      {"a physical monitor past the last",
       {L"--physical", L"5", L"get", L"brightness"},
       kExitUsage,
       "",
       "dimora: --physical 5 is out of range 0..0: \\\\.\\DISPLAY1 has 1 physical monitor"},
      {"--display with list",
       {L"--display", L"\\\\.\\DISPLAY1", L"list"},
       kExitUsage,
       "",
       "dimora: --display has no meaning for 'list'"},
  };
  for (const ToolCase& c : cases) {
    const std::string name = std::string("dimora.exe, ") + c.name;
    // The time limit keeps a hanging tool from blocking the whole group.
    const ProcessResult r = RunTool(L"dimora.exe", c.args, kToolTimeoutMs);
    // Without a finished process there is no exit status or output worth comparing, so the row
    // fails with the cause and the next one runs.
    if (!r.started || r.timed_out) {
      Check(false, name, r.started ? "timed out" : "could not start dimora.exe");
      continue;
    }
    // Built before the comparison so that a failing row shows both streams in full, not just the
    // part that was looked for.
    const std::string detail =
        Format("exit %lu, stdout \"%s\", stderr \"%s\"", r.exit_code, r.out.c_str(), r.err.c_str());
    // The process exit code is unsigned and the table's is int, hence the cast.
    bool ok = static_cast<int>(r.exit_code) == c.exit_code && Contains(r.out, c.out_part) &&
              Contains(r.err, c.err_part);
    // Errors go to stderr only, results to stdout only.
    ok = ok && (c.exit_code == kExitOk ? r.err.empty() : r.out.empty());
    Check(ok, name, detail);
  }
}

// ---- dimora::Run in this process, with the fake under control ----

bool Expect(const RunResult& r, int status, const std::string& out, const std::string& name) {
  // Compares the whole of stdout, so extra or missing lines fail. Stderr is not compared, but
  // Describe shows it when the check fails.
  return Check(r.status == status && r.out == out, name, Describe(r));
}

// Shows that a value written by one command is there for the next, for a plain, a paged and a raw
// VCP setting, and what a confirmed factory reset sends.
void CheckWritesPersist() {
  FakeDdc_Reset();
  Expect(Run({"set", "contrast", "40"}), kExitOk, "contrast set to 40\n", "set contrast 40");
  Expect(Run({"get", "contrast"}), kExitOk, "contrast current=40 max=100 min=0\n",
         "get contrast after set contrast 40 reads 40");
  uint32_t current = 0, maximum = 0;
  // Reads the fake directly, so an error that set and get had in common could not cancel itself
  // out.
  FakeDdc_GetRegister(0, 0x12, &current, &maximum);
  CheckEq(current, 40, "the monitor's contrast register holds 40");

  Expect(Run({"set", "gamma", "3"}), kExitOk, "gamma set to 3\n", "set gamma 3 (paged setting)");
  // A paged setting has no register of its own; looking at the page item shows that the select and
  // the data write worked together.
  FakeDdc_GetPageItem(0, 0xE7, 1, &current, &maximum);
  CheckEq(current, 3, "gamma went to page 0xE7 item 1");
  Expect(Run({"get", "gamma"}), kExitOk, "gamma current=3 max=100\n", "get gamma reads it back");

  // Volume is written by its code and read back by its name below, which ties the two ways of
  // addressing it together.
  Expect(Run({"vcp", "0x62", "7"}), kExitOk, "vcp 0x62 set to 7\n",
         "vcp 0x62 7 writes the volume code");
  Expect(Run({"get", "volume"}), kExitOk, "volume current=7 max=100\n",
         "get volume sees the vcp write");

  // The search below should see only the reset's own calls.
  FakeDdc_ClearLog();
  Expect(Run({"set", "factory-reset", "--yes"}), kExitOk, "factory-reset done\n",
         "set factory-reset --yes");
  FakeDdcCall call{};
  bool reset_sent = false;
  for (int i = 0; i < FakeDdc_LogCount(); ++i) {
    // The entry is looked at only once FakeDdc_LogEntry has filled it, which the order of the
    // tests ensures.
    if (FakeDdc_LogEntry(i, &call) && std::string(call.op) == "SetVCPFeature" &&
        call.code == 0x04) {
      // Assigned rather than accumulated: if code 0x04 were written more than once, the last value
      // would decide.
      reset_sent = call.value == 1;
    }
  }
  Check(reset_sent, "factory-reset writes 1 to VCP 0x04");
  // Run after several commands, so a handle kept by any of them would still show here.
  CheckEq(FakeDdc_LiveHandleCount(), 0, "every command releases its binding");
}

// One display with two physical monitors: --physical picks one by an index that starts at 0, and
// the default is the first.
void CheckPhysicalSelection() {
  FakeDdc_Reset();
  FakeDdc_SetPhysicalCount(2);
  // Only the second monitor's brightness leaves the default 50, so the value read tells which one
  // answered.
  FakeDdc_SetRegister(1, 0x10, 77, 100);
  Expect(Run({"--physical", "1", "get", "brightness"}), kExitOk,
         "brightness current=77 max=100 min=0\n", "--physical 1 reads the second physical monitor");
  Expect(Run({"get", "brightness"}), kExitOk, "brightness current=50 max=100 min=0\n",
         "without --physical the first physical monitor answers");
  // Both handles must be released, though a command uses only one of the two monitors.
  CheckEq(FakeDdc_LiveHandleCount(), 0, "both handles released after --physical");
}

void CheckFailedExchanges() {
  FakeDdc_Reset();
  FakeDdc_FailNext("GetMonitorBrightness", 3);  // every try of the session
  RunResult r = Run({"get", "brightness"});
  Check(r.status == kExitFailed && r.out.empty() &&
            r.err ==
                "dimora: reading brightness failed: the monitor did not answer (DDC/CI exchange "
                "failed)\n",
        "get brightness with the read failing: status 1 and a clear message", Describe(r));

  FakeDdc_FailNextCode("SetVCPFeature", 0xE8, 3);  // every try of the session
  r = Run({"set", "blue-light", "2"});
  Check(r.status == kExitFailed && Contains(r.err, "writing blue-light failed"),
        "set blue-light with the data write failing: status 1", Describe(r));

  FakeDdc_FailNextCode("GetVCPFeatureAndVCPFeatureReply", 0x10, 3);  // every try of the session
  r = Run({"vcp", "16"});
  Check(r.status == kExitFailed && Contains(r.err, "reading VCP 0x10 failed"),
        "vcp 16 with the read failing: status 1", Describe(r));

  FakeDdc_FailNext("GetNumberOfPhysicalMonitorsFromHMONITOR", 1);
  r = Run({"get", "contrast"});
  Check(r.status == kExitFailed &&
            Contains(r.err, "no physical monitor of \\\\.\\DISPLAY1 could be bound over DDC/CI"),
        "no physical monitor to bind: status 1 and a clear message", Describe(r));

  FakeDdc_FailNext("GetNumberOfPhysicalMonitorsFromHMONITOR", 1);
  r = Run({"list"});
  Check(r.status == kExitOk && Contains(r.out, "  DDC/CI: not available\n"),
        "list reports a display without DDC/CI as not available", Describe(r));
}

void CheckCapabilities() {
  FakeDdc_Reset();
  FakeDdc_SetCapabilities("(prot(monitor)type(LCD)vcp(10 12 E0(00 02 05) E1)mccs_ver(2.2))");
  Expect(Run({"caps"}), kExitOk,
         "page E0 items of \\\\.\\DISPLAY1:\n"
         "  key-lock          offered (current=0 max=100)\n"
         "  power-key         not offered\n"
         "  power-indicator   offered (current=0 max=100)\n"
         "  od                not offered\n"
         "  refresh-rate      offered\n",
         "caps for a monitor listing E0(00 02 05)");

  // Offered, but the key-lock read fails on every try of the session.
  FakeDdc_FailNextCode("GetVCPFeatureAndVCPFeatureReply", 0xE1, 3);
  RunResult r = Run({"caps"});
  Check(r.status == kExitFailed &&
            Contains(r.out, "  key-lock          offered, but reading it failed\n") &&
            Contains(r.out, "  power-key         not offered\n"),
        "caps tells a failed read of an offered item from an item not offered", Describe(r));

  FakeDdc_SetCapabilities("(prot(monitor)vcp(10 12)mccs_ver(2.2))");
  r = Run({"caps"});
  Check(r.status == kExitFailed && Contains(r.err, "capabilities list no page E0"),
        "caps for a monitor without page E0: status 1", Describe(r));

  FakeDdc_SetCapabilities(nullptr);  // the length query fails
  r = Run({"caps"});
  Check(r.status == kExitFailed &&
            Contains(r.err, "reading the capabilities of \\\\.\\DISPLAY1 failed"),
        "caps when the capabilities cannot be read: status 1", Describe(r));
}

// Checks the values the serial run prints, and that a failed chunk neither stops the run nor
// upsets the next one.
void CheckSerial() {
  FakeDdc_Reset();
  // Each chunk gets its own pair of values, so swapped or repeated chunks would show. Chunk 5
  // holds 0x4105 and 0x4205, printed in decimal as 16645 and 16901.
  for (int chunk = 0; chunk <= 5; ++chunk) {
    FakeDdc_SetSerialChunk(0, chunk, 0x4100u + static_cast<uint32_t>(chunk),
                           0x4200u + static_cast<uint32_t>(chunk));
  }
  Expect(Run({"serial", "--delay", "5"}), kExitOk,
         "chunk 0 current=16640 max=16896\nchunk 1 current=16641 max=16897\n"
         "chunk 2 current=16642 max=16898\nchunk 3 current=16643 max=16899\n"
         "chunk 4 current=16644 max=16900\nchunk 5 current=16645 max=16901\n",
         "serial prints the six chunks of the run");

  // A failed chunk read: the run still ends with chunk 5, so the next run selects the item again.
  FakeDdc_ClearLog();
  // 0xE1 is where chunks are read, and a single failure meets the first read, chunk 0.
  FakeDdc_FailNextCode("GetVCPFeatureAndVCPFeatureReply", 0xE1, 1);
  RunResult r = Run({"serial", "--delay", "0"});
  Check(r.status == kExitFailed && Contains(r.err, "reading serial-number chunk 0 failed") &&
            Contains(r.out, "chunk 5 current=16645 max=16901\n"),
        "serial with chunk 0 failing: status 1, the run goes on to chunk 5", Describe(r));
  // The log is not cleared in between: the count below needs both runs in it.
  Run({"serial", "--delay", "0"});
  int selects = 0;
  FakeDdcCall call{};
  for (int i = 0; i < FakeDdc_LogCount(); ++i) {
    // Writing 3 to 0xE0 selects the serial-number item. Chunk writes go to 0xE1 and are not
    // counted.
    if (FakeDdc_LogEntry(i, &call) && std::string(call.op) == "SetVCPFeature" &&
        call.code == 0xE0 && call.value == 3) {
      ++selects;
    }
  }
  // One select from the run with the failed chunk and one from the run after it. A total of 1
  // would mean that a run went ahead without its select.
  CheckEq(selects, 2, "two serial runs select the serial-number item once each");
}

// The process runs come first and touch only their own fakes; the checks after them share this
// process's fake and each reset it.
void RunDimoraGroup(const wine_host::Options&) {
  CheckProcessRuns();
  CheckWritesPersist();
  CheckPhysicalSelection();
  CheckFailedExchanges();
  CheckCapabilities();
  CheckSerial();
}

// The constructor registers the group during static initialization, so the object is needed
// although nothing names it again.
const wine_host::GroupRegistration kDimora("dimora", "dimora.exe against the fake monitor",
                                           RunDimoraGroup);

}  // namespace
}  // namespace tools_check
