"""The settings of api/api.json as two test programs walk them: the sequence fuzzer's three tables
and the Wine host's rows (api/generate.py writes and checks them with the rest)."""

# The platform call a high-level setting writes through, and its gain type (-1: none).
HIGH_LEVEL_OPS = {"brightness": ("SetMonitorBrightness", -1), "contrast": ("SetMonitorContrast", -1),
                  "red-gain": ("SetMonitorRedGreenOrBlueGain", 0),
                  "green-gain": ("SetMonitorRedGreenOrBlueGain", 1),
                  "blue-gain": ("SetMonitorRedGreenOrBlueGain", 2)}

HEAD = """\
// Every setting of the description as the sequence fuzzer calls it, in three tables by where it
// lives: the high-level calls, one VCP code, the vendor pages. A setting added to the description
// is fuzzed without a change to the fuzzer.
#pragma once

#include <cstdint>

#include "dimora_api.h"
#include "monitor/monitor_context.h"
#include "sim.h"

namespace sequence {

struct RangeSetting {
  const char* set_name;
  const char* get_name;
  bool (*set)(uint32_t);
  bool (*get)(uint32_t*, uint32_t*, uint32_t*);
  sim::Op set_op;
  int64_t gain;  // -1: no gain type
};

struct CodeSetting {
  const char* set_name;  // null: read-only
  const char* get_name;  // null: write-only
  uint8_t code;
  bool (*set)(uint32_t);
  bool (*get)(uint32_t*, uint32_t*);
  bool fixed;  // the setter takes no value and writes `value`
  uint32_t value;
};

struct PagedSetting {
  const char* set_name;  // null: read-only
  const char* get_name;
  uint8_t selector, item, data;
  bool (*set)(uint32_t);
  bool (*get)(uint32_t*, uint32_t*);
  uint8_t dimora::MonitorContext::*gate;  // null: not gated
};

// clang-format off
"""


def _name(export):
    return f'"{export}"' if export else "nullptr"


def _setter(s):
    if s.setter is None:
        return "nullptr"
    if s.set_kind == "NoValue":
        return f"[](uint32_t) {{ return {s.setter}(); }}"
    return s.setter


def fuzz_settings(d, banner):
    ranges = [s for s in d.settings if s.call is not None]
    codes = [s for s in d.settings if s.call is None and s.vcp is not None]
    paged = [s for s in d.settings if s.page is not None]
    out = [banner, HEAD, "inline const RangeSetting kRangeSettings[] = {\n"]
    for s in ranges:
        op, gain = HIGH_LEVEL_OPS[s.call]
        out.append(f"    {{{_name(s.setter)}, {_name(s.getter)}, {s.setter}, {s.getter}, sim::Op::{op}, {gain}}},\n")
    out.append("};\n\ninline const CodeSetting kCodeSettings[] = {\n")
    for s in codes:
        fixed = "true" if s.value is not None else "false"
        value = s.value if s.value is not None else 0
        out.append(f"    {{{_name(s.setter)}, {_name(s.getter)}, {s.vcp}, {_setter(s)}, "
                   f"{s.getter or 'nullptr'}, {fixed}, {value}}},\n")
    out.append("};\n\ninline const PagedSetting kPagedSettings[] = {\n")
    for s in paged:
        gate = f"&dimora::MonitorContext::{s.gate}" if s.gate else "nullptr"
        out.append(f"    {{{_name(s.setter)}, {_name(s.getter)}, {s.page}, {s.item}, {s.data}, {_setter(s)}, "
                   f"{s.getter or 'nullptr'}, {gate}}},\n")
    out.append("};\n// clang-format on\n\n}  // namespace sequence\n")
    return "".join(out)


WINE_HEAD = """\
// Every setting of the description as the Wine host's export group calls it: the exports by name,
// where the fake monitor keeps the value, and what the setter writes.
#pragma once

#include <cstdint>

namespace wine_host {

struct SettingRow {
  const char* name;      // the description's name
  const char* set_name;  // null: read-only
  const char* get_name;  // null: write-only
  bool fixed;            // the setter takes no value and writes `value`
  uint32_t value;
  bool high_level;  // the getter fills minimum, current and maximum
  bool paged;       // the value lies in item `item` of page `selector`, else in register `code`
  uint8_t code, selector, item;
  bool gated;  // the getter answers only after capability discovery listed its item
};

// clang-format off
inline constexpr SettingRow kSettingRows[] = {
"""


def wine_setting_rows(d, banner):
    out = [banner, WINE_HEAD]
    for s in d.settings:
        fixed = "true" if s.value is not None else "false"
        value = s.value if s.value is not None else 0
        high = "true" if s.call is not None else "false"
        if s.page is not None:
            where = f"true, {s.data}, {s.page}, {s.item}"
        else:
            where = f"false, {s.vcp}, 0, 0"
        gated = "true" if s.gate else "false"
        out.append(f'    {{"{s.name}", {_name(s.setter)}, {_name(s.getter)}, {fixed}, {value}, {high}, '
                   f"{where}, {gated}}},\n")
    out.append("};\n// clang-format on\n\n}  // namespace wine_host\n")
    return "".join(out)
