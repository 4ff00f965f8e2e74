// The texts Zonara_API.dll sends to its callback, read by the grammar its header writes down:
// a zone code "<slot><template><zone>" (slot and zone one digit each, the template one or two
// digits between them), "000" for the end of a drag, "HKEY", "ESC", "mouseclick". Free of
// <windows.h>, so that it is tested natively with the table the packages' tests share.
#pragma once

#include <cstddef>

namespace zonara_host {

enum class MessageKind { kZone, kDragEnd, kShortcut, kEscape, kMouseClick, kOther };

struct LibraryText {
  MessageKind kind = MessageKind::kOther;
  int slot = 0, template_id = 0, zone = 0;  // for kZone
};

inline constexpr int kMaxSlot = 9;
inline constexpr int kMaxTemplate = 14;
inline constexpr int kMaxZone = 4;

namespace detail {
template <typename Char>
bool Equals(const Char* text, std::size_t length, const char* word) {
  std::size_t i = 0;
  for (; word[i] != '\0'; ++i) {
    if (i >= length || text[i] != static_cast<Char>(word[i])) return false;
  }
  return i == length;
}
}  // namespace detail

// `text` may be null (a re-send before any message): that is kOther.
template <typename Char>
LibraryText ParseLibraryText(const Char* text) {
  LibraryText out;
  if (text == nullptr) return out;
  std::size_t length = 0;
  while (length < 16 && text[length] != 0) ++length;
  if (detail::Equals(text, length, "000")) {
    out.kind = MessageKind::kDragEnd;
  } else if (detail::Equals(text, length, "HKEY")) {
    out.kind = MessageKind::kShortcut;
  } else if (detail::Equals(text, length, "ESC")) {
    out.kind = MessageKind::kEscape;
  } else if (detail::Equals(text, length, "mouseclick")) {
    out.kind = MessageKind::kMouseClick;
  } else if (length == 3 || length == 4) {
    for (std::size_t i = 0; i < length; ++i) {
      if (text[i] < static_cast<Char>('0') || text[i] > static_cast<Char>('9')) return out;
    }
    const auto digit = [&](std::size_t i) {
      return static_cast<int>(text[i] - static_cast<Char>('0'));
    };
    const int slot = digit(0);
    const int zone = digit(length - 1);
    // Two template digits never start with 0: "0051" is no code.
    if (length == 4 && digit(1) == 0) return out;
    const int template_id = length == 4 ? digit(1) * 10 + digit(2) : digit(1);
    if (template_id > kMaxTemplate || zone > kMaxZone) return out;
    if (template_id == 0 && zone != 0) return out;  // template 0 has no zones
    out = {MessageKind::kZone, slot, template_id, zone};
  }
  return out;
}

}  // namespace zonara_host
