// The frame of zonara-host's small JSON files: an object with its "format" name, "version" and one
// list, {"format": "zonara-host-history", "version": 1, "apps": [...]}. Free of Windows calls.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace zonara_host {

struct DocumentFrame {
  const char* format;  // "zonara-host-history"
  int version;
  const char* list;       // the key of the list: "apps"
  std::size_t limit;      // bytes; a larger text is refused before parsing
  const char* too_large;  // "larger than 1 MiB"
};

// Parses the text and checks the frame; returns the list, or null with the reason in *why.
// `doc` holds the parsed document, which the list points into.
const nlohmann::json* ReadDocument(std::string_view text, const DocumentFrame& frame,
                                   nlohmann::json* doc, std::string* why);

// The document with this list, two-space indented, ending in a newline.
std::string WriteDocument(const DocumentFrame& frame, nlohmann::json list);

}  // namespace zonara_host
