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
    L"  --template SLOT=ID    template 0..13 for the slot; 14 uses the free rectangles. A slot\n"
    L"                        without --template has template 0, which has no zones\n"
    L"  --shift1 SLOT=PX      move the template's first split by PX pixels (after --template)\n"
    L"  --shift2 SLOT=PX      the same for the second split\n"
    L"  --custom ROW=X,Y,W,H  free rectangle ROW (0..3), virtual-screen pixels, shared by all "
    L"slots\n"
    L"  --history FILE        the app-zone history (default %LOCALAPPDATA%\\zonara-host\\"
    L"history.json)\n"
    L"  --no-history          keep no history and move no new windows\n"
    L"  --log FILE            append every message of the library, with a timestamp (a zone\n"
    L"                        code that comes twice in a row, once)\n"
    L"  --exit-after-ms N     tear down and exit after N milliseconds (scripted runs)\n";

// What a number of the command line is, for the messages.
struct Field {
  const wchar_t* name;  // "slot", "template", ...
  long long low, high;
};

std::wstring Range(const Field& f) {
  return std::to_wstring(f.low) + L".." + std::to_wstring(f.high);
}

// Reads a decimal number into *out; returns the error, empty when it is one of the field's.
std::wstring ReadNumber(const std::wstring& text, const Field& field, int* out) {
  wchar_t* end = nullptr;
  errno = 0;
  const long long value = text.empty() ? 0 : std::wcstoll(text.c_str(), &end, 10);
  if (text.empty() || end == text.c_str() || *end != L'\0')
    return L"the " + std::wstring(field.name) + L" '" + text + L"' is not a number";
  if (errno == ERANGE || value < field.low || value > field.high) {
    return std::wstring(field.name) + L" " + text + L" is out of range " + Range(field);
  }
  *out = static_cast<int>(value);
  return {};
}

constexpr Field kSlotField{L"slot", 0, kSlotCount - 1};
constexpr Field kTemplateField{L"template", 0, kMaxTemplate};
constexpr Field kPixelsField{L"shift", INT32_MIN, INT32_MAX};
constexpr Field kRowField{L"row", 0, kCustomRows - 1};
constexpr Field kExitField{L"time", 1, INT32_MAX};

// "SLOT=VALUE"; the error names the part that is wrong.
std::wstring ReadSlotValue(const std::wstring& text, const Field& value_field, SlotValue* out) {
  const size_t eq = text.find(L'=');
  if (eq == std::wstring::npos) return L"no '=' in '" + text + L"'";
  if (std::wstring e = ReadNumber(text.substr(0, eq), kSlotField, &out->slot); !e.empty()) return e;
  return ReadNumber(text.substr(eq + 1), value_field, &out->value);
}

std::wstring ReadCustom(const std::wstring& text, CustomRow* out) {
  const size_t eq = text.find(L'=');
  if (eq == std::wstring::npos) return L"no '=' in '" + text + L"'";
  if (std::wstring e = ReadNumber(text.substr(0, eq), kRowField, &out->row); !e.empty()) return e;
  static constexpr const wchar_t* kNames[] = {L"x", L"y", L"width", L"height"};
  int* fields[] = {&out->x, &out->y, &out->width, &out->height};
  size_t start = eq + 1;
  for (int i = 0; i < 4; ++i) {
    const size_t comma = i < 3 ? text.find(L',', start) : text.size();
    if (comma == std::wstring::npos) {
      return L"'" + text.substr(eq + 1) + L"' has " + std::to_wstring(i + 1) +
             L" of the four numbers X,Y,WIDTH,HEIGHT";
    }
    const Field field{kNames[i], INT32_MIN, INT32_MAX};
    if (std::wstring e = ReadNumber(text.substr(start, comma - start), field, fields[i]);
        !e.empty()) {
      return e;
    }
    start = comma + 1;
  }
  return {};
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
    // "--template 12=8: slot 12 is out of range 0..9 (--template takes SLOT=ID, ...)"
    auto bad = [&](const std::wstring& why, const wchar_t* form) {
      return arg + L" " + value + L": " + why + L" (" + arg + L" takes " + form + L")";
    };
    if (arg == L"--template") {
      if (std::wstring e = ReadSlotValue(value, kTemplateField, &sv); !e.empty())
        return bad(e, L"SLOT=ID, SLOT 0..9, ID 0..14");
      options->templates.push_back(sv);
    } else if (arg == L"--shift1" || arg == L"--shift2") {
      if (std::wstring e = ReadSlotValue(value, kPixelsField, &sv); !e.empty())
        return bad(e, L"SLOT=PIXELS, SLOT 0..9");
      (arg == L"--shift1" ? options->shifts_1 : options->shifts_2).push_back(sv);
    } else if (arg == L"--custom") {
      if (std::wstring e = ReadCustom(value, &row); !e.empty())
        return bad(e, L"ROW=X,Y,WIDTH,HEIGHT, ROW 0..3");
      options->customs.push_back(row);
    } else if (arg == L"--log") {
      options->log_path = value;
    } else if (arg == L"--history") {
      options->history_path = value;
    } else {
      if (std::wstring e = ReadNumber(value, kExitField, &number); !e.empty())
        return bad(e, L"a number of milliseconds, 1..2147483647");
      options->exit_after_ms = static_cast<std::uint32_t>(number);
    }
  }
  if (options->no_history && !options->history_path.empty())
    return L"--history and --no-history exclude each other";
  return {};
}

}  // namespace zonara_host
