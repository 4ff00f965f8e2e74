// The host's registration of the displays (see display_tracking.h).
#include "display_tracking.h"

#include <string>
#include <vector>

#include "common/files.h"
#include "common/utf8.h"
#include "display_slots.h"
#include "host_state.h"
#include "log.h"
#include "overlay.h"
#include "zonara_api.h"

namespace zonara_host {
namespace {

constexpr UINT kCheckMs = 1000;   // the check for display changes that came without a message
constexpr UINT kSettleMs = 1000;  // displays unchanged this long have settled
constexpr wchar_t kSlotsFile[] = L"displays.json";
constexpr int kIdUnits = 128;

struct Attached {
  std::wstring name;
  RECT work;
  std::wstring id;
};

BOOL CALLBACK CollectDisplay(HMONITOR monitor, HDC, LPRECT, LPARAM context) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info))
    reinterpret_cast<std::vector<Attached>*>(context)->push_back({info.szDevice, info.rcWork, {}});
  return TRUE;
}

// The displays attached now, each with its id. Right after a change the platform may not name a
// display for a moment; one that had the same device name at the last registration keeps the id
// it had then, so that the flicker moves nothing between slots.
std::vector<Attached> AttachedDisplays() {
  std::vector<Attached> attached;
  EnumDisplayMonitors(nullptr, nullptr, CollectDisplay, reinterpret_cast<LPARAM>(&attached));
  for (Attached& a : attached) {
    wchar_t id[kIdUnits] = {};
    const int32_t length = Zonara_GetDisplayId(a.name.c_str(), id, kIdUnits);
    if (length > 0) {
      a.id.assign(id, static_cast<size_t>(length));
      continue;
    }
    for (const Display& d : g_host.displays)
      if (d.name == a.name) a.id = d.id;
  }
  return attached;
}

std::wstring Signature(const std::vector<Attached>& attached) {
  std::wstring text;
  for (const Attached& a : attached) {
    text += a.name + L"|" + a.id + L"|" + std::to_wstring(a.work.left) + L"," +
            std::to_wstring(a.work.top) + L"," + std::to_wstring(a.work.right) + L"," +
            std::to_wstring(a.work.bottom) + L";";
  }
  return text;
}

std::wstring SlotsPath() {
  if (g_host.options.no_history) return {};
  std::wstring history = g_host.options.history_path;
  if (history.empty()) {
    wchar_t base[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", base, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    return std::wstring(base, length) + L"\\zonara-host\\" + kSlotsFile;
  }
  const size_t folder_end = history.find_last_of(L"\\/");
  return (folder_end == std::wstring::npos ? std::wstring() : history.substr(0, folder_end + 1)) +
         kSlotsFile;
}

void LoadSlots() {
  g_host.slots_path = SlotsPath();
  if (g_host.slots_path.empty()) return;
  std::string text;
  uint64_t size = 0;
  wintools::FileError failure;
  if (!wintools::ReadFileLimited(g_host.slots_path, kDisplaySlotsFileLimit, &text, &size,
                                 &failure)) {
    if (failure.step != wintools::FileError::Step::kOpen ||
        (failure.code != ERROR_FILE_NOT_FOUND && failure.code != ERROR_PATH_NOT_FOUND))
      Note(L"display slots " + g_host.slots_path + L" cannot be read: they start anew");
    return;
  }
  if (size > kDisplaySlotsFileLimit) text.assign(kDisplaySlotsFileLimit + 1, ' ');
  std::string why;
  if (!g_host.display_slots.Load(text, &why)) {
    Note(L"display slots " + g_host.slots_path + L" are broken (" + wintools::Widen(why) +
         L"): they start anew");
    return;
  }
  Note(L"display slots " + g_host.slots_path + L": " +
       std::to_wstring(g_host.display_slots.known().size()) + L" monitors known");
}

void SaveSlots() {
  if (g_host.slots_path.empty()) return;
  const size_t folder_end = g_host.slots_path.find_last_of(L"\\/");
  if (folder_end != std::wstring::npos)
    CreateDirectoryW(g_host.slots_path.substr(0, folder_end).c_str(), nullptr);
  wintools::FileError failure;
  if (!wintools::WriteFileAtomically(g_host.slots_path, g_host.display_slots.Serialize(),
                                     &failure)) {
    Note(L"display slots " + g_host.slots_path + L" could not be saved (error " +
         std::to_wstring(failure.code) + L")");
  }
}

void Register(const std::vector<Attached>& attached) {
  std::vector<std::string> ids;
  for (const Attached& a : attached) ids.push_back(wintools::Narrow(a.id));
  std::vector<int> slots;
  if (g_host.display_slots.Assign(ids, &slots)) SaveSlots();
  g_host.displays.clear();
  for (size_t i = 0; i < attached.size(); ++i) {
    const int slot = slots[i];
    if (slot < 0) {
      Note(L"no slot left for " + attached[i].name);
      continue;
    }
    if (g_host.displays.size() <= static_cast<size_t>(slot)) g_host.displays.resize(slot + 1);
    g_host.displays[slot] = Display{attached[i].name, attached[i].work, attached[i].id};
    init_Zonara(slot, attached[i].name.c_str());
  }
  g_host.display_signature = Signature(attached);
  SyncOverlays();
}

}  // namespace

void StartDisplayTracking() {
  LoadSlots();
  SetTimer(g_host.status, kDisplayCheckTimer, kCheckMs, nullptr);
}

void RegisterDisplays() { Register(AttachedDisplays()); }

void DisplaysChanged(const std::wstring& note) {
  RegisterDisplays();
  Note(note);
  for (size_t slot = 0; slot < g_host.displays.size(); ++slot) {
    if (g_host.displays[slot].name.empty()) continue;
    Note(L"slot " + std::to_wstring(slot) + L": " + g_host.displays[slot].name + L", id " +
         (g_host.displays[slot].id.empty() ? L"(none yet)" : g_host.displays[slot].id));
  }
  // Restarted by every change: one restore once they have settled.
  SetTimer(g_host.status, kDisplaySettleTimer, kSettleMs, nullptr);
}

void OnDisplayTimer(UINT_PTR timer) {
  if (timer == kDisplayCheckTimer) {
    if (Signature(AttachedDisplays()) != g_host.display_signature)
      DisplaysChanged(L"displays changed (seen by the check): registered again");
  } else if (timer == kDisplaySettleTimer) {
    KillTimer(g_host.status, kDisplaySettleTimer);
    const std::vector<Attached> attached = AttachedDisplays();
    if (Signature(attached) != g_host.display_signature) {
      DisplaysChanged(L"displays changed while settling: registered again");
      return;
    }
    RestoreWindows(L"the displays settled");
  }
}

void RestoreWindows(const std::wstring& why) {
  const int32_t moved = Zonara_RestoreWindows();
  Note(L"restore after " + why + L": " + std::to_wstring(moved) +
       (moved == 1 ? L" window" : L" windows") + L" back in their zones");
}

RECT WorkArea(int slot) {
  return RECT{vemo_get_WorkingArea_Left(slot), vemo_get_WorkingArea_Top(slot),
              vemo_get_WorkingArea_Right(slot), vemo_get_WorkingArea_Bottom(slot)};
}

int SlotOfWindow(HWND window) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) return -1;
  for (size_t slot = 0; slot < g_host.displays.size(); ++slot) {
    if (!g_host.displays[slot].name.empty() && g_host.displays[slot].name == info.szDevice)
      return static_cast<int>(slot);
  }
  return -1;
}

}  // namespace zonara_host
