// Group "capabilities": capability discovery of Dimora_API through the fake monitor's capabilities
// string: the flags that gate the getters, the overdrive and refresh-rate outputs, the failure
// results and one length query and one request per call.
#include <windows.h>

#include <cstdint>
#include <string>

#include "check.h"
#include "dimora_session.h"
#include "library.h"

namespace wine_host {
namespace {

constexpr uint32_t kSelector1 = 0xE0;
constexpr char kItems00_02_05[] =
    "(prot(monitor)type(LCD)model(WINE)cmds(01 02 03 07 0C E3 F3)vcp(02 04 05 10 12 14(05 08 0B) "
    "16 18 1A 60(11 12 0F) 62 D6(01 04) E0(00 02 05) E1 E2(00 01 02))mccs_ver(2.2))";

struct FailureCase {
  const char* name;
  const char* capabilities;  // null: the length query fails
  const char* fail_op;       // the fake fails this operation once
  bool result;
};

const FailureCase kFailures[] = {
    {"the length query fails", nullptr, nullptr, false},
    {"the capabilities request fails", kItems00_02_05, "CapabilitiesRequestAndCapabilitiesReply",
     false},
    {"no vcp in the string", "(prot(monitor)type(LCD)E0(00 01 02 04 05))", nullptr, true},
    {"vcp but no E0( after it", "(prot(monitor)vcp(10 12 e0(00 01) E0 (04)))", nullptr, false},
    {"an empty E0 list", "(vcp(10 E0() E1))", nullptr, true},
};

void CheckDiscovery(DimoraExports& d, FakeDxva2& f) {
  f.FakeDdc_SetCapabilities(kItems00_02_05);
  f.FakeDdc_ClearLog();
  Check(d.Monitor_Get_VCP_Support_List(), "Monitor_Get_VCP_Support_List reads E0(00 02 05): 1");
  CheckEq(static_cast<long long>(FakeCalls(f, "GetCapabilitiesStringLength").size()), 1,
          "one length query per call");
  const auto requests = FakeCalls(f, "CapabilitiesRequestAndCapabilitiesReply");
  if (CheckEq(static_cast<long long>(requests.size()), 1, "one capabilities request per call")) {
    CheckEq(requests[0].code, sizeof(kItems00_02_05), "the request asks for the reported length");
  }

  // Power key (item 01) is not listed: its getter answers 0 without asking the monitor.
  f.FakeDdc_ClearLog();
  uint32_t current = 9, maximum = 9;
  const bool power_key = d.Monitor_GET_PowerKey(&current, &maximum);
  Check(!power_key && current == 0 && maximum == 0 && f.FakeDdc_LogCount() == 0,
        "Monitor_GET_PowerKey of an unlisted item: 0, outputs 0, nothing sent",
        Format("result %d, outputs %u %u, %d calls", power_key, current, maximum,
               f.FakeDdc_LogCount()));
  // Key lock (item 00) is listed: its getter selects item 0 on page 0xE0.
  f.FakeDdc_ClearLog();
  d.Monitor_GET_KeyLock(&current, &maximum);
  const auto selects = FakeWrites(f, kSelector1);
  Check(selects.size() == 1 && selects[0] == 0,
        "Monitor_GET_KeyLock of a listed item asks the monitor",
        "page selections " + Describe(selects));

  bool od = true, refresh_rate = false;
  Check(d.Monitor_Decode_VCP_String(&od, &refresh_rate) && !od && refresh_rate,
        "Monitor_Decode_VCP_String reads E0(00 02 05): 1, overdrive 0, refresh rate 1",
        Format("overdrive %d, refresh rate %d", od, refresh_rate));
}

void CheckFailures(DimoraExports& d, FakeDxva2& f) {
  for (const FailureCase& c : kFailures) {
    f.FakeDdc_SetCapabilities(c.capabilities);
    if (c.fail_op != nullptr) f.FakeDdc_FailNext(c.fail_op, 1);
    CheckEq(d.Monitor_Get_VCP_Support_List(), c.result,
            std::string("Monitor_Get_VCP_Support_List when ") + c.name);
    if (c.fail_op != nullptr) f.FakeDdc_FailNext(c.fail_op, 1);
    bool od = true, refresh_rate = true;
    const bool result = d.Monitor_Decode_VCP_String(&od, &refresh_rate);
    Check(result == c.result && !od && !refresh_rate,
          std::string("Monitor_Decode_VCP_String when ") + c.name +
              Format(": %d, outputs 0", c.result),
          Format("result %d, overdrive %d, refresh rate %d", result, od, refresh_rate));
  }
}

void CheckUnbound(DimoraExports& d, FakeDxva2& f) {
  d.FreePhysicalMonitor();
  f.FakeDdc_SetCapabilities(kItems00_02_05);
  f.FakeDdc_ClearLog();
  bool od = true, refresh_rate = true;
  const bool list = d.Monitor_Get_VCP_Support_List();
  const bool decode = d.Monitor_Decode_VCP_String(&od, &refresh_rate);
  Check(!list && !decode && !od && !refresh_rate && f.FakeDdc_LogCount() == 0,
        "without a bound monitor both exports answer 0 and send nothing",
        Format("results %d %d, outputs %d %d, %d calls", list, decode, od, refresh_rate,
               f.FakeDdc_LogCount()));
}

void RunCapabilities(const Options& options) {
  Library dxva2;
  FakeDxva2 f;
  if (!LoadFakeDxva2(dxva2, f)) return;
  f.FakeDdc_Reset();
  Library dimora;
  DimoraExports d;
  if (!dimora.Load(JoinPath(options.dll_dir, L"Dimora_API.dll")) || !d.Resolve(dimora)) return;
  if (!Check(d.init_MCCS(0, kFirstDisplay, 0, 0), "init_MCCS binds the fake monitor of DISPLAY1"))
    return;
  CheckDiscovery(d, f);
  CheckFailures(d, f);
  CheckUnbound(d, f);
}

const GroupRegistration kCapabilities("capabilities",
                                      "capability discovery through the fake monitor's string",
                                      RunCapabilities);

}  // namespace
}  // namespace wine_host
