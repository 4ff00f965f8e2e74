// zonara-host's slots by display id (see display_slots.h).
#include "display_slots.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "json_document.h"
#include "options.h"

namespace zonara_host {
namespace {

constexpr DocumentFrame kFrame{"zonara-host-displays", 1, "displays", kDisplaySlotsFileLimit,
                               "larger than 64 KiB"};

}  // namespace

bool DisplaySlots::Load(std::string_view text, std::string* error) {
  known_.clear();
  auto fail = [&](std::string why) {
    known_.clear();
    if (error != nullptr) *error = std::move(why);
    return false;
  };
  nlohmann::json doc;
  std::string why;
  const nlohmann::json* displays = ReadDocument(text, kFrame, &doc, &why);
  if (displays == nullptr) return fail(why);
  for (std::size_t i = 0; i < displays->size(); ++i) {
    const nlohmann::json& d = (*displays)[i];
    const std::string where = "displays[" + std::to_string(i) + "]";
    if (!d.is_object()) return fail(where + " is not an object");
    const auto id = d.find("id");
    const auto slot = d.find("slot");
    if (id == d.end() || !id->is_string() || id->get_ref<const std::string&>().empty())
      return fail(where + ".id is not a display id");
    if (slot == d.end() || !slot->is_number_integer() || *slot < 0 || *slot >= kSlotCount)
      return fail(where + ".slot is not 0..9");
    for (const KnownDisplay& k : known_) {
      if (k.id == id->get_ref<const std::string&>()) return fail(where + ".id is listed twice");
      if (k.slot == slot->get<int>()) return fail(where + ".slot is listed twice");
    }
    known_.push_back(KnownDisplay{id->get<std::string>(), slot->get<int>()});
  }
  return true;
}

std::string DisplaySlots::Serialize() const {
  nlohmann::json displays = nlohmann::json::array();
  for (const KnownDisplay& k : known_) displays.push_back({{"id", k.id}, {"slot", k.slot}});
  return WriteDocument(kFrame, std::move(displays));
}

bool DisplaySlots::Assign(const std::vector<std::string>& ids, std::vector<int>* slots) {
  slots->assign(ids.size(), -1);
  bool taken[kSlotCount] = {};  // by a display attached now
  const auto known_slot = [&](const std::string& id) {
    for (const KnownDisplay& k : known_)
      if (k.id == id) return k.slot;
    return -1;
  };
  // Known monitors first, so that a new one never takes the slot of one attached now.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const int slot = ids[i].empty() ? -1 : known_slot(ids[i]);
    if (slot >= 0 && !taken[slot]) {
      (*slots)[i] = slot;
      taken[slot] = true;
    }
  }
  bool changed = false;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if ((*slots)[i] >= 0) continue;
    int slot = -1;
    for (int s = 0; s < kSlotCount && slot < 0; ++s) {  // held by no known monitor
      const bool held = std::any_of(known_.begin(), known_.end(),
                                    [&](const KnownDisplay& k) { return k.slot == s; });
      if (!taken[s] && !held) slot = s;
    }
    for (int s = 0; s < kSlotCount && slot < 0; ++s) {  // held by one that is not attached
      if (!taken[s]) slot = s;
    }
    if (slot < 0) continue;  // all ten taken
    taken[slot] = true;
    (*slots)[i] = slot;
    if (ids[i].empty()) continue;  // nothing to keep it by
    known_.erase(std::remove_if(known_.begin(), known_.end(),
                                [&](const KnownDisplay& k) { return k.slot == slot; }),
                 known_.end());
    known_.push_back(KnownDisplay{ids[i], slot});
    changed = true;
  }
  return changed;
}

}  // namespace zonara_host
