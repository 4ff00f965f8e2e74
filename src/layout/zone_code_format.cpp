// Writing a zone code (see zone_code_format.h).
#include "layout/zone_code_format.h"

namespace zonara {
namespace {

char16_t* AppendDecimal(char16_t* out, int32_t value) {
  int64_t v = value;  // wide, so that the lowest int32 negates
  if (v < 0) {
    *out++ = u'-';
    v = -v;
  }
  char16_t digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char16_t>(u'0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) *out++ = digits[--n];
  return out;
}

}  // namespace

void FormatZoneCode(int32_t slot, int32_t template_id, int32_t zone,
                    char16_t (&out)[kZoneCodeUnits]) noexcept {
  char16_t* end = AppendDecimal(out, slot);
  end = AppendDecimal(end, template_id);
  end = AppendDecimal(end, zone);
  *end = u'\0';
}

}  // namespace zonara
