// The library's module and heap: references that keep the module loaded, and the process heap.
#include <cstdlib>

#include "world.h"

namespace plat {

Module AddModuleReference(const void*) {
  Lock lock(W().mu);
  if (Record("AddModuleReference", {})) return nullptr;
  ++W().desktop.module_references;
  return reinterpret_cast<Module>(0x400000);
}

bool FreeLibrary(Module module) {
  Lock lock(W().mu);
  if (Record("FreeLibrary", {H(module)})) return false;
  if (module == nullptr || W().desktop.module_references == 0) return false;
  --W().desktop.module_references;
  return true;
}

void FreeLibraryAndExitThread(Module module, uint32_t exit_code) {
  Lock lock(W().mu);
  RecordUnfailing("FreeLibraryAndExitThread", {H(module), exit_code});
  if (module) --W().desktop.module_references;
}

void* HeapAlloc(std::size_t bytes) {
  {
    Lock lock(W().mu);
    if (Record("HeapAlloc", {static_cast<int64_t>(bytes)})) return nullptr;
  }
  // The simulated process heap holds no more than this in one block; a bigger request fails as an
  // exhausted heap would.
  constexpr std::size_t kLargestBlock = std::size_t{64} << 20;
  if (bytes > kLargestBlock) return nullptr;
  return std::calloc(bytes == 0 ? 1 : bytes, 1);
}

bool HeapFree(void* block) {
  {
    Lock lock(W().mu);
    RecordUnfailing("HeapFree", {});
  }
  std::free(block);
  return true;
}

}  // namespace plat
