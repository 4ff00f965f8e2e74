// The Wine host's check framework: one printed line per check ("PASS name", "FAIL name: detail",
// "SKIP name: why"), a tally for the closing line, and the registry of check groups that the
// command line selects.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>  // __MINGW_PRINTF_FORMAT: the printf flavour of the C runtime in use
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.h"

namespace wine_host {

struct Options {
  std::string group;
  std::string setup;     // display setup that the driver brought up ("xvfb1", "dummy2", ...)
  std::string desktop;   // "WxH" when running inside a Wine virtual desktop, else empty
  std::wstring dll_dir;  // folder holding Zonara_API.dll and Dimora_API.dll
  std::wstring exe_dir;  // folder of wine_host.exe (a planted dxva2.dll lies there)
};

using GroupFunction = void (*)(const Options&);

// Registers a check group under a name; define one static instance per group:
//   static const GroupRegistration kGroup("registration", "what it checks", RunRegistration);
struct GroupRegistration {
  GroupRegistration(const char* name, const char* summary, GroupFunction run);
};

struct Group {
  const char* name;
  const char* summary;
  GroupFunction run;
};
const std::vector<Group>& Groups();

// Records one check and prints its line; returns ok so callers can stop a scenario early.
bool Check(bool ok, const std::string& name, const std::string& failure_detail = {});
// Equality check that prints both values on failure.
bool CheckEq(long long actual, long long expected, const std::string& name);
void Skip(const std::string& name, const std::string& why);
// Free-form note (not a check), e.g. timing or what the platform reported.
void Note(const std::string& text);

int Passed();
int Failed();
// The name of the check recorded last, for the crash report.
const std::string& LastCheck();

std::string Format(const char* format, ...) __attribute__((format(__MINGW_PRINTF_FORMAT, 1, 2)));
using wintools::Narrow;               // UTF-8, for printing
std::string ToString(const RECT& r);  // "(left,top,right,bottom)"
// A crash in a check program: prints a FAIL line and the tally, ends the process with 3.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info);
bool SameRect(const RECT& a, const RECT& b);

}  // namespace wine_host
