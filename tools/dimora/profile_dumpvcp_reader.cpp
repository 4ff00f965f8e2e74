// The dumpvcp text profile reader: header lines (NAME value), 'VCP <hex code> <decimal value>'
// lines, comments. Codes dimora does not restore are listed as skipped, each with the reason.
#include <algorithm>
#include <cstdio>
#include <set>

#include "profile_quoting.h"
#include "profile_readers.h"

namespace dimora::profile {
namespace {

using cli::GetKind;
using cli::Setting;

// ---- dumpvcp text ----

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t start = 0;
  while ((start = line.find_first_not_of(" \t", start)) != std::string_view::npos) {
    size_t end = line.find_first_of(" \t", start);
    if (end == std::string_view::npos) end = line.size();
    words.push_back(line.substr(start, end - start));
    start = end;
  }
  return words;
}

bool IsHeaderName(std::string_view word) {
  if (word.empty() || word[0] < 'A' || word[0] > 'Z') return false;
  return std::all_of(word.begin(), word.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// Why a VCP code of a dumpvcp file is not restored, or empty when it maps to `*setting`.
std::string MapVcpCode(uint32_t code, const Setting** setting) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(code));
  for (const Setting& s : cli::Settings()) {
    if (s.code != text) continue;
    if (cli::Restorable(s)) {
      *setting = &s;
      return {};
    }
    return s.get == GetKind::None ? std::string(s.name) + ", never restored from a profile"
                                  : std::string(s.name) + ", read only";
  }
  if (code == 0xE0 || code == 0xE1 || code == 0xE7 || code == 0xE8) {
    return "a page selector or data code: its value depends on the item selected";
  }
  return "not a setting dimora knows";
}

}  // namespace

Parsed ParseDumpVcp(std::string_view text) {
  Parsed result;
  Profile profile;
  profile.source = Source::DumpVcp;
  std::set<uint32_t> codes;
  size_t line_start = 0;
  while (line_start <= text.size()) {
    size_t line_end = text.find('\n', line_start);
    if (line_end == std::string_view::npos) line_end = text.size();
    std::string_view line = text.substr(line_start, line_end - line_start);
    const size_t offset = line_start;
    line_start = line_end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> words = Words(line);
    if (words.empty() || words[0][0] == '#') continue;
    auto report = [&](std::string_view at, std::string message) {
      if (result.problems.size() < kMaxProblems) {
        const size_t column = at.empty() ? 0 : static_cast<size_t>(at.data() - line.data());
        result.problems.push_back(
            Problem{LocationOf(text, offset + column), "expected " + std::move(message)});
      }
    };
    if (words[0] != "VCP") {
      if (!IsHeaderName(words[0])) {
        report(words[0], "a header line (NAME value) or 'VCP <hex code> <decimal value>', got " +
                             Shown(words[0]));
      } else if (words[0] == "MODEL" || words[0] == "SN") {
        const size_t rest = static_cast<size_t>(words[0].data() - line.data()) + words[0].size();
        std::string_view value = line.substr(rest);
        value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
        (words[0] == "MODEL" ? profile.description : profile.serial.emplace()) = value;
      }
      continue;
    }
    if (words.size() == 4 && words[2] == "T") {
      profile.skipped.push_back("VCP " + std::string(words[1]) + ": a table value, not restored");
      continue;
    }
    if (words.size() < 3) {
      report(words.back(), "'VCP <hex code> <decimal value>', the line ends early");
      continue;
    }
    if (words.size() > 3) {
      report(words[3],
             "the end of the line after 'VCP <hex code> <decimal value>', got " + Shown(words[3]));
      continue;
    }
    std::string_view hex = words[1];
    if (hex.size() > 2 && hex[0] == '0' && (hex[1] == 'x' || hex[1] == 'X')) hex.remove_prefix(2);
    const cli::Number code = cli::ParseNumber("0x" + std::string(hex), 0xFF);
    if (code.error != cli::NumberError::None) {
      report(words[1], "a VCP code of two hex digits (00 to FF), got " + Shown(words[1]));
      continue;
    }
    const cli::Number value = cli::ParseNumber(words[2]);
    if (value.error != cli::NumberError::None || words[2].rfind("0x", 0) == 0) {
      report(words[2], "a decimal value 0 to 4294967295, got " + Shown(words[2]));
      continue;
    }
    if (!codes.insert(code.value).second) {
      report(words[1], "each VCP code once; " + Shown(words[1]) + " is there twice");
      continue;
    }
    const Setting* s = nullptr;
    if (std::string why = MapVcpCode(code.value, &s); !why.empty()) {
      profile.skipped.push_back("VCP " + std::string(words[1]) + ": " + why);
      continue;
    }
    const size_t column = static_cast<size_t>(words[2].data() - line.data());
    profile.settings.push_back(
        Entry{s, value.value, std::nullopt, LocationOf(text, offset + column)});
  }
  if (result.problems.empty() && profile.settings.empty() && profile.skipped.empty()) {
    result.problems.push_back(
        Problem{{1, 1}, "expected a JSON profile, or a dumpvcp text profile with 'VCP' lines"});
  }
  if (result.problems.empty()) result.profile = std::move(profile);
  return result;
}

bool LooksLikeDumpVcp(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return false;
  if (text[first] == '#') return true;
  const size_t end = text.find_first_of(" \t\r\n", first);
  return IsHeaderName(text.substr(first, end == std::string_view::npos ? end : end - first));
}

}  // namespace dimora::profile
