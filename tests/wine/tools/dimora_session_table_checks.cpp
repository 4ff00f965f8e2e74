// Group "dimora_sessions": the shared behaviour table of the monitor sessions
// (tests/data/monitor_sessions.json) through dimora's commands, run in this process against the
// fake monitor. Each command opens a session of its own, so a step is one command: get, set, vcp,
// caps for whether a page-E0 item is offered, serial. The table's exchange counts belong to one
// long-lived session and are not compared; the capabilities string, buffer sizes and the calls on
// a closed session have no command and are left out.
#include <windows.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "check.h"
#include "cli.h"
#include "dimora_in_process.h"
#include "fake_ddc.h"
#include "sessions/session_case_runner.h"
#include "tools_check.h"

namespace tools_check {
namespace {

using wine_host::Check;
using Json = nlohmann::json;

// dimora's exit status for a session status, and a part of its message.
struct Outcome {
  int exit_code;
  const char* err_part;
};

Outcome ExpectedOf(const std::string& status) {
  if (status == "ok") return {0, ""};
  if (status == "range") return {2, "is out of range"};
  if (status == "argument" || status == "access") return {2, ""};
  if (status == "not-offered") return {1, "does not offer it"};
  if (status == "no-answer") return {1, "the monitor did not answer"};
  // A command on a monitor that is gone cannot open its session.
  if (status == "gone" || status == "no-monitor") return {1, "could be bound over DDC/CI"};
  return {1, ""};
}

void SetUp(const session_cases::MonitorScript& script) {
  FakeDdc_Reset();
  FakeDdc_SetPhysicalCount(script.physical);
  for (const auto& r : script.registers) {
    FakeDdc_SetRegister(0, r.code, r.current, r.maximum);
    FakeDdc_SetMinimum(0, r.code, r.minimum);
  }
  for (const auto& p : script.pages)
    FakeDdc_SetPageItem(0, p.selector, p.item, p.current, p.maximum);
  for (size_t chunk = 0; chunk < script.serial.size(); ++chunk) {
    FakeDdc_SetSerialChunk(0, static_cast<int>(chunk), script.serial[chunk].first,
                           script.serial[chunk].second);
  }
  FakeDdc_SetCapabilities(script.has_capabilities ? script.capabilities.c_str() : nullptr);
}

// The reading a command printed: `get --json`, or the text of `vcp`.
bool ReadingOf(const std::string& what, const RunResult& r, std::vector<uint32_t>* reading) {
  if (what == "get") {
    const Json doc = Json::parse(r.out, nullptr, false);
    if (doc.is_discarded() || !doc.contains("current")) return false;
    *reading = {doc.value("min", 0u), doc["current"].get<uint32_t>(), doc["max"].get<uint32_t>()};
    return true;
  }
  unsigned code = 0, current = 0, maximum = 0;
  if (std::sscanf(r.out.c_str(), "vcp 0x%x current=%u max=%u", &code, &current, &maximum) != 3)
    return false;
  *reading = {0, current, maximum};
  return true;
}

// The chunks `serial` printed, in the session's "C.M-C.M-..." form.
std::string SerialOf(const RunResult& r) {
  std::string text;
  size_t at = 0;
  for (int chunk = 0; chunk <= 5; ++chunk) {
    unsigned n = 0, current = 0, maximum = 0;
    at = r.out.find("chunk " + std::to_string(chunk) + " ", at);
    if (at == std::string::npos ||
        std::sscanf(r.out.c_str() + at, "chunk %u current=%u max=%u", &n, &current, &maximum) != 3)
      return {};
    char part[24];
    std::snprintf(part, sizeof part, "%s%X.%X", chunk == 0 ? "" : "-", current, maximum);
    text += part;
  }
  return text;
}

// Whether `caps` lists a page-E0 item as offered; null for a setting caps does not show.
const char* const kCapsItems[] = {"key-lock", "power-key", "power-indicator", "od", "refresh-rate"};

bool ShownByCaps(const std::string& setting) {
  for (const char* item : kCapsItems) {
    if (setting == item) return true;
  }
  return false;
}

bool OfferedByCaps(const RunResult& r, const std::string& setting) {
  std::string line = "  " + setting;
  line.resize(20, ' ');
  return r.out.find(line + "offered") != std::string::npos;
}

// Runs one case; returns one line per expectation that did not hold.
std::vector<std::string> RunCase(const Json& c, int* steps_run) {
  std::vector<std::string> faults;
  const std::string name = c.value("name", "?");
  SetUp(session_cases::ReadScript(c.value("monitor", Json::object())));
  int physical = 0;
  bool closed = false;
  int index = 0;
  for (const Json& step : c["steps"]) {
    ++index;
    const std::string what = step.value("do", "");
    const Json expect = step.value("expect", Json::object());
    const std::string where = name + ", step " + std::to_string(index) + " (" + what + ")";
    std::vector<std::string> args;
    if (what == "fail") {
      FakeDdc_FailNext(step["op"].get<std::string>().c_str(), step.value("count", 1));
      continue;
    }
    if (what == "answering") {
      FakeDdc_SetAnswering(0, step.value("answering", true) ? 1 : 0);
      continue;
    }
    if (what == "gone" || what == "back") {
      const int count = c.value("monitor", Json::object()).value("physical", 1);
      FakeDdc_SetPhysicalCount(what == "back" ? count : 0);
      continue;
    }
    if (what == "close") {
      closed = true;
      continue;
    }
    if (what == "open") {
      closed = false;
      physical = step.value("physical", 0);
      continue;
    }
    if (closed || what == "capabilities") continue;
    if (what == "serial" && step.contains("capacity")) continue;
    if (what == "offered" && !ShownByCaps(step["setting"].get<std::string>())) continue;
    if (physical != 0) args = {"--physical", std::to_string(physical)};
    if (what == "get") {
      args.insert(args.end(), {"get", step["setting"].get<std::string>(), "--json"});
    } else if (what == "set") {
      // An action (factory-reset) takes no value on dimora's command line.
      const std::string setting = step["setting"].get<std::string>();
      const dimora::cli::Setting* known = dimora::cli::FindSetting(setting);
      args.insert(args.end(), {"set", setting});
      if (known == nullptr || known->set != dimora::cli::SetKind::NoValue)
        args.push_back(std::to_string(step["value"].get<uint32_t>()));
      args.push_back("--yes");
    } else if (what == "get-vcp") {
      args.insert(args.end(), {"vcp", std::to_string(session_cases::Code(step["code"]))});
    } else if (what == "set-vcp") {
      args.insert(args.end(), {"vcp", std::to_string(session_cases::Code(step["code"])),
                               std::to_string(step["value"].get<uint32_t>()), "--yes"});
    } else if (what == "offered") {
      args.push_back("caps");
    } else if (what == "serial") {
      args.push_back("serial");
    } else {
      faults.push_back(where + ": a step dimora does not know");
      continue;
    }
    ++*steps_run;
    const RunResult r = Run(args);
    if (what == "offered") {
      // caps answers for the five items at once; its exit status covers the reads of the gated
      // ones too, so only the answer is compared.
      if (expect.contains("offered") &&
          expect["offered"].get<bool>() != OfferedByCaps(r, step["setting"].get<std::string>()))
        faults.push_back(where + ": caps says otherwise: " + Describe(r));
      continue;
    }
    if (expect.contains("status")) {
      const Outcome want = ExpectedOf(expect["status"].get<std::string>());
      if (r.status != want.exit_code || r.err.find(want.err_part) == std::string::npos)
        faults.push_back(where + ": expected " + expect["status"].get<std::string>() + ", " +
                         Describe(r));
    }
    std::vector<uint32_t> reading;
    if (expect.contains("reading") && r.status == 0 &&
        (!ReadingOf(what, r, &reading) ||
         reading != expect["reading"].get<std::vector<uint32_t>>()))
      faults.push_back(where + ": reading " + Json(reading).dump() + ", expected " +
                       expect["reading"].dump());
    if (what == "serial" && expect.contains("text") && r.status == 0 &&
        SerialOf(r) != expect["text"].get<std::string>())
      faults.push_back(where + ": serial " + SerialOf(r) + ", expected " +
                       expect["text"].get<std::string>());
  }
  return faults;
}

void RunDimoraSessionsGroup(const wine_host::Options&) {
  // The table's Unix path, through drive Z: as Wine maps the root.
  std::string path = std::string("Z:") + TOOLS_CHECK_SESSIONS_TABLE;
  for (char& c : path) c = c == '/' ? '\\' : c;
  const auto cases = session_cases::LoadCases(path);
  if (!Check(!cases.empty(), "the behaviour table is read", path)) return;
  int steps_run = 0;
  for (const Json& c : cases) {
    const auto faults = RunCase(c, &steps_run);
    std::string detail;
    for (const std::string& fault : faults) detail += (detail.empty() ? "" : "; ") + fault;
    Check(faults.empty(), "table through dimora: " + c.value("name", std::string("?")), detail);
    FakeDdc_SetAnswering(0, 1);
  }
  Check(steps_run > 0, "the table has steps dimora runs", std::to_string(steps_run));
  wine_host::CheckEq(FakeDdc_LiveHandleCount(), 0, "every command closed its session");
}

const wine_host::GroupRegistration kDimoraSessions(
    "dimora_sessions", "the session behaviour table through dimora's commands",
    RunDimoraSessionsGroup);

}  // namespace
}  // namespace tools_check
