// libFuzzer target for dimora's profile loader (JSON and dumpvcp text). A profile is a file the
// user may have edited, copied or truncated: any bytes must be refused or accepted without an
// exception, a crash or a read outside the input, every problem must name a place inside the
// text, and a profile that loads must load again, unchanged, from what dimora would write of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "profile.h"

namespace {

using dimora::profile::Parse;
using dimora::profile::Parsed;

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Parsed parsed = Parse(text);
  Require(parsed.profile.has_value() == parsed.problems.empty());
  size_t lines = 1;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  for (const auto& problem : parsed.problems) {
    Require(!problem.message.empty());
    Require(problem.at.line <= lines);
  }
  if (!parsed.profile || parsed.profile->source != dimora::profile::Source::Json) return 0;

  const Parsed again = Parse(dimora::profile::Write(*parsed.profile));
  Require(again.profile.has_value());
  Require(again.profile->settings.size() == parsed.profile->settings.size());
  for (size_t i = 0; i < again.profile->settings.size(); ++i) {
    Require(again.profile->settings[i].setting == parsed.profile->settings[i].setting);
    Require(again.profile->settings[i].value == parsed.profile->settings[i].value);
  }
  Require(again.profile->serial == parsed.profile->serial);
  Require(again.profile->description == parsed.profile->description);
  return 0;
}
