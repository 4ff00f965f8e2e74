// The app-zone history file and what goes into it (see history.h).
#include "history.h"

#include <cstdint>
#include <string>

#include "app_windows.h"
#include "common/files.h"
#include "common/utf8.h"
#include "host_state.h"
#include "log.h"
#include "new_windows.h"
#include "zonara_api.h"

namespace zonara_host {
namespace {

std::wstring DefaultHistoryPath() {
  wchar_t base[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", base, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return std::wstring(base, length) + L"\\zonara-host\\history.json";
}

// Reads the history file. A missing file is an empty history; a broken one is reported and
// ignored (the next save replaces it).
void LoadHistory() {
  const std::wstring& path = g_host.history_path;
  std::string text;
  uint64_t size = 0;
  wintools::FileError failure;
  if (!wintools::ReadFileLimited(path, kHistoryFileLimit, &text, &size, &failure)) {
    if (failure.step != wintools::FileError::Step::kOpen) {
      Note(L"history " + path + L" cannot be read: it is ignored");
    } else if (failure.code == ERROR_FILE_NOT_FOUND || failure.code == ERROR_PATH_NOT_FOUND) {
      Note(L"history " + path + L": none yet");
    } else {
      Note(L"history " + path + L" cannot be read (error " + std::to_wstring(failure.code) +
           L"): it is ignored");
    }
    return;
  }
  if (size > kHistoryFileLimit) text.assign(kHistoryFileLimit + 1, ' ');  // refused by its size
  std::string why;
  if (!g_host.history.Load(text, &why)) {
    Note(L"history " + path + L" is broken (" + wintools::Widen(why) +
         L"): it is ignored and replaced at the next save");
  } else {
    Note(L"history " + path + L": " + std::to_wstring(g_host.history.entries().size()) +
         L" applications");
  }
}

// The whole history is written beside the file and renamed over it, so that the file is always
// either the old history or the new one, never half of one.
void SaveHistory() {
  const std::wstring& path = g_host.history_path;
  const size_t folder_end = path.find_last_of(L"\\/");
  if (folder_end != std::wstring::npos)
    CreateDirectoryW(path.substr(0, folder_end).c_str(), nullptr);
  wintools::FileError failure;
  if (!wintools::WriteFileAtomically(path, g_host.history.Serialize(), &failure)) {
    Note(L"history " + path + L" could not be saved (error " + std::to_wstring(failure.code) +
         L")");
  }
}

}  // namespace

void StartHistory() {
  if (g_host.options.no_history) return;
  g_host.history_path =
      g_host.options.history_path.empty() ? DefaultHistoryPath() : g_host.options.history_path;
  if (g_host.history_path.empty()) {
    Note(L"history: no place for it (LOCALAPPDATA is not set); give --history FILE");
    return;
  }
  g_host.history_on = true;
  LoadHistory();
  StartWatchingNewWindows();
}

void StopHistory() {
  if (!g_host.history_on) return;
  g_host.history_on = false;
  StopWatchingNewWindows();
}

void Remember(HWND window, int slot, int zone) {
  if (!g_host.history_on || OwnWindow(window)) return;
  const std::wstring exe = ExecutableOf(window);
  if (exe.empty()) return;
  g_host.history.Remember(wintools::Narrow(exe), slot, zone);
  SaveHistory();
  Note(L"history: " + exe + L" -> slot " + std::to_wstring(slot) + L", zone " +
       std::to_wstring(zone));
}

void RecordLastDrop() {
  void* window = nullptr;
  int32_t slot = 0, zone = 0;
  if (!Zonara_GetLastDrop(&window, &slot, &zone)) return;  // the drop placed nothing
  Note(L"dropped into slot " + std::to_wstring(slot) + L", zone " + std::to_wstring(zone));
  Remember(static_cast<HWND>(window), slot, zone);
}

}  // namespace zonara_host
