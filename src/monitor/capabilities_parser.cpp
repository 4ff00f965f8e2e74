// Capabilities string parser: finds the E0 page item list and matches its space-separated tokens
// whole against the page item codes. Monitor data is outside input, so every scan stays inside
// the span.
#include "monitor/capabilities_parser.h"

#include <cstring>
#include <string_view>

namespace dimora {
namespace {

constexpr std::string_view kVcpTag = "vcp";
constexpr std::string_view kE0Opener = "E0(";
constexpr char kListEnd = ')';
constexpr char kSeparator = ' ';

constexpr std::string_view kItemKeyLock = "00";
constexpr std::string_view kItemPowerKey = "01";
constexpr std::string_view kItemPowerIndicator = "02";
constexpr std::string_view kItemOd = "04";
constexpr std::string_view kItemRefreshRate = "05";

void MatchToken(std::string_view token, PageItems& items) {
  if (token == kItemKeyLock) {
    items.key_lock = true;
  } else if (token == kItemPowerKey) {
    items.power_key = true;
  } else if (token == kItemPowerIndicator) {
    items.power_indicator = true;
  } else if (token == kItemOd) {
    items.od = true;
  } else if (token == kItemRefreshRate) {
    items.refresh_rate = true;
  }
}

}  // namespace

CapsParse ParseCapabilities(const char* data, std::size_t length) noexcept {
  CapsParse result;
  if (data == nullptr || length == 0) return result;

  // The string ends at its terminator if the monitor sent one inside the buffer.
  const void* nul = std::memchr(data, '\0', length);
  const std::size_t text_length =
      nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - data) : length;
  const std::string_view text(data, text_length);

  const std::size_t vcp = text.find(kVcpTag);
  if (vcp == std::string_view::npos) return result;

  const std::size_t opener = text.find(kE0Opener, vcp);
  if (opener == std::string_view::npos) {
    result.outcome = CapsOutcome::kNoE0List;
    return result;
  }

  // "E0(" holds no ")", so searching from the "E" or after the "(" finds the same one.
  const std::size_t list_begin = opener + kE0Opener.size();
  const std::size_t close = text.find(kListEnd, opener);
  result.list_closed = close != std::string_view::npos;
  const std::size_t list_end = result.list_closed ? close : text_length;
  std::string_view list = text.substr(list_begin, list_end - list_begin);

  result.outcome = CapsOutcome::kParsed;
  result.list = list;
  while (!list.empty()) {
    const std::size_t start = list.find_first_not_of(kSeparator);
    if (start == std::string_view::npos) break;
    list.remove_prefix(start);
    const std::size_t end = list.find(kSeparator);
    MatchToken(list.substr(0, end), result.items);
    if (end == std::string_view::npos) break;
    list.remove_prefix(end);
  }
  return result;
}

}  // namespace dimora
