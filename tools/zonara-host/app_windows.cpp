// Windows of other programs (see app_windows.h).
#include "app_windows.h"

#include <iterator>

#include "common/owners.h"

namespace zonara_host {

bool OwnWindow(HWND window) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  return process_id == GetCurrentProcessId();
}

bool AppWindow(HWND window) {
  if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER) != nullptr) return false;
  if (GetAncestor(window, GA_ROOT) != window) return false;
  if (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return false;
  return !OwnWindow(window);
}

std::wstring ExecutableOf(HWND window) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  if (process_id == 0) return {};
  const wintools::UniqueKernelHandle process(
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  if (!process) return {};
  wchar_t path[32768];
  DWORD size = static_cast<DWORD>(std::size(path));
  const bool ok = QueryFullProcessImageNameW(process.get(), 0, path, &size) != 0;
  return ok ? std::wstring(path, size) : std::wstring();
}

}  // namespace zonara_host
