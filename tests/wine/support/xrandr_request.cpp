// One xrandr call through run_wine.sh (see xrandr_request.h): the arguments one per line in
// "request", placed by a rename so that it is never read half written; "reply" then holds
// xrandr's exit code.
#include "support/xrandr_request.h"

#include <cstdlib>

#include "common/owners.h"
#include "common/paths.h"
#include "common/utf8.h"

namespace wintools {
namespace {

constexpr DWORD kPollMs = 20;

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

}  // namespace

bool RequestXrandr(const std::vector<std::wstring>& args, DWORD timeout_ms, std::string* failure) {
  const auto fail = [&](std::string why) {
    *failure = std::move(why);
    return false;
  };
  wchar_t dir[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"WINE_E2E_XRANDR", dir, MAX_PATH) == 0 || dir[0] == L'\0')
    return fail("WINE_E2E_XRANDR is not set (an Xorg setup of run_wine.sh)");
  const std::wstring request = JoinPath(dir, L"request");
  const std::wstring staging = JoinPath(dir, L"request.tmp");
  const std::wstring reply = JoinPath(dir, L"reply");
  DeleteFileW(reply.c_str());
  std::string text;
  for (const std::wstring& a : args) text.append(Narrow(a)).append("\n");
  {
    const UniqueKernelHandle file(CreateFileW(staging.c_str(), GENERIC_WRITE, 0, nullptr,
                                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return fail("cannot write the request: error " + std::to_string(GetLastError()));
    DWORD written = 0;
    WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  if (!MoveFileExW(staging.c_str(), request.c_str(), MOVEFILE_REPLACE_EXISTING))
    return fail("cannot place the request: error " + std::to_string(GetLastError()));
  const DWORD start = GetTickCount();
  while (!FileExists(reply)) {
    if (GetTickCount() - start >= timeout_ms) return fail("no reply from run_wine.sh");
    Pump();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
  }
  char code[16] = {};
  DWORD got = 0;
  {
    const UniqueKernelHandle file(CreateFileW(reply.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
    if (file) ReadFile(file.get(), code, sizeof code - 1, &got, nullptr);
  }
  DeleteFileW(reply.c_str());
  if (got == 0 || std::atoi(code) != 0) return fail(std::string("exit code ") + code);
  return true;
}

}  // namespace wintools
