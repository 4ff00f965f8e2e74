// libFuzzer target for the capabilities string parser. Monitors send this string, so any byte
// sequence must parse without reading outside the span, and the result must agree with a plain
// string-based restatement of the rules.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/capabilities_parser.h"

namespace {

using dimora::CapsOutcome;
using dimora::CapsParse;
using dimora::PageItems;

void MatchReference(const std::string& token, PageItems& items) {
  if (token == "00") items.key_lock = true;
  if (token == "01") items.power_key = true;
  if (token == "02") items.power_indicator = true;
  if (token == "04") items.od = true;
  if (token == "05") items.refresh_rate = true;
}

CapsParse Reference(const char* data, std::size_t size) {
  std::string text(data, size);
  text = text.substr(0, text.find('\0'));
  CapsParse result;
  const std::size_t vcp = text.find("vcp");
  if (vcp == std::string::npos) return result;
  const std::size_t opener = text.find("E0(", vcp);
  if (opener == std::string::npos) {
    result.outcome = CapsOutcome::kNoE0List;
    return result;
  }
  const std::size_t close = text.find(')', opener);
  result.outcome = CapsOutcome::kParsed;
  result.list_closed = close != std::string::npos;
  const std::string list =
      text.substr(opener + 3, result.list_closed ? close - opener - 3 : std::string::npos);
  // The reference's list is a copy; the parser's a view into the input, compared by content.
  result.list = std::string_view(data + opener + 3, list.size());
  std::string token;
  for (char c : list + ' ') {
    if (c != ' ') {
      token += c;
    } else if (!token.empty()) {
      MatchReference(token, result.items);
      token.clear();
    }
  }
  return result;
}

bool Same(const CapsParse& a, const CapsParse& b) {
  return a.outcome == b.outcome && a.items == b.items && a.list_closed == b.list_closed &&
         a.list == b.list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  const CapsParse parsed = dimora::ParseCapabilities(text, size);

  if (parsed.outcome != CapsOutcome::kParsed &&
      (parsed.items != PageItems{} || parsed.list_closed || !parsed.list.empty())) {
    __builtin_trap();
  }
  if (!Same(parsed, Reference(text, size))) __builtin_trap();

  // A terminator after the span's bytes changes nothing.
  std::vector<char> terminated(text, text + size);
  terminated.push_back('\0');
  if (!Same(parsed, dimora::ParseCapabilities(terminated.data(), terminated.size()))) {
    __builtin_trap();
  }
  return 0;
}
