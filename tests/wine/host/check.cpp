// Check bookkeeping and printing for the Wine host.
#include "check.h"

#include <cstdarg>
#include <cstdio>

namespace wine_host {
namespace {

int g_passed = 0;
int g_failed = 0;
std::string g_last_check = "(none yet)";

std::vector<Group>& MutableGroups() {
  static std::vector<Group> groups;
  return groups;
}

}  // namespace

GroupRegistration::GroupRegistration(const char* name, const char* summary, GroupFunction run) {
  MutableGroups().push_back(Group{name, summary, run});
}

const std::vector<Group>& Groups() { return MutableGroups(); }

bool Check(bool ok, const std::string& name, const std::string& failure_detail) {
  g_last_check = name;
  if (ok) {
    ++g_passed;
    std::printf("PASS %s\n", name.c_str());
  } else {
    ++g_failed;
    std::printf("FAIL %s%s%s\n", name.c_str(), failure_detail.empty() ? "" : ": ",
                failure_detail.c_str());
  }
  std::fflush(stdout);
  return ok;
}

bool CheckEq(long long actual, long long expected, const std::string& name) {
  return Check(actual == expected, name, Format("got %lld, expected %lld", actual, expected));
}

void Skip(const std::string& name, const std::string& why) {
  std::printf("SKIP %s: %s\n", name.c_str(), why.c_str());
  std::fflush(stdout);
}

void Note(const std::string& text) {
  std::printf("NOTE %s\n", text.c_str());
  std::fflush(stdout);
}

int Passed() { return g_passed; }
int Failed() { return g_failed; }
const std::string& LastCheck() { return g_last_check; }

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  return text;
}

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
  std::printf("FAIL crashed after check \"%s\": exception 0x%08lx at %p\n", LastCheck().c_str(),
              info->ExceptionRecord->ExceptionCode, info->ExceptionRecord->ExceptionAddress);
  std::printf("%d passed, %d failed\n", Passed(), Failed() + 1);
  std::fflush(stdout);
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

std::string ToString(const RECT& r) {
  return Format("(%ld,%ld,%ld,%ld)", r.left, r.top, r.right, r.bottom);
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace wine_host
