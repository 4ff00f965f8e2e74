// Writing a profile: the JSON document that `dimora save` writes.
#include <nlohmann/json.hpp>

#include "profile.h"

namespace dimora::profile {
namespace {

using Json = nlohmann::ordered_json;

}  // namespace

std::string Write(const Profile& profile) {
  constexpr auto kReplace = Json::error_handler_t::replace;
  Json doc;
  doc["format"] = kFormatName;
  doc["version"] = kFormatVersion;
  doc["saved"] = profile.saved;
  doc["display"] = profile.display;
  doc["monitor"] = {{"description", profile.description},
                    {"serial", profile.serial ? Json(*profile.serial) : Json(nullptr)}};
  doc["settings"] = Json::array();
  std::string text = doc.dump(2, ' ', false, kReplace);
  // One line per setting: a profile reads (and diffs) like a table.
  std::string items;
  for (const Entry& e : profile.settings) {
    Json item;
    item["name"] = e.setting->name;
    item["code"] = e.setting->code;
    item["value"] = e.value;
    if (e.maximum) item["max"] = *e.maximum;
    items.append(items.empty() ? "\n    " : ",\n    ").append(item.dump(-1, ' ', false, kReplace));
  }
  if (!items.empty()) {
    const size_t empty = text.rfind("[]");  // the settings array, the document's last value
    text.replace(empty, 2, "[" + items + "\n  ]");
  }
  return text + "\n";
}

}  // namespace dimora::profile
