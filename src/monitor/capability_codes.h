// The VCP codes a capabilities string lists in its vcp group, and the values listed for each
// ("vcp(10 12 E0(00 01 02) E7(00 01 02))"), for telling which settings a monitor offers. Pure
// code over the text; no monitor is asked here.
#pragma once

#include <bitset>
#include <map>
#include <string_view>

namespace dimora {

struct VcpCodeList {
  std::bitset<256> listed;                 // codes of the vcp group
  std::map<int, std::bitset<256>> values;  // a code's parenthesised value list, when it has one
  bool Lists(int code) const { return code >= 0 && code < 256 && listed.test(code); }
  // Whether `code` is listed and either has no value list or lists `value` in it.
  bool ListsValue(int code, int value) const;
};

// Reads the first "vcp(" group. Codes and values are pairs of hexadecimal digits, either case;
// runs of digits without blanks are read pair by pair. A string without the group lists nothing.
VcpCodeList ParseVcpCodes(std::string_view capabilities);

}  // namespace dimora
