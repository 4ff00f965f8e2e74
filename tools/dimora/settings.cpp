// The setting table as plain data: names, codes and kinds from settings_table.h, and what a
// profile and a dangerous write make of a setting.
#include "cli.h"
#include "settings_table.h"

namespace dimora::cli {
namespace {

#define DIMORA_CLI_ROW(name, code, get_kind, getter, set_kind, setter, gated, where, summary) \
  Setting{name, code, GetKind::get_kind, SetKind::set_kind, gated, where, summary},
constexpr Setting kSettings[] = {DIMORA_SETTINGS(DIMORA_CLI_ROW)};
#undef DIMORA_CLI_ROW

}  // namespace

std::span<const Setting> Settings() { return kSettings; }

const Setting* FindSetting(std::string_view name) {
  for (const Setting& s : kSettings) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

size_t SettingIndex(const Setting& setting) { return static_cast<size_t>(&setting - kSettings); }

bool Restorable(const Setting& setting) {
  return setting.get != GetKind::None && setting.set == SetKind::Value;
}

bool Dangerous(const Setting& setting, uint32_t value) {
  if (setting.set == SetKind::NoValue) return true;  // factory-reset, the only action
  return setting.name == "power-mode" && value != kPowerModeOn;
}

bool DangerousVcp(uint8_t code, uint32_t value) {
  return code == kFactoryResetCode || (code == kPowerModeCode && value != kPowerModeOn);
}

}  // namespace dimora::cli
