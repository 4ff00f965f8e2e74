// Groups "dimora_profiles" and "dimora_displays": dimora's save and load against the fake monitor,
// counted in the fake's call log, through dimora::Run in this process. "dimora_profiles" also
// times a restore against a slow fake bus and prints the figures; "dimora_displays" runs --all on
// two displays, each with its own fake monitor.
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "check.h"
#include "commands.h"
#include "dimora_in_process.h"
#include "fake_ddc.h"
#include "profile.h"
#include "tools_check.h"

namespace tools_check {
namespace {

using wine_host::Check;
using wine_host::CheckEq;
using wine_host::Format;
using wine_host::Note;

// Runs dimora's commands against fake monitor registers and judges them twice: by the values left
// in the registers and by the traffic the fake logged. A check resets the fake, sets up registers,
// calls Run, then compares exit status, output and registers. ReadTraffic turns the flat call log
// into counts per setting, so the log has to be cleared just before the command being measured.
// The fake's state is shared by the whole process: steps inside a check often build on what the
// step before left behind, so their order matters. Two registration objects hand the group
// functions to the harness.
constexpr int kExitOk = 0, kExitUsage = 2, kExitPartial = 4, kExitOtherMonitor = 5;
// Given both to the fake, which delays its calls by them, and to ReadTraffic, which adds them up.
// The benchmark's floor is only right while both sides get the same figures.
constexpr uint32_t kReadLatencyMs = 40;
constexpr uint32_t kWriteLatencyMs = 50;
constexpr double kSelectDelayMs = 50;  // the library's pause after a page select
constexpr double kSerialDelayMs = 50;  // dimora's pause in its serial-number run

// Narrow because dimora::Run takes std::string arguments; the checks widen the path again for
// Win32 calls.
std::string TempFile(const wchar_t* name) { return Narrow(TempPath(name)); }

// Replaces whatever the file held (CREATE_ALWAYS), so one path can serve several cases in turn.
// The handle is opened without sharing and is released on return, before a command opens the file.
bool WriteText(const std::string& path, const std::string& text) {
  const wintools::UniqueKernelHandle file(CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0,
                                                      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                                      nullptr));
  if (!file) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  // A short write counts as a failure too, so a caller that tests the result does not go on with
  // half a text.
  return ok && written == text.size();
}

// The search resumes one character after the last match, so overlapping matches count: "aa" occurs
// twice in "aaa".
int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// ---- the fake's log, read as DDC/CI traffic per setting ----

struct Traffic {
  // Keyed by the setting's code as profiles have it ("0x10", "0xE7:01").
  std::map<std::string, int> reads, writes;
  // Kept apart from reads because a load reads again after writing; only these show whether the
  // first pass asked for each value once.
  std::map<std::string, int> reads_before_first_write;
  // Selects, serial traffic and capabilities calls have their own counters and stay out of the
  // maps and totals, which hold setting traffic only.
  int selects = 0;        // page selects of the vendor page protocol (serial run excluded)
  int serial_writes = 0;  // serial-number run: its select and chunk writes
  int serial_reads = 0;
  int capabilities = 0;  // the two calls of each capabilities exchange
  int total_reads = 0, total_writes = 0;
  // Stays empty when the log has no setting write.
  std::string first_write;  // code of the first setting written
  double floor_ms = 0;      // what the monitor needs: bus latency and the required pauses
};

// Two upper-case hex digits, the spelling profiles use, so that map keys and a setting's code
// compare as strings: 98 becomes "0x62".
std::string CodeKey(uint32_t code) { return Format("0x%02X", code); }

// Replays the log in call order, remembering the selected items, because a paged setting is seen
// only as a select followed by a data access. A write of 1 to 0xE7 and then a read of 0xE8 counts
// as one select and one read of "0xE7:01". With both latencies 0 the counts are the same and
// floor_ms holds only the pauses.
Traffic ReadTraffic(uint32_t read_ms, uint32_t write_ms) {
  Traffic t;
  // A data access logged before any select would be filed under item 00, so the log must begin
  // before the command's own selects.
  uint32_t page1 = 0, page2 = 0;  // the items selected at 0xE0 and 0xE7
  bool written = false;
  FakeDdcCall call{};
  for (int i = 0; i < FakeDdc_LogCount(); ++i) {
    if (!FakeDdc_LogEntry(i, &call)) continue;
    const std::string op = call.op;
    // rfind with position 0 is a prefix test. It takes in the high-level calls such as
    // GetMonitorBrightness, which are then counted by code like the plain VCP calls.
    const bool is_read = op.rfind("GetMonitor", 0) == 0 || op == "GetVCPFeatureAndVCPFeatureReply";
    const bool is_write = op.rfind("SetMonitor", 0) == 0 || op == "SetVCPFeature";
    // Charged as bus reads but kept out of the setting counts; tested before is_read so that they
    // are not filed under a code.
    if (op == "GetCapabilitiesStringLength" || op == "CapabilitiesRequestAndCapabilitiesReply") {
      ++t.capabilities;
      t.floor_ms += read_ms;
      continue;
    }
    // Calls that are neither reads nor writes, such as those that bind a monitor, add nothing to
    // the floor.
    if (!is_read && !is_write) continue;
    // Added before the call is sorted, so selects and serial-number traffic pay their bus latency
    // as well as the pause added below.
    t.floor_ms += is_read ? read_ms : write_ms;
    std::string key = CodeKey(call.code);
    // A select changes no setting, so it leaves written alone. Otherwise the select needed to read
    // a paged setting would end the "before first write" phase too early.
    if (op == "SetVCPFeature" && (call.code == 0xE0 || call.code == 0xE7)) {
      (call.code == 0xE0 ? page1 : page2) = call.value;
      // Item 3 of page 0xE0 is the serial number. Its select belongs to the serial run and is
      // charged that run's pause.
      if (call.code == 0xE0 && call.value == 3) {
        ++t.serial_writes;
        t.floor_ms += kSerialDelayMs;
      } else {
        ++t.selects;
        t.floor_ms += kSelectDelayMs;
      }
      continue;
    }
    // While item 3 is selected, 0xE1 carries serial-number chunks and no setting. This must come
    // before the key is built below, or the chunks would show up as a setting "0xE0:03".
    if (call.code == 0xE1 && page1 == 3) {
      if (is_write) {
        ++t.serial_writes;
        t.floor_ms += kSerialDelayMs;
      } else {
        ++t.serial_reads;
      }
      continue;
    }
    // The data code alone does not tell which setting was meant; the key names the page and its
    // selected item, for example "0xE0:06" for aim-type.
    if (call.code == 0xE1) key = Format("0xE0:%02X", page1);
    if (call.code == 0xE8) key = Format("0xE7:%02X", page2);
    if (is_read) {
      ++t.reads[key];
      ++t.total_reads;
      if (!written) ++t.reads_before_first_write[key];
    } else {
      ++t.writes[key];
      ++t.total_writes;
      // Tested before written is set, so only the first setting write is recorded.
      if (!written) t.first_write = key;
      written = true;
    }
  }
  return t;
}

// Writes that change a setting: page selects and the serial-number run's writes do not.
int WritesInLog() { return ReadTraffic(0, 0).total_writes; }

// Uses dimora's own parser, so a saved file is checked by the code that will load it. The optional
// is passed on as it is; callers test it before use.
std::optional<dimora::profile::Profile> ReadProfile(const std::string& path) {
  dimora::profile::Parsed parsed = dimora::profile::Parse(ReadFileText(Widen(path)));
  return parsed.profile;
}

// A monitor with values off the defaults everywhere, and a serial number.
void DistinctMonitor(int monitor, uint32_t base) {
  // base sets two monitors apart. Keep it at 70 or less so that contrast (base + 30) stays within
  // the maximum of 100, and away from values that would make brightness 99 or volume 77, which
  // ChangeThree writes.
  FakeDdc_SetRegister(monitor, 0x10, base + 20, 100);  // brightness
  FakeDdc_SetRegister(monitor, 0x12, base + 30, 100);  // contrast
  FakeDdc_SetRegister(monitor, 0x62, base + 5, 100);   // volume
  FakeDdc_SetRegister(monitor, 0xE2, 2, 100);          // display-mode
  FakeDdc_SetPageItem(monitor, 0xE7, 1, 3, 100);       // gamma
  FakeDdc_SetPageItem(monitor, 0xE0, 6, 1, 100);       // aim-type
  for (int chunk = 0; chunk <= 5; ++chunk) {
    // The serial depends on base as well: base 0 starts at 0x3000, base 40 at 0x3028, so a profile
    // of one monitor does not match the other.
    FakeDdc_SetSerialChunk(monitor, chunk, 0x3000u + base + static_cast<uint32_t>(chunk), 0x41);
  }
}

// Every register a restorable setting lives in: the plain codes and the page items.
std::vector<uint32_t> Snapshot(int monitor) {
  // The order is fixed, so two snapshots can be compared as vectors: 9 plain codes, 7 items of
  // page 0xE0 and 3 of page 0xE7, 19 values in all.
  std::vector<uint32_t> values;
  uint32_t current = 0, maximum = 0;
  for (int code : {0x10, 0x12, 0x16, 0x18, 0x1A, 0x8A, 0x62, 0xE2, 0xE5}) {
    FakeDdc_GetRegister(monitor, code, &current, &maximum);
    values.push_back(current);
  }
  for (int item = 0; item < 7; ++item) {
    FakeDdc_GetPageItem(monitor, 0xE0, item, &current, &maximum);
    values.push_back(current);
  }
  for (int item = 0; item < 3; ++item) {
    FakeDdc_GetPageItem(monitor, 0xE7, item, &current, &maximum);
    values.push_back(current);
  }
  return values;
}

// The three settings the round trip changes behind dimora's back: a high-level, a plain VCP and
// a paged one.
void ChangeThree(int monitor) {
  // The values differ from those DistinctMonitor sets for the bases used here (0 and 40), so a
  // load finds exactly three settings to write.
  FakeDdc_SetRegister(monitor, 0x10, 99, 100);
  FakeDdc_SetRegister(monitor, 0x62, 77, 100);
  FakeDdc_SetPageItem(monitor, 0xE7, 1, 0, 100);
}

// base must be the one given to DistinctMonitor for this monitor; gamma is 3 whatever the base.
void CheckThreeRestored(int monitor, uint32_t base, const std::string& name) {
  uint32_t current = 0, maximum = 0;
  FakeDdc_GetRegister(monitor, 0x10, &current, &maximum);
  CheckEq(current, base + 20, name + ": brightness restored");
  FakeDdc_GetRegister(monitor, 0x62, &current, &maximum);
  CheckEq(current, base + 5, name + ": volume restored");
  FakeDdc_GetPageItem(monitor, 0xE7, 1, &current, &maximum);
  CheckEq(current, 3, name + ": gamma restored");
}

// ---- dimora_profiles ----

void CheckRoundTrip() {
  // Saves a monitor, disturbs three settings and loads the profile, then compares the registers
  // with a snapshot and the log with the least traffic that could do the job. A second load proves
  // that a restored monitor gets no writes.
  FakeDdc_Reset();
  DistinctMonitor(0, 0);
  const std::string file = TempFile(L"day.json");
  RunResult r = Run({"save", file});
  Check(r.status == kExitOk && Contains(r.out, "saved ") && r.err.empty(), "save FILE",
        Describe(r));
  const auto saved = ReadProfile(file);
  // Stops here on failure, because what follows dereferences saved.
  if (!Check(saved.has_value(), "the saved profile reads back", ReadFileText(Widen(file)))) return;
  CheckEq(static_cast<int>(saved->settings.size()), 18,
          "the profile holds the 18 restorable settings the default fake offers");
  Check(saved->serial.has_value() && Contains(*saved->serial, "3000.41-3001.41"),
        "the profile holds the serial number as read", saved->serial.value_or("none"));
  // One "name" key per setting is expected in the file's text, so the count is checked without
  // relying on the parser as well.
  Check(!FileExists(Widen(file + ".tmp")) && CountOf(ReadFileText(Widen(file)), "\"name\"") == 18,
        "no temporary file is left beside the profile");
  // Asks the tool's own Restorable about each entry, so the check follows that rule if the rule
  // changes.
  bool no_actions = true;
  for (const auto& e : saved->settings) {
    no_actions = no_actions && dimora::cli::Restorable(*e.setting);
  }
  Check(no_actions, "the profile holds neither factory-reset nor power-mode nor read-only values");

  // Taken after the save and before ChangeThree, so it holds the very values the profile should
  // bring back.
  const std::vector<uint32_t> before = Snapshot(0);
  ChangeThree(0);
  // Drops the save's traffic; the counts below are those of the load alone.
  FakeDdc_ClearLog();
  r = Run({"load", file});
  Check(Snapshot(0) == before, "after load every setting holds its saved value again");
  // The spaces in " changed " matter: they match the lines of single settings but neither
  // "unchanged" nor the summary's "3 changed,". 3 and 15 add up to the profile's 18 settings.
  Check(r.status == kExitOk && CountOf(r.out, " changed ") == 3 &&
            Contains(r.out, "3 changed, 15 unchanged, 0 failed\n") &&
            Contains(r.out, "  brightness              changed 99 -> 20\n"),
        "load restores the three changed settings and reports the others unchanged", Describe(r));
  CheckThreeRestored(0, 0, "load");
  const Traffic t = ReadTraffic(0, 0);
  bool one_read_each = true, writes_only_differing = true;
  for (const auto& e : saved->settings) {
    const std::string code(e.setting->code);
    const bool changed = code == "0x10" || code == "0x62" || code == "0xE7:01";
    // count comes first because at throws for a missing key; a setting that was not read must fail
    // the check, not end the run.
    one_read_each = one_read_each && t.reads_before_first_write.count(code) == 1 &&
                    t.reads_before_first_write.at(code) == 1;
    // A changed setting has one write and two reads (compare, read-back), an unchanged one no
    // write and one read. This holds because display-mode already matches here; writing it would
    // cause further reads.
    const int writes = t.writes.count(code) ? t.writes.at(code) : 0;
    const int reads = t.reads.count(code) ? t.reads.at(code) : 0;
    writes_only_differing = writes_only_differing && writes == (changed ? 1 : 0) &&
                            reads == (changed ? 2 : 1);  // the read-back of a write
  }
  // The size test also catches reads of codes the profile does not hold, which the loop over its
  // settings would not notice.
  Check(one_read_each && static_cast<int>(t.reads_before_first_write.size()) == 18,
        "the log shows exactly one read per setting before the first write",
        Format("%d settings read", static_cast<int>(t.reads_before_first_write.size())));
  Check(writes_only_differing && t.total_writes == 3,
        "the log shows one write per differing setting, each read back once",
        Format("%d writes, %d reads", t.total_writes, t.total_reads));
  CheckEq(FakeDdc_LiveHandleCount(), 0, "load releases its binding");

  // Loaded again: nothing differs, nothing is written.
  FakeDdc_ClearLog();
  r = Run({"load", file, "--json"});
  Check(r.status == kExitOk && Contains(r.out, "\"changed\": 0,") &&
            Contains(r.out, "\"unchanged\": 18,") && Contains(r.out, "\"result\": \"unchanged\""),
        "load --json of a restored monitor: every setting unchanged", Describe(r));
  CheckEq(WritesInLog(), 0, "a second load writes nothing");
}

void CheckSaveEdges() {
  FakeDdc_Reset();
  // Items the capabilities do not list are left out of the profile.
  FakeDdc_SetCapabilities("(prot(monitor)vcp(10 12 E0(03 06) E1 E2 E7(00 01 02) E8)mccs_ver(2.2))");
  const std::string file = TempFile(L"edge.json");
  RunResult r = Run({"save", file});
  const auto saved = ReadProfile(file);
  bool gated_left_out = saved.has_value() && saved->settings.size() == 13;
  for (size_t i = 0; gated_left_out && i < saved->settings.size(); ++i) {
    const std::string_view name = saved->settings[i].setting->name;
    gated_left_out = name != "key-lock" && name != "power-key" && name != "power-indicator" &&
                     name != "od" && name != "refresh-rate";
  }
  Check(r.status == kExitOk && gated_left_out,
        "save leaves out the page E0 items the capabilities do not list", Describe(r));

  // A failed read: no profile, and the one already there stays as it was.
  const std::string before = ReadFileText(Widen(file));
  FakeDdc_FailNextCode("GetVCPFeatureAndVCPFeatureReply", 0x62, 3);  // every try of the session
  r = Run({"save", file});
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(Widen(file + ".tmp*").c_str(), &found);
  const bool temp_left = search != INVALID_HANDLE_VALUE;
  if (temp_left) FindClose(search);
  Check(r.status == 1 && Contains(r.err, "reading volume failed") &&
            Contains(r.err, "no profile was written") && ReadFileText(Widen(file)) == before &&
            !temp_left,
        "a save whose read fails keeps the existing profile and leaves no temporary file",
        Describe(r));
  DeleteFileW(Widen(file).c_str());
}

// Feeds load a series of broken profiles and expects a refusal that names the place and what was
// wanted, with no setting written.
void CheckBadProfiles() {
  FakeDdc_Reset();
  const std::string file = TempFile(L"bad.json");
  struct Case {
    const char* name;
    const char* text;
    // Lines and columns count from 1 and point at the offending value. The truncated text has 56
    // characters, so its error is at column 57, just past the end.
    const char* where;  // ":LINE:COLUMN: " expected in the message
    const char* what;
  };
  // In the last case contrast 40 is valid and differs from the fake's 50, so a loader that wrote
  // entries before checking the whole file would leave a write in the log.
  const Case cases[] = {
      {"truncated", "{\"format\": \"dimora-profile\", \"version\": 1, \"settings\": [",
       ":1:57: ", "expected valid JSON"},
      {"not JSON", "brightness=50\n", ":1:1: ", "expected valid JSON"},
      {"wrong version", "{\"format\": \"dimora-profile\",\n \"version\": 2, \"settings\": []}",
       ":2:13: ", "format version 1"},
      {"unknown setting",
       "{\"format\": \"dimora-profile\", \"version\": 1, \"settings\": [\n"
       "  {\"name\": \"sharpness\", \"code\": \"0x87\", \"value\": 5}]}",
       ":2:12: ", "unknown 'sharpness'"},
      {"code that does not match",
       "{\"format\": \"dimora-profile\", \"version\": 1, \"settings\": [\n"
       "  {\"name\": \"contrast\", \"code\": \"0x10\", \"value\": 5}]}",
       ":2:32: ", "code \"0x12\" for 'contrast'"},
      {"value past the monitor's maximum",
       "{\"format\": \"dimora-profile\", \"version\": 1, \"settings\": [\n"
       "  {\"name\": \"contrast\", \"code\": \"0x12\", \"value\": 40},\n"
       "  {\"name\": \"volume\", \"code\": \"0x62\", \"value\": 150}]}",
       ":3:47: ", "a value 0 to 100 for 'volume' (the monitor's range now), got 150"},
  };
  for (const Case& c : cases) {
    const std::string name = std::string("bad profile, ") + c.name;
    if (!Check(WriteText(file, c.text), name + ": written")) continue;
    FakeDdc_ClearLog();
    // --force does not skip a check; it only lets a profile without a monitor through.
    const RunResult r = Run({"load", file, "--force"});
    // The message has to start the place with the path as it was given, followed by line and
    // column.
    Check(r.status == kExitUsage && r.out.empty() && Contains(r.err, file + c.where) &&
              Contains(r.err, c.what) && Contains(r.err, "nothing was written"),
          name + ": exit status 2, the place and what was expected", Describe(r));
    CheckEq(WritesInLog(), 0, name + ": nothing is written to the monitor");
  }
  // A bad profile as JSON on stderr, with the place.
  WriteText(file, "{\"format\": \"dimora-profile\", \"version\": 1, \"settings\": 5}");
  const RunResult r = Run({"load", file, "--json"});
  // Column 56 is the 5 itself: 55 characters come before it.
  Check(r.status == kExitUsage && r.out.empty() &&
            Contains(r.err, "{\"error\":{\"status\":2,\"message\":") &&
            Contains(r.err,
                     "\"problems\":[{\"line\":1,\"column\":56,\"message\":\"expected an "
                     "array for \\\"settings\\\", got number\"}]"),
        "a bad profile with --json: the error as JSON on stderr", Describe(r));
  DeleteFileW(Widen(file).c_str());
}

void CheckForceDryRunAndFailures() {
  FakeDdc_Reset();
  DistinctMonitor(0, 0);
  const std::string file = TempFile(L"mine.json");
  Run({"save", file});

  // Another monitor: another serial number.
  FakeDdc_SetSerialChunk(0, 2, 0x9999, 0x41);
  ChangeThree(0);
  FakeDdc_ClearLog();
  RunResult r = Run({"load", file});
  Check(r.status == kExitOtherMonitor && Contains(r.err, "saved from another monitor") &&
            Contains(r.err, "--force"),
        "a profile of another monitor is refused (exit status 5)", Describe(r));
  CheckEq(WritesInLog(), 0, "the refused profile writes nothing");
  r = Run({"load", file, "--force"});
  Check(r.status == kExitOk && Contains(r.out, "3 changed"), "--force loads it all the same",
        Describe(r));
  CheckThreeRestored(0, 0, "--force");

  // Dry run: the plan, nothing written.
  FakeDdc_SetSerialChunk(0, 2, 0x3002, 0x41);
  ChangeThree(0);
  FakeDdc_ClearLog();
  r = Run({"load", file, "--dry-run"});
  Check(r.status == kExitOk &&
            Contains(r.out, "  brightness              would change 99 -> 20\n") &&
            Contains(r.out, "dry run: 3 would change, 15 unchanged, 0 failed; nothing was written"),
        "--dry-run prints the plan", Describe(r));
  CheckEq(WritesInLog(), 0, "--dry-run writes nothing");

  // One write fails: the others go on, exit status 4.
  FakeDdc_FailNextCode("SetVCPFeature", 0x62, 3);  // every try of the session
  r = Run({"load", file});
  Check(r.status == kExitPartial &&
            Contains(r.out, "  volume                  failed: the monitor refused the write") &&
            Contains(r.out, "2 changed, 15 unchanged, 1 failed") &&
            Contains(r.err, "1 of 18 settings failed"),
        "a failed write is reported and the rest restored (exit status 4)", Describe(r));

  // The display mode goes first, and what follows it is read again after it was written.
  FakeDdc_SetRegister(0, 0xE2, 0, 100);
  FakeDdc_SetRegister(0, 0x62, 77, 100);
  FakeDdc_ClearLog();
  r = Run({"load", file});
  const Traffic t = ReadTraffic(0, 0);
  Check(r.status == kExitOk && t.first_write == "0xE2" && t.reads.at("0x10") == 2 &&
            t.writes.count("0x10") == 0 && t.writes.at("0x62") == 1,
        "display-mode is written first; the settings after it are read again",
        Format("first write %s; %s", t.first_write.c_str(), Describe(r).c_str()));

  // The Linux tool's text profile: mapped codes restored, the others reported.
  const std::string text = TempFile(L"dump.vcp");
  WriteText(text,
            "# dumpvcp\nMFG_ID  VMO\nMODEL  Some Monitor\nSN  1234\n"
            "VCP 10 33\nVCP 14 5\nVCP E2 1\nVCP E8 4\nTIMESTAMP_MILLIS 1\n");
  FakeDdc_ClearLog();
  r = Run({"load", text});
  Check(r.status == kExitOtherMonitor && Contains(r.err, "dumpvcp file"),
        "a dumpvcp profile needs --force", Describe(r));
  r = Run({"load", text, "--force"});
  uint32_t brightness = 0, mode = 0, maximum = 0;
  FakeDdc_GetRegister(0, 0x10, &brightness, &maximum);
  FakeDdc_GetRegister(0, 0xE2, &mode, &maximum);
  Check(r.status == kExitOk && brightness == 33 && mode == 1 &&
            Contains(r.out, "skipped VCP 14: not a setting dimora knows") &&
            Contains(r.out, "skipped VCP E8: a page selector or data code"),
        "a dumpvcp profile with --force: its known codes restored, the others reported",
        Describe(r));
  DeleteFileW(Widen(file).c_str());
  DeleteFileW(Widen(text).c_str());
}

// Checks that a signed value is added to the current one and held within the monitor's range, with
// the register compared as well as the printed line.
void CheckRelativeSet() {
  FakeDdc_Reset();
  FakeDdc_SetRegister(0, 0x10, 95, 100);
  RunResult r = Run({"set", "brightness", "+10"});
  uint32_t current = 0, maximum = 0;
  FakeDdc_GetRegister(0, 0x10, &current, &maximum);
  Check(r.status == kExitOk && r.out == "brightness 95 -> 100 (the maximum)\n" && current == 100,
        "set brightness +10 at 95 stops at the maximum", Describe(r));
  // 50 - 45 would be 5, so the result has to stop at the minimum of 10 set here, not at 0.
  FakeDdc_SetMinimum(0, 0x12, 10);
  r = Run({"set", "contrast", "-45"});
  FakeDdc_GetRegister(0, 0x12, &current, &maximum);
  Check(r.status == kExitOk && r.out == "contrast 50 -> 10 (the minimum)\n" && current == 10,
        "set contrast -45 stops at the monitor's minimum", Describe(r));
  // The fake starts gamma at 0, and the register is read from page 0xE7 item 1, where a paged
  // write must arrive.
  r = Run({"set", "gamma", "+2"});
  FakeDdc_GetPageItem(0, 0xE7, 1, &current, &maximum);
  Check(r.status == kExitOk && r.out == "gamma 0 -> 2\n" && current == 2,
        "set gamma +2 (a paged setting)", Describe(r));
}

// The restore against a bus of 40 ms per read and 50 ms per write: the traffic is the minimum and
// the time is the monitor's floor (bus latency and required pauses) plus dimora's own work.
void BenchRestore() {
  FakeDdc_Reset();
  DistinctMonitor(0, 0);
  const std::string file = TempFile(L"bench.json");
  Run({"save", file});
  ChangeThree(0);
  // Set after the save, so that only the load runs against the slow bus and within the measured
  // time.
  FakeDdc_SetReadWriteLatency(kReadLatencyMs, kWriteLatencyMs);
  FakeDdc_ClearLog();
  const double start = FakeDdc_NowMs();
  const RunResult r = Run({"load", file});
  const double elapsed = FakeDdc_NowMs() - start;
  // The latency belongs to the shared fake; left on, it would slow what runs next.
  FakeDdc_SetReadWriteLatency(0, 0);
  const Traffic t = ReadTraffic(kReadLatencyMs, kWriteLatencyMs);
  // 18 first reads and 3 read-backs make 21 setting reads. With the 3 writes that is 21 x 40 + 3 x
  // 50 = 990 ms of bus time, before selects, serial run and capabilities are added.
  Check(r.status == kExitOk && t.total_writes == 3 &&
            static_cast<int>(t.reads_before_first_write.size()) == 18 && t.total_reads == 18 + 3,
        "restore with 40 ms reads and 50 ms writes: 18 reads, 3 writes, 3 read-backs", Describe(r));
  // What is left after bus latency and required pauses: dimora's own work, plus any inexactness of
  // the waits.
  const double overhead = elapsed - t.floor_ms;
  Note(
      Format("restore benchmark: %d setting reads, %d writes (+%d read-backs), %d page selects, "
             "%d capabilities calls, serial run %d writes + %d reads",
             18, t.total_writes, t.total_reads - 18, t.selects, t.capabilities, t.serial_writes,
             t.serial_reads));
  Note(Format("restore benchmark: %.1f ms, floor %.1f ms, dimora's own %.1f ms (%.2f %%)", elapsed,
              t.floor_ms, overhead, 100.0 * overhead / t.floor_ms));
  // Only a bound that catches a hang or a wasted exchange, not a timing target.
  Check(elapsed < t.floor_ms * 1.5 + 1000, "the restore takes about its floor",
        Format("%.1f ms for a floor of %.1f ms", elapsed, t.floor_ms));
  DeleteFileW(Widen(file).c_str());
}

// Each check resets the fake first, so it does not depend on the registers an earlier check left.
void RunProfilesGroup(const wine_host::Options&) {
  CheckRoundTrip();
  CheckSaveEdges();
  CheckBadProfiles();
  CheckForceDryRunAndFailures();
  CheckRelativeSet();
  BenchRestore();
}

// Constructed during static initialization, which is how the harness learns of the group; nothing
// else refers to the object.
const wine_host::GroupRegistration kProfiles("dimora_profiles",
                                             "dimora save/load against the fake monitor",
                                             RunProfilesGroup);

// ---- dimora_displays: --all on two displays ----

void RunDisplaysGroup(const wine_host::Options&) {
  // Gives each display its own monitor and runs get, set, save and load with --all, then swaps the
  // saved profiles and makes one display unreachable. The saved folder and the registers carry
  // over from step to step.
  FakeDdc_Reset();
  FakeDdc_SetMonitorPerDisplay(1);
  DistinctMonitor(0, 0);   // DISPLAY1
  DistinctMonitor(1, 40);  // DISPLAY2
  RunResult r = Run({"get", "brightness", "--all"});
  Check(r.status == kExitOk && r.out ==
                                   "\\\\.\\DISPLAY1: brightness current=20 max=100 min=0\n"
                                   "\\\\.\\DISPLAY2: brightness current=60 max=100 min=0\n",
        "get --all reads each display's own monitor", Describe(r));

  // 33 differs from both contrasts set above (30 and 70), so each monitor must really be written
  // for this to pass. The save that follows records 33 for both.
  r = Run({"set", "contrast", "33", "--all"});
  uint32_t first = 0, second = 0, maximum = 0;
  FakeDdc_GetRegister(0, 0x12, &first, &maximum);
  FakeDdc_GetRegister(1, 0x12, &second, &maximum);
  Check(r.status == kExitOk && first == 33 && second == 33, "set --all writes both monitors",
        Describe(r));

  // Only a name: the check does not create the folder itself, it expects save --all to.
  const std::string folder = TempFile(L"profiles");
  r = Run({"save", "--all", folder});
  Check(r.status == kExitOk && FileExists(Widen(folder + "\\DISPLAY1.json")) &&
            FileExists(Widen(folder + "\\DISPLAY2.json")),
        "save --all DIR writes DISPLAY1.json and DISPLAY2.json", Describe(r));
  ChangeThree(0);
  ChangeThree(1);
  r = Run({"load", "--all", folder});
  // Each display prints its own summary line, hence two of them.
  Check(r.status == kExitOk && CountOf(r.out, "3 changed, 15 unchanged, 0 failed") == 2,
        "load --all DIR restores both displays", Describe(r));
  CheckThreeRestored(0, 0, "load --all, DISPLAY1");
  CheckThreeRestored(1, 40, "load --all, DISPLAY2");

  // Each profile belongs to its monitor: swapped, both are refused.
  const std::string one = folder + "\\DISPLAY1.json", two = folder + "\\DISPLAY2.json";
  // Kept in memory because the next line overwrites the first file with the second one's text.
  const std::string text_one = ReadFileText(Widen(one));
  WriteText(one, ReadFileText(Widen(two)));
  WriteText(two, text_one);
  r = Run({"load", "--all", folder, "--json"});
  Check(r.status == kExitOtherMonitor && CountOf(r.out, "\"status\": 5") == 3,
        "load --all with the profiles swapped: each display refuses the other's", Describe(r));

  // The first display without DDC/CI: reported and skipped, the second still answers.
  FakeDdc_FailNext("GetNumberOfPhysicalMonitorsFromHMONITOR", 1);
  // The unreachable display does not make the command fail: the status stays 0 as the other one
  // answered.
  r = Run({"get", "brightness", "--all"});
  Check(r.status == kExitOk && r.out ==
                                   "\\\\.\\DISPLAY1: no DDC/CI monitor, skipped\n"
                                   "\\\\.\\DISPLAY2: brightness current=60 max=100 min=0\n",
        "get --all with a display without DDC/CI reports it and goes on", Describe(r));
  // The earlier injection was used up by one call, so it is armed again for the JSON run.
  FakeDdc_FailNext("GetNumberOfPhysicalMonitorsFromHMONITOR", 1);
  r = Run({"get", "brightness", "--all", "--json"});
  Check(r.status == kExitOk && Contains(r.out, "\"ddcci\": false") &&
            Contains(r.out, "\"current\": 60"),
        "get --all --json: one entry per display", Describe(r));
  CheckEq(FakeDdc_LiveHandleCount(), 0, "--all releases every binding");
  // RemoveDirectoryW removes only an empty directory, so both profiles go first.
  DeleteFileW(Widen(one).c_str());
  DeleteFileW(Widen(two).c_str());
  RemoveDirectoryW(Widen(folder).c_str());
}

// A group of its own, so the per-display setup stays apart from the single-monitor checks.
const wine_host::GroupRegistration kDisplays("dimora_displays", "dimora --all on two displays",
                                             RunDisplaysGroup);

}  // namespace
}  // namespace tools_check
