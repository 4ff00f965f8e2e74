// The display topology query, exported by both libraries as GetCurrentDisplayConfig.
#include "display_config.h"

#include <cstdint>
#include <limits>

#include "platform.h"

namespace shared {
namespace {

// Zeroed heap array of `count` records, or null (also when the byte count would overflow).
template <typename T>
T* AllocateRecords(uint32_t count) {
  if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) return nullptr;
  return static_cast<T*>(plat::HeapAlloc(static_cast<std::size_t>(count) * sizeof(T)));
}

}  // namespace

bool IsCloneTopology() {
  uint32_t path_count = 0;
  uint32_t mode_count = 0;
  uint32_t topology = plat::kTopologyInternal;
  // A failed size query leaves both counts at 0; the query below then fails on its own.
  plat::GetDisplayConfigBufferSizes(plat::kQdcDatabaseCurrent, &path_count, &mode_count);

  auto* paths = AllocateRecords<plat::DisplayConfigPathInfo>(path_count);
  auto* modes = AllocateRecords<plat::DisplayConfigModeInfo>(mode_count);
  int32_t result = -1;
  if (paths != nullptr && modes != nullptr) {
    result = plat::QueryDisplayConfig(plat::kQdcDatabaseCurrent, &path_count, paths, &mode_count,
                                      modes, &topology);
  }
  if (paths != nullptr) plat::HeapFree(paths);
  if (modes != nullptr) plat::HeapFree(modes);
  return result == plat::kErrorSuccess && topology == plat::kTopologyClone;
}

}  // namespace shared

extern "C" bool
#if defined(_WIN32)
    __cdecl
#endif
    GetCurrentDisplayConfig() noexcept {
  return shared::IsCloneTopology();
}
