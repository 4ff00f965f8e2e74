// The host's log file and notes (see log.h).
#include "log.h"

#include <cstdio>
#include <iterator>

#include "common/utf8.h"
#include "host_state.h"
#include "status_window.h"

namespace zonara_host {

bool OpenLog(const std::wstring& path) {
  g_host.log.reset(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  return g_host.log.valid();
}

void CloseLog() { g_host.log.reset(); }

std::wstring Timestamp(const SYSTEMTIME& t) {
  wchar_t text[32];
  std::swprintf(text, std::size(text), L"%04u-%02u-%02u %02u:%02u:%02u.%03u", t.wYear, t.wMonth,
                t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
  return text;
}

void AppendLog(const std::wstring& line) {
  if (!g_host.log) return;
  const std::string utf8 = wintools::Narrow(line + L"\r\n");
  // Unbuffered: a script that reads the log while the host runs sees each line at once.
  DWORD written = 0;
  WriteFile(g_host.log.get(), utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

void Note(const std::wstring& text) {
  AppendLog(L"# " + text);
  ListNote(text);
}

}  // namespace zonara_host
