// The zone code the host receives: the decimal texts of slot, template id and zone run together
// ("183"), NUL-terminated. One writer for the tracker's reports and for Zonara_GetZoneCodeAt, so
// that both always give the same text for the same place.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zonara {

// A zone code: three int32 values in decimal and the terminator.
inline constexpr std::size_t kZoneCodeUnits = 36;

void FormatZoneCode(int32_t slot, int32_t template_id, int32_t zone,
                    char16_t (&out)[kZoneCodeUnits]) noexcept;

}  // namespace zonara
