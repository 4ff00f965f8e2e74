// The setting table expanded into function pointers. Each row is checked at compile time: a row
// whose kinds do not match its exports' signatures does not build.
#include "setting_access.h"

#include <cstddef>
#include <type_traits>

#include "settings_table.h"

namespace dimora {
namespace {

using cli::GetKind;
using cli::SetKind;

// The row's getter or setter in the field of its kind; a null one leaves the row as it is.
template <class F>
Access With(Access a, F* f) {
  if constexpr (std::is_convertible_v<F*, Get3>) a.get3 = f;
  if constexpr (std::is_convertible_v<F*, Get2>) a.get2 = f;
  if constexpr (std::is_convertible_v<F*, Set1>) a.set1 = f;
  if constexpr (std::is_convertible_v<F*, Set0>) a.set0 = f;
  return a;
}
Access With(Access a, std::nullptr_t) { return a; }

// The kind of an export, read from its declared type, so that a row whose kinds do not match
// its functions fails to compile instead of calling through the wrong signature.
template <class F>
struct KindOf;
template <>
struct KindOf<std::nullptr_t> {
  static constexpr GetKind get = GetKind::None;
  static constexpr SetKind set = SetKind::None;
};
template <>
struct KindOf<dimora_bool(uint32_t*, uint32_t*, uint32_t*) noexcept> {
  static constexpr GetKind get = GetKind::MinCurrentMax;
};
template <>
struct KindOf<dimora_bool(uint32_t*, uint32_t*) noexcept> {
  static constexpr GetKind get = GetKind::CurrentMax;
};
template <>
struct KindOf<dimora_bool(uint32_t) noexcept> {
  static constexpr SetKind set = SetKind::Value;
};
template <>
struct KindOf<dimora_bool(void) noexcept> {
  static constexpr SetKind set = SetKind::NoValue;
};

#define DIMORA_CHECK_ROW(name, code, get_kind, getter, set_kind, setter, gated, where, summary) \
  static_assert(KindOf<std::remove_cvref_t<decltype(getter)>>::get == GetKind::get_kind, name); \
  static_assert(KindOf<std::remove_cvref_t<decltype(setter)>>::set == SetKind::set_kind, name);
DIMORA_SETTINGS(DIMORA_CHECK_ROW)
#undef DIMORA_CHECK_ROW

#define DIMORA_ACCESS_ROW(name, code, get_kind, getter, set_kind, setter, gated, where, summary) \
  With(With(Access{}, getter), setter),
const Access kAccess[] = {DIMORA_SETTINGS(DIMORA_ACCESS_ROW)};
#undef DIMORA_ACCESS_ROW

}  // namespace

const Access& AccessOf(const cli::Setting& setting) { return kAccess[cli::SettingIndex(setting)]; }

}  // namespace dimora
