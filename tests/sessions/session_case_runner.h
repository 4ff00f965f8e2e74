// Runs the cases of tests/data/monitor_sessions.json through the session exports against a
// simulated monitor. The native tests (simulated platform) and the Wine checks (fake dxva2.dll)
// share it; each supplies the exports and a FakeMonitor that scripts its own simulation.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "dimora_api.h"

namespace session_cases {

using Json = nlohmann::json;

// The session exports, resolved however the runner gets them.
struct SessionApi {
  int32_t(DIMORA_CALL* open)(const dimora_char16*, int32_t, DimoraSession*) = nullptr;
  int32_t(DIMORA_CALL* close)(DimoraSession) = nullptr;
  int32_t(DIMORA_CALL* get)(DimoraSession, const dimora_char16*, DimoraReading*) = nullptr;
  int32_t(DIMORA_CALL* set)(DimoraSession, const dimora_char16*, uint32_t) = nullptr;
  int32_t(DIMORA_CALL* get_vcp)(DimoraSession, uint32_t, DimoraReading*) = nullptr;
  int32_t(DIMORA_CALL* set_vcp)(DimoraSession, uint32_t, uint32_t) = nullptr;
  int32_t(DIMORA_CALL* offered)(DimoraSession, const dimora_char16*, dimora_bool*) = nullptr;
  int32_t(DIMORA_CALL* capabilities)(DimoraSession, dimora_char16*, int32_t, int32_t*) = nullptr;
  int32_t(DIMORA_CALL* serial)(DimoraSession, dimora_char16*, int32_t, int32_t*) = nullptr;
};

struct Register {
  int code;
  uint32_t minimum, current, maximum;
};
struct PageItem {
  int selector, item;
  uint32_t current, maximum;
};

// A case's monitor script, read from its "monitor" object.
struct MonitorScript {
  int physical = 1;
  std::vector<Register> registers;
  std::vector<PageItem> pages;
  std::vector<std::pair<uint32_t, uint32_t>> serial;
  bool has_capabilities = false;
  std::string capabilities;
  uint32_t get_latency_ms = 0, set_latency_ms = 0;
};

// What a runner does to its simulated monitor. Setup starts a fresh monitor behind
// \\.\DISPLAY1 from the script; Exchanges counts the DDC/CI calls the monitor saw so far.
class FakeMonitor {
 public:
  virtual ~FakeMonitor() = default;
  virtual void Setup(const MonitorScript& script) = 0;
  virtual void Fail(const std::string& op, int count) = 0;
  virtual void Answering(bool answering) = 0;
  virtual void Attached(bool attached) = 0;
  virtual int Exchanges() = 0;
};

inline std::vector<Json> LoadCases(const std::string& path) {
  std::ifstream in(path);
  if (!in) return {};
  Json doc = Json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.contains("cases")) return {};
  return doc["cases"].get<std::vector<Json>>();
}

inline int Code(const Json& v) {
  return v.is_string() ? static_cast<int>(std::stoul(v.get<std::string>(), nullptr, 16))
                       : v.get<int>();
}

inline MonitorScript ReadScript(const Json& monitor) {
  MonitorScript s;
  if (!monitor.is_object()) return s;
  s.physical = monitor.value("physical", 1);
  for (const Json& r : monitor.value("registers", Json::array()))
    s.registers.push_back(
        {Code(r["code"]), r.value("minimum", 0u), r.value("current", 0u), r.value("maximum", 0u)});
  for (const Json& p : monitor.value("pages", Json::array()))
    s.pages.push_back({Code(p["selector"]), p["item"].get<int>(), p.value("current", 0u),
                       p.value("maximum", 0u)});
  for (const Json& c : monitor.value("serial", Json::array()))
    s.serial.push_back({c[0].get<uint32_t>(), c[1].get<uint32_t>()});
  if (monitor.contains("capabilities") && monitor["capabilities"].is_string()) {
    s.has_capabilities = true;
    s.capabilities = monitor["capabilities"].get<std::string>();
  }
  if (monitor.contains("latency")) {
    s.get_latency_ms = monitor["latency"].value("get", 0u);
    s.set_latency_ms = monitor["latency"].value("set", 0u);
  }
  return s;
}

inline std::basic_string<dimora_char16> Wide(const std::string& text) {
  return std::basic_string<dimora_char16>(text.begin(), text.end());
}

