// The frame of zonara-host's JSON files (see json_document.h).
#include "json_document.h"

#include <utility>

namespace zonara_host {

const nlohmann::json* ReadDocument(std::string_view text, const DocumentFrame& frame,
                                   nlohmann::json* doc, std::string* why) {
  auto fail = [&](std::string reason) -> const nlohmann::json* {
    *why = std::move(reason);
    return nullptr;
  };
  if (text.size() > frame.limit) return fail(frame.too_large);
  *doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc->is_discarded()) return fail("not valid JSON");
  if (!doc->is_object()) return fail("not a JSON object");
  const auto format = doc->find("format");
  if (format == doc->end() || !format->is_string() || *format != frame.format)
    return fail(std::string("\"format\" is not \"") + frame.format + "\"");
  const auto version = doc->find("version");
  if (version == doc->end() || !version->is_number_integer() || *version != frame.version)
    return fail("\"version\" is not " + std::to_string(frame.version));
  const auto list = doc->find(frame.list);
  if (list == doc->end() || !list->is_array())
    return fail(std::string("\"") + frame.list + "\" is not a list");
  return &*list;
}

std::string WriteDocument(const DocumentFrame& frame, nlohmann::json list) {
  const nlohmann::json doc = {
      {"format", frame.format}, {"version", frame.version}, {frame.list, std::move(list)}};
  return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace zonara_host
