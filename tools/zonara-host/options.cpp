// zonara-host's command line (see options.h).
#include "options.h"

#include <cerrno>
#include <climits>
#include <cwchar>

#include "zone_code.h"

namespace zonara_host {
namespace {

constexpr wchar_t kUsage[] =
    L"usage: zonara-host.exe [--template SLOT=ID]... [--shift1 SLOT=PX]... [--shift2 SLOT=PX]...\n"
    L"                       [--custom ROW=X,Y,W,H]... [--history FILE | --no-history]\n"
    L"                       [--log FILE] [--exit-after-ms N]\n"
    L"\n"
    L"Registers every display under slot 0, 1, ... in the order Windows lists them, enables\n"
    L"layouts and highlights the zone under the cursor while a window is dragged.\n"
    L"Win+Ctrl+Alt+Right / Left: the foreground window into the next / previous zone of its\n"
    L"display; Win+Ctrl+Alt+1..4: into that zone. A new window of an application goes into the\n"
    L"zone a window of it was last dropped or snapped into.\n"
    L"  --template SLOT=ID    template 0..13 for the slot; 14 uses the free rectangles\n"
    L"  --shift1 SLOT=PX      move the template's first split by PX pixels (after --template)\n"
    L"  --shift2 SLOT=PX      the same for the second split\n"
    L"  --custom ROW=X,Y,W,H  free rectangle ROW (0..3), virtual-screen pixels, shared by all "
    L"slots\n"
    L"  --history FILE        the app-zone history (default %LOCALAPPDATA%\\zonara-host\\"
    L"history.json)\n"
    L"  --no-history          keep no history and move no new windows\n"
    L"  --log FILE            append every message of the library, with a timestamp\n"
    L"  --exit-after-ms N     tear down and exit after N milliseconds (scripted runs)\n";

bool ParseInt(const std::wstring& text, long low, long high, int* out) {
  if (text.empty()) return false;
  wchar_t* end = nullptr;
  errno = 0;
  long value = std::wcstol(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != L'\0' || value < low || value > high)
    return false;
  *out = static_cast<int>(value);
  return true;
}

bool ParseSlotValue(const std::wstring& text, long low, long high, SlotValue* out) {
  const size_t eq = text.find(L'=');
  return eq != std::wstring::npos && ParseInt(text.substr(0, eq), 0, kSlotCount - 1, &out->slot) &&
         ParseInt(text.substr(eq + 1), low, high, &out->value);
}

bool ParseCustom(const std::wstring& text, CustomRow* out) {
  const size_t eq = text.find(L'=');
  if (eq == std::wstring::npos || !ParseInt(text.substr(0, eq), 0, kCustomRows - 1, &out->row)) {
    return false;
  }
  int* fields[] = {&out->x, &out->y, &out->width, &out->height};
  size_t start = eq + 1;
  for (int i = 0; i < 4; ++i) {
    const size_t comma = i < 3 ? text.find(L',', start) : text.size();
    if (comma == std::wstring::npos) return false;
    if (!ParseInt(text.substr(start, comma - start), INT32_MIN, INT32_MAX, fields[i])) return false;
    start = comma + 1;
  }
  return true;
}

}  // namespace

const wchar_t* UsageText() { return kUsage; }

std::wstring ParseOptions(int argc, const wchar_t* const* argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--help" || arg == L"-h") {
      options->help = true;
      continue;
    }
    if (arg == L"--no-history") {
      options->no_history = true;
      continue;
    }
    if (arg != L"--template" && arg != L"--shift1" && arg != L"--shift2" && arg != L"--custom" &&
        arg != L"--log" && arg != L"--history" && arg != L"--exit-after-ms") {
      return L"unknown option " + arg;
    }
    if (i + 1 >= argc) return L"option " + arg + L" needs a value";
    const std::wstring value = argv[++i];
    SlotValue sv{};
    CustomRow row{};
    int number = 0;
    if (arg == L"--template") {
      if (!ParseSlotValue(value, 0, kMaxTemplate, &sv))
        return L"--template takes SLOT=ID (SLOT 0..9, ID 0..14)";
      options->templates.push_back(sv);
    } else if (arg == L"--shift1" || arg == L"--shift2") {
      if (!ParseSlotValue(value, INT32_MIN, INT32_MAX, &sv))
        return arg + L" takes SLOT=PIXELS (SLOT 0..9)";
      (arg == L"--shift1" ? options->shifts_1 : options->shifts_2).push_back(sv);
    } else if (arg == L"--custom") {
      if (!ParseCustom(value, &row)) return L"--custom takes ROW=X,Y,WIDTH,HEIGHT with ROW 0..3";
      options->customs.push_back(row);
    } else if (arg == L"--log") {
      options->log_path = value;
    } else if (arg == L"--history") {
      options->history_path = value;
    } else {
      if (!ParseInt(value, 1, INT32_MAX, &number))
        return L"--exit-after-ms takes a positive number";
      options->exit_after_ms = static_cast<std::uint32_t>(number);
    }
  }
  if (options->no_history && !options->history_path.empty())
    return L"--history and --no-history exclude each other";
  return {};
}

}  // namespace zonara_host
