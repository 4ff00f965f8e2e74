// A freshly loaded Dimora_API.dll with the fake dxva2 beside the host: the exports that the
// capability, vendor and watcher groups call, resolved by name, and the fake's call log.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "check.h"
#include "fake_dxva2_api.h"
#include "library.h"

namespace wine_host {

using DimoraCallback = int32_t(__cdecl*)(const wchar_t* text);

#define WINE_HOST_DIMORA_EXPORTS(X)                                        \
  X(init_MCCS, bool(__cdecl*)(int32_t, const wchar_t*, int32_t, int32_t))  \
  X(FreePhysicalMonitor, void(__cdecl*)())                                 \
  X(Monitor_Get_VCP_Support_List, bool(__cdecl*)())                        \
  X(Monitor_Decode_VCP_String, bool(__cdecl*)(bool*, bool*))               \
  X(Monitor_GET_KeyLock, bool(__cdecl*)(uint32_t*, uint32_t*))             \
  X(Monitor_GET_PowerKey, bool(__cdecl*)(uint32_t*, uint32_t*))            \
  X(vemo_query_monitor_model_name, bool(__cdecl*)())                       \
  X(init_AppSync, void(__cdecl*)())                                        \
  X(vemo_set_app_string, bool(__cdecl*)(const wchar_t*, int32_t, int32_t)) \
  X(SetCallback, intptr_t(__cdecl*)(DimoraCallback))                       \
  X(SetAppNameCallback, int32_t(__cdecl*)())                               \
  X(vemo_init_windows_evenet_hook, bool(__cdecl*)(int32_t))                \
  X(vemo_unhook_windows_event, int32_t(__cdecl*)())

struct DimoraExports {
#define WINE_HOST_DIMORA_DECLARE(name, type) std::type_identity_t<type> name = nullptr;
  WINE_HOST_DIMORA_EXPORTS(WINE_HOST_DIMORA_DECLARE)
#undef WINE_HOST_DIMORA_DECLARE

  bool Resolve(const Library& dll) {
    bool ok = true;
#define WINE_HOST_DIMORA_RESOLVE(name, type) ok = dll.Resolve(name, #name) && ok;
    WINE_HOST_DIMORA_EXPORTS(WINE_HOST_DIMORA_RESOLVE)
#undef WINE_HOST_DIMORA_RESOLVE
    return ok;
  }
};

// The fake dxva2 loaded from the system directory (where Dimora_API.dll takes it from), with its
// functions resolved; false (with a FAIL line) when it cannot be had.
inline bool LoadFakeDxva2(Library& dxva2, FakeDxva2& fake) {
  return dxva2.LoadFromSystem(L"dxva2.dll") && fake.Resolve(dxva2);
}

// The fake's log entries of one operation ("SetVCPFeature"), oldest first.
inline std::vector<FakeDdcCall> FakeCalls(const FakeDxva2& fake, const char* op) {
  std::vector<FakeDdcCall> calls;
  const int count = fake.FakeDdc_LogCount();
  for (int i = 0; i < count; ++i) {
    FakeDdcCall call{};
    if (fake.FakeDdc_LogEntry(i, &call) && std::string(call.op) == op) calls.push_back(call);
  }
  return calls;
}

// The values written to one VCP code, oldest first.
inline std::vector<uint32_t> FakeWrites(const FakeDxva2& fake, uint32_t code) {
  std::vector<uint32_t> values;
  for (const FakeDdcCall& call : FakeCalls(fake, "SetVCPFeature"))
    if (call.code == code) values.push_back(call.value);
  return values;
}

inline std::string Describe(const std::vector<uint32_t>& values) {
  std::string out = "{";
  for (size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + std::to_string(values[i]);
  return out + "}";
}

constexpr wchar_t kFirstDisplay[] = L"\\\\.\\DISPLAY1";

}  // namespace wine_host