inline std::string Narrow(const dimora_char16* text) {
  std::string out;
  for (; *text != 0; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

inline const char* StatusName(int32_t status) {
  static const char* const kNames[] = {"ok",          "argument",  "no-monitor", "range",
                                       "not-offered", "no-answer", "gone",       "access",
                                       "buffer",      "dxva2"};
  return status >= 0 && status < 10 ? kNames[status] : "unknown";
}

// Runs one case; returns one line per expectation that did not hold (empty: the case passed).
inline std::vector<std::string> RunCase(const Json& c, const SessionApi& api, FakeMonitor& fake) {
  std::vector<std::string> faults;
  const std::string name = c.value("name", "?");
  fake.Setup(ReadScript(c.value("monitor", Json::object())));
  const auto display = Wide("\\\\.\\DISPLAY1");
  DimoraSession session = nullptr;
  if (int32_t status = api.open(display.c_str(), 0, &session); status != DIMORA_OK) {
    faults.push_back(name + ": open gave " + StatusName(status));
    return faults;
  }
  int index = 0;
  for (const Json& step : c["steps"]) {
    ++index;
    const std::string what = step.value("do", "");
    const Json expect = step.value("expect", Json::object());
    std::ostringstream where;
    where << name << ", step " << index << " (" << what << ")";
    const int before = fake.Exchanges();
    int32_t status = DIMORA_OK;
    DimoraReading reading{};
    bool has_reading = false, has_offered = false;
    dimora_bool offered = false;
    std::string text;
    int32_t length = -1;
    if (what == "fail") {
      fake.Fail(step["op"].get<std::string>(), step.value("count", 1));
      continue;
    } else if (what == "answering") {
      fake.Answering(step.value("answering", true));
      continue;
    } else if (what == "gone" || what == "back") {
      fake.Attached(what == "back");
      continue;
    } else if (what == "get" || what == "set" || what == "offered") {
      const auto setting = Wide(step["setting"].get<std::string>());
      if (what == "get") {
        status = api.get(session, setting.c_str(), &reading);
        has_reading = true;
      } else if (what == "set") {
        status = api.set(session, setting.c_str(), step["value"].get<uint32_t>());
      } else {
        status = api.offered(session, setting.c_str(), &offered);
        has_offered = true;
      }
    } else if (what == "get-vcp") {
      status = api.get_vcp(session, static_cast<uint32_t>(Code(step["code"])), &reading);
      has_reading = true;
    } else if (what == "set-vcp") {
      status = api.set_vcp(session, static_cast<uint32_t>(Code(step["code"])),
                           step["value"].get<uint32_t>());
    } else if (what == "capabilities" || what == "serial") {
      const int32_t capacity = step.value("capacity", 512);
      std::vector<dimora_char16> buffer(static_cast<size_t>(capacity) + 1, 0);
      status = (what == "serial" ? api.serial : api.capabilities)(session, buffer.data(), capacity,
                                                                  &length);
      text = Narrow(buffer.data());
    } else if (what == "close") {
      status = api.close(session);
    } else if (what == "open") {
      (void)api.close(session);
      session = nullptr;
      status = api.open(display.c_str(), step.value("physical", 0), &session);
    } else {
      faults.push_back(where.str() + ": unknown step");
      continue;
    }
    const int exchanges = fake.Exchanges() - before;
    if (expect.contains("status") && expect["status"].get<std::string>() != StatusName(status))
      faults.push_back(where.str() + ": status " + StatusName(status) + ", expected " +
                       expect["status"].get<std::string>());
    if (expect.contains("exchanges") && expect["exchanges"].get<int>() != exchanges)
      faults.push_back(where.str() + ": " + std::to_string(exchanges) + " exchanges, expected " +
                       std::to_string(expect["exchanges"].get<int>()));
    if (has_reading && expect.contains("reading")) {
      const auto want = expect["reading"].get<std::vector<uint32_t>>();
      const std::vector<uint32_t> got{reading.minimum, reading.current, reading.maximum};
      if (want != got)
        faults.push_back(where.str() + ": reading " + Json(got).dump() + ", expected " +
                         Json(want).dump());
    }
    if (has_offered && expect.contains("offered") &&
        expect["offered"].get<bool>() != static_cast<bool>(offered))
      faults.push_back(where.str() + ": offered " + (offered ? "true" : "false"));
    if (expect.contains("text") && expect["text"].get<std::string>() != text)
      faults.push_back(where.str() + ": text \"" + text + "\"");
    if (expect.contains("length") && expect["length"].get<int32_t>() != length)
      faults.push_back(where.str() + ": length " + std::to_string(length));
  }
  (void)api.close(session);
  return faults;
}

}  // namespace session_cases
