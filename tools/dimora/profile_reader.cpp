// Reading a profile, whichever of the two formats it is in (the readers are profile_readers.h).
#include <algorithm>

#include "profile.h"
#include "profile_readers.h"

namespace dimora::profile {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace

Location LocationOf(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  Location at{1, 1};
  for (size_t i = 0; i < offset; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++at.line;
      at.column = 1;
    } else if ((c & 0xC0) != 0x80) {  // continuation bytes of UTF-8 do not start a character
      ++at.column;
    }
  }
  return at;
}

Parsed Parse(std::string_view text) {
  if (text.size() > kMaxProfileBytes) {
    Parsed result;
    result.problems.push_back(Problem{{1, 1},
                                      "expected a profile of at most " +
                                          std::to_string(kMaxProfileBytes) +
                                          " bytes; this file has " + std::to_string(text.size())});
    return result;
  }
  // Editors on Windows like to start UTF-8 files with a byte order mark.
  if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
  return LooksLikeDumpVcp(text) ? ParseDumpVcp(text) : ParseJson(text);
}

}  // namespace dimora::profile
