// The fake dxva2.dll as the host sees it: every Monitor Configuration function and every control
// export (fake_ddc.h), resolved from the loaded module. Groups that check Dimora_API use it to set
// up the simulated monitor and to read the call log.
#pragma once

#include "fake_ddc.h"
#include "library.h"
#include "monitor_config_api.h"

namespace wine_host {

// clang-format off
#define WINE_HOST_FAKE_DXVA2_FUNCTIONS(X) \
  X(GetNumberOfPhysicalMonitorsFromHMONITOR) \
  X(GetPhysicalMonitorsFromHMONITOR) \
  X(DestroyPhysicalMonitors) \
  X(DestroyPhysicalMonitor) \
  X(GetMonitorBrightness) \
  X(SetMonitorBrightness) \
  X(GetMonitorContrast) \
  X(SetMonitorContrast) \
  X(GetMonitorRedGreenOrBlueGain) \
  X(SetMonitorRedGreenOrBlueGain) \
  X(SetVCPFeature) \
  X(GetVCPFeatureAndVCPFeatureReply) \
  X(GetCapabilitiesStringLength) \
  X(CapabilitiesRequestAndCapabilitiesReply) \
  X(FakeDdc_Reset) \
  X(FakeDdc_SetPhysicalCount) \
  X(FakeDdc_SetCapabilities) \
  X(FakeDdc_SetRegister) \
  X(FakeDdc_GetRegister) \
  X(FakeDdc_SetMinimum) \
  X(FakeDdc_SetPageItem) \
  X(FakeDdc_GetPageItem) \
  X(FakeDdc_SetSerialChunk) \
  X(FakeDdc_FailNext) \
  X(FakeDdc_FailNextCode) \
  X(FakeDdc_SetLatency) \
  X(FakeDdc_LogCount) \
  X(FakeDdc_LogEntry) \
  X(FakeDdc_ClearLog) \
  X(FakeDdc_NowMs) \
  X(FakeDdc_LiveHandleCount) \
  X(FakeDdc_DestroyedCount) \
  X(FakeDdc_BadHandleCount) \
  X(FakeDdc_SetAnswering) \
  X(FakeDdc_SetLies)
// clang-format on

struct FakeDxva2 {
#define WINE_HOST_DECLARE(name) decltype(&::name) name = nullptr;
  WINE_HOST_FAKE_DXVA2_FUNCTIONS(WINE_HOST_DECLARE)
#undef WINE_HOST_DECLARE

  // Resolves every function from the loaded fake; one FAIL line per missing name.
  bool Resolve(const Library& dll) {
    bool ok = true;
#define WINE_HOST_RESOLVE(name) ok = dll.Resolve(name, #name) && ok;
    WINE_HOST_FAKE_DXVA2_FUNCTIONS(WINE_HOST_RESOLVE)
#undef WINE_HOST_RESOLVE
    return ok;
  }
};

}  // namespace wine_host
