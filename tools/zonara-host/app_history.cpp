// The app-zone history's file format (see app_history.h).
#include "app_history.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "json_document.h"

namespace zonara_host {
namespace {

constexpr DocumentFrame kFrame{"zonara-host-history", 1, "apps", kHistoryFileLimit,
                               "larger than 1 MiB"};

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SamePath(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Fold(x) == Fold(y); });
}

}  // namespace

bool AppHistory::Load(std::string_view text, std::string* error) {
  entries_.clear();
  auto fail = [&](std::string why) {
    entries_.clear();
    if (error != nullptr) *error = std::move(why);
    return false;
  };
  nlohmann::json doc;
  std::string why;
  const nlohmann::json* apps = ReadDocument(text, kFrame, &doc, &why);
  if (apps == nullptr) return fail(why);
  for (std::size_t i = 0; i < apps->size(); ++i) {
    const nlohmann::json& app = (*apps)[i];
    const std::string where = "apps[" + std::to_string(i) + "]";
    if (!app.is_object()) return fail(where + " is not an object");
    const auto exe = app.find("exe");
    const auto slot = app.find("slot");
    const auto zone = app.find("zone");
    if (exe == app.end() || !exe->is_string() || exe->get_ref<const std::string&>().empty())
      return fail(where + ".exe is not a path");
    if (slot == app.end() || !slot->is_number_integer() || *slot < 0 || *slot > 9)
      return fail(where + ".slot is not 0..9");
    if (zone == app.end() || !zone->is_number_integer() || *zone < 1 || *zone > 4)
      return fail(where + ".zone is not 1..4");
    Remember(exe->get_ref<const std::string&>(), slot->get<int>(), zone->get<int>());
  }
  return true;
}

std::string AppHistory::Serialize() const {
  nlohmann::json apps = nlohmann::json::array();
  for (const AppZone& e : entries_)
    apps.push_back({{"exe", e.exe}, {"slot", e.slot}, {"zone", e.zone}});
  return WriteDocument(kFrame, std::move(apps));
}

void AppHistory::Remember(std::string_view exe, int slot, int zone) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const AppZone& e) { return SamePath(e.exe, exe); }),
                 entries_.end());
  entries_.push_back(AppZone{std::string(exe), slot, zone});
  if (entries_.size() > kHistoryLimit) entries_.erase(entries_.begin());
}

const AppZone* AppHistory::Find(std::string_view exe) const {
  for (const AppZone& e : entries_)
    if (SamePath(e.exe, exe)) return &e;
  return nullptr;
}

}  // namespace zonara_host
