// Application window placement: the main window of a process, named by executable file name or
// by process id, is maximized and then put into one of four fixed 960 x 540 quadrants of the
// 1920 x 1080 area at the virtual-screen origin, whatever the monitors and layouts are.
#include <cstddef>
#include <cstdint>

#include "handles.h"
#include "platform.h"
#include "text.h"
#include "zonara_api.h"

namespace {

// szExeFile holds 259 units and the terminator: a longer name can match no entry.
constexpr std::size_t kExeFileUnits = 260;

struct Quadrant {
  int32_t x, y, width, height;
};
constexpr Quadrant kQuadrants[] = {
    {0, 0, 960, 540},
    {960, 0, 960, 540},
    {0, 540, 960, 540},
    {960, 540, 960, 540},
};
constexpr int32_t kFirstQuadrant = 1;
constexpr int32_t kLastQuadrant = 4;

// The first process in snapshot order whose executable file name equals `name` exactly (same
// length, unit by unit, letter case significant); 0 when none does or the snapshot fails.
uint32_t ProcessIdByName(const char16_t* name) {
  if (name == nullptr) return 0;
  const std::size_t length = BoundedLength(name, kExeFileUnits);
  if (length >= kExeFileUnits) return 0;

  UniqueKernelHandle snapshot(plat::CreateToolhelp32Snapshot(plat::kTh32csSnapProcess, 0));
  if (!snapshot) return 0;
  plat::ProcessEntry entry{};
  entry.size = sizeof(entry);
  for (bool more = plat::Process32FirstW(snapshot.get(), &entry); more;
       more = plat::Process32NextW(snapshot.get(), &entry)) {
    const std::size_t entry_length = BoundedLength(entry.exe_file, kExeFileUnits);
    if (entry_length != length) continue;
    bool equal = true;
    for (std::size_t i = 0; i < length && equal; ++i) equal = entry.exe_file[i] == name[i];
    if (equal) return entry.process_id;
  }
  return 0;
}

struct WindowSearch {
  uint32_t process_id;
  plat::Window found;
};

// Stops the enumeration at the first window of the process that has no owner and is visible.
int32_t PLAT_CALLBACK TakeMainWindow(plat::Window window, intptr_t data) {
  auto* search = reinterpret_cast<WindowSearch*>(data);
  uint32_t process_id = 0;
  plat::GetWindowThreadProcessId(window, &process_id);
  if (process_id != search->process_id) return 1;
  if (plat::GetWindow(window, plat::kGwOwner) != nullptr) return 1;
  if (!plat::IsWindowVisible(window)) return 1;
  search->found = window;
  return 0;
}

int32_t PlaceMainWindow(uint32_t process_id, int32_t quadrant) {
  const bool moves = quadrant >= kFirstQuadrant && quadrant <= kLastQuadrant;
  WindowSearch search{process_id, nullptr};
  plat::EnumWindows(TakeMainWindow, reinterpret_cast<intptr_t>(&search));
  if (search.found == nullptr) return moves ? 0 : quadrant;

  plat::ShowWindow(search.found, plat::kSwShowMaximized);
  if (!moves) return quadrant;
  const Quadrant& q = kQuadrants[quadrant - kFirstQuadrant];
  return plat::SetWindowPos(search.found, nullptr, q.x, q.y, q.width, q.height,
                            plat::kSwpShowWindow)
             ? 1
             : 0;
}

}  // namespace

extern "C" {

int32_t ZONARA_CALL vemo_zonara_set_app_location(const zonara_char16* exe_file_name,
                                                 int32_t quadrant) noexcept {
  return PlaceMainWindow(ProcessIdByName(AsText(exe_file_name)), quadrant);
}

int32_t ZONARA_CALL vemo_set_applocation_by_pid(uint32_t process_id, int32_t /*ignored*/,
                                                int32_t quadrant) noexcept {
  return PlaceMainWindow(process_id, quadrant);
}

}  // extern "C"
