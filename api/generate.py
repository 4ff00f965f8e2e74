#!/usr/bin/env python3
"""Writes every file that is made from api/api.json, or checks that they are current.

    python3 api/generate.py          rewrite the generated files that differ
    python3 api/generate.py --check  list the generated files that differ; exit 1 if any

Standard library only. See api/README.md for the format of api.json.
"""
import json
import os
import re
import sys

import setting_tables
import platform_calls

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = "api/api.json"
LIBRARIES = ("Zonara_API", "Dimora_API")
DEF_FILES = {"Zonara_API": "src/layout/Zonara_API.def", "Dimora_API": "src/monitor/Dimora_API.def"}


class DescriptionError(Exception):
    pass


# The types an export may use.
#   widths:  bytes on x86 and x64 of one argument or result (before promotion)
#   pointee: bytes on x86 and x64 of what a pointer points at (a text's or buffer's one element)
#   target:  the type a pointer points at
# A struct of the description adds "<Name>*" (pointee: the struct's size).
TYPES = {
    "void": {"widths": (0, 0), "pointee": (0, 0)},
    "bool": {"widths": (1, 1), "pointee": (0, 0)},
    "int32_t": {"widths": (4, 4), "pointee": (0, 0)},
    "uint32_t": {"widths": (4, 4), "pointee": (0, 0)},
    "intptr_t": {"widths": (4, 8), "pointee": (0, 0)},
    "handle": {"widths": (4, 8), "pointee": (0, 0)},  # an opaque Win32 handle (HWND), void* in C
    "text": {"widths": (4, 8), "pointee": (2, 2)},  # NUL-terminated UTF-16 the library reads
    "callback": {"widths": (4, 8), "pointee": (0, 0)},
    "int32_t*": {"widths": (4, 8), "pointee": (4, 4), "target": "int32_t"},
    "uint32_t*": {"widths": (4, 8), "pointee": (4, 4), "target": "uint32_t"},
    "bool*": {"widths": (4, 8), "pointee": (1, 1), "target": "bool"},
    "handle*": {"widths": (4, 8), "pointee": (4, 8), "target": "handle"},
    "session": {"widths": (4, 8), "pointee": (0, 0)},  # Dimora's opaque session handle, DimoraSession in C
    "session*": {"widths": (4, 8), "pointee": (4, 8), "target": "session"},
    "char16*": {"widths": (4, 8), "pointee": (2, 2), "target": "char16"},  # a buffer of UTF-16 units
}
STRUCT_FIELD_TYPES = ("int32_t", "uint32_t")
STRUCT_TEXT_FIELD_RE = re.compile(r"^char16\[([1-9][0-9]*)\]$")  # a fixed array of UTF-16 units, NUL-padded
RESULT_TYPES = ("void", "bool", "int32_t", "uint32_t", "intptr_t")
PARAM_RE = re.compile(r"^(in|out|inout|buffer\((\w+)\))\s+(\S+)\s+([A-Za-z_]\w*)$")
SETTING_ACCESS = ("read", "write", "both")
HIGH_LEVEL_CALLS = ("brightness", "contrast", "red-gain", "green-gain", "blue-gain")


class Param:
    def __init__(self, text, where, types):
        m = PARAM_RE.match(text)
        if not m:
            raise DescriptionError(f"{where}: parameter '{text}' is not '<direction> <type> <name>'")
        direction, length, self.type, self.name = m.groups()
        self.direction = "buffer" if length else direction
        self.length = length  # name of the parameter that holds a buffer's element count
        if self.type not in types:
            raise DescriptionError(f"{where}: unknown type '{self.type}' (known: {', '.join(types)})")
        self.info = types[self.type]
        if self.type == "void":
            raise DescriptionError(f"{where}: a parameter cannot be void")
        pointer = self.type.endswith("*")
        if self.direction in ("out", "inout", "buffer") and not pointer:
            raise DescriptionError(f"{where}: '{self.name}' is {self.direction} but not a pointer")
        if self.direction == "in" and pointer:
            raise DescriptionError(f"{where}: '{self.name}' is a pointer; say out, inout or buffer(len)")
        if self.type == "char16*" and self.direction != "buffer":
            raise DescriptionError(f"{where}: a char16* is a buffer(len) the library fills")

    @property
    def widths(self):
        return self.info["widths"]

    @property
    def pointee(self):
        return self.info["pointee"]

    @property
    def target(self):
        return self.info.get("target")


class Export:
    def __init__(self, library, entry, by_name, types):
        self.library = library
        self.name = entry.get("name", "")
        where = f"{library} export '{self.name}'"
        if not re.match(r"^[A-Za-z_]\w*$", self.name):
            raise DescriptionError(f"{library}: export name '{self.name}' is not a C identifier")
        self.same_as = entry.get("same_as")
        self.extension = bool(entry.get("extension", False))
        if self.same_as:
            target = by_name.get(self.same_as)
            if target is None or target.same_as:
                raise DescriptionError(f"{where}: same_as '{self.same_as}' is not an earlier export")
            extra = set(entry) - {"name", "same_as", "doc", "extension"}
            if extra:
                raise DescriptionError(f"{where}: a second name takes only name, same_as, doc")
            self.result, self.params = target.result, target.params
            self.doc = entry.get("doc") or f"A second name of {self.same_as}."
            return
        unknown = set(entry) - {"name", "result", "params", "doc", "extension"}
        if unknown:
            raise DescriptionError(f"{where}: unknown keys {sorted(unknown)}")
        self.result = entry.get("result")
        if self.result not in RESULT_TYPES:
            raise DescriptionError(f"{where}: result '{self.result}' is not one of {RESULT_TYPES}")
        self.params = [Param(p, where, types) for p in entry.get("params", [])]
        names = [p.name for p in self.params]
        if len(set(names)) != len(names):
            raise DescriptionError(f"{where}: two parameters share a name")
        for p in self.params:
            if p.length is not None:
                length = next((q for q in self.params if q.name == p.length), None)
                if length is None or length.type not in ("int32_t", "uint32_t"):
                    raise DescriptionError(f"{where}: buffer '{p.name}' needs an integer length '{p.length}'")
        self.doc = entry.get("doc", "")
        if not self.doc.strip():
            raise DescriptionError(f"{where}: every export needs a doc line")


class Struct:
    """A record an export fills through a pointer: int32_t or uint32_t fields and char16[N] text
    arrays, laid out as C lays them out (4-byte integers on 4-byte offsets)."""

    def __init__(self, name, entry):
        where = f"struct '{name}'"
        if not re.match(r"^(Zonara|Dimora)[A-Z]\w*$", name):
            raise DescriptionError(f"{where}: a struct is named Zonara... or Dimora...")
        self.name = name
        self.doc = entry.get("doc", "")
        if not self.doc:
            raise DescriptionError(f"{where}: every struct needs a doc line")
        self.fields = []
        self.offsets = []
        self.lengths = {}  # field name -> units of a char16[N] field
        offset = 0
        for text in entry.get("fields", []):
            m = re.match(r"^(\S+)\s+([a-z_]\w*)$", text)
            text_field = STRUCT_TEXT_FIELD_RE.match(m.group(1)) if m else None
            if not m or (m.group(1) not in STRUCT_FIELD_TYPES and not text_field):
                raise DescriptionError(f"{where}: field '{text}' is not '<int32_t|uint32_t|char16[N]> <name>'")
            if text_field:
                self.fields.append(("char16", m.group(2)))
                self.lengths[m.group(2)] = int(text_field.group(1))
                self.offsets.append(offset)
                offset += 2 * int(text_field.group(1))
            else:
                self.fields.append((m.group(1), m.group(2)))
                offset = (offset + 3) // 4 * 4
                self.offsets.append(offset)
                offset += 4
        if not self.fields:
            raise DescriptionError(f"{where}: a struct needs fields")
        self.size = (offset + 3) // 4 * 4 if any(t != "char16" for t, _ in self.fields) else offset


class Setting:
    def __init__(self, entry, exports, pages):
        self.name = entry.get("name", "")
        where = f"setting '{self.name}'"
        if not re.match(r"^[a-z][a-z0-9-]*$", self.name):
            raise DescriptionError(f"{where}: a setting's name is lower case words joined by '-'")
        unknown = set(entry) - {"name", "vcp", "page", "item", "call", "access", "get", "set", "value",
                                "gate", "summary"}
        if unknown:
            raise DescriptionError(f"{where}: unknown keys {sorted(unknown)}")
        self.vcp = entry.get("vcp")
        self.page = entry.get("page")
        self.item = entry.get("item")
        if (self.vcp is None) == (self.page is None):
            raise DescriptionError(f"{where}: give either vcp or page and item")
        if self.vcp is not None:
            self.vcp_value = _byte(self.vcp, where)
            if self.item is not None:
                raise DescriptionError(f"{where}: item belongs to a paged setting")
        else:
            if self.page not in pages:
                raise DescriptionError(f"{where}: page '{self.page}' is not one of {sorted(pages)}")
            if not isinstance(self.item, int) or not 0 <= self.item <= 255:
                raise DescriptionError(f"{where}: item must be 0..255")
            self.page_value = _byte(self.page, where)
            self.data = pages[self.page]
            self.data_value = _byte(self.data, where)
        self.call = entry.get("call")
        if self.call is not None and (self.call not in HIGH_LEVEL_CALLS or self.vcp is None):
            raise DescriptionError(f"{where}: call must be one of {HIGH_LEVEL_CALLS}, with a vcp code")
        self.access = entry.get("access")
        if self.access not in SETTING_ACCESS:
            raise DescriptionError(f"{where}: access must be one of {SETTING_ACCESS}")
        self.getter = entry.get("get")
        self.setter = entry.get("set")
        if (self.getter is not None) != (self.access in ("read", "both")):
            raise DescriptionError(f"{where}: access '{self.access}' and the getter disagree")
        if (self.setter is not None) != (self.access in ("write", "both")):
            raise DescriptionError(f"{where}: access '{self.access}' and the setter disagree")
        self.value = entry.get("value")
        self.gate = entry.get("gate")
        if self.gate is not None and not re.match(r"^supports_[a-z_]+$", self.gate):
            raise DescriptionError(f"{where}: gate names a capability flag, supports_<item>")
        self.summary = entry.get("summary", "")
        if not self.summary:
            raise DescriptionError(f"{where}: every setting needs a summary")

        # The kinds follow from the exports' parameters.
        self.get_kind = "None"
        if self.getter is not None:
            g = _export(exports, self.getter, where)
            shape = [(p.direction, p.type) for p in g.params]
            if g.result != "bool" or any(s != ("out", "uint32_t*") for s in shape) or len(shape) not in (2, 3):
                raise DescriptionError(f"{where}: getter {self.getter} must be bool(out uint32_t* x2 or x3)")
            self.get_kind = "MinCurrentMax" if len(shape) == 3 else "CurrentMax"
            if self.get_kind == "MinCurrentMax" and self.call is None:
                raise DescriptionError(f"{where}: a minimum/current/maximum getter is a high-level call")
            if self.get_kind == "CurrentMax" and self.call is not None:
                raise DescriptionError(f"{where}: a high-level call's getter fills minimum, current, maximum")
        self.set_kind = "None"
        if self.setter is not None:
            s = _export(exports, self.setter, where)
            shape = [(p.direction, p.type) for p in s.params]
            if s.result != "bool" or shape not in ([], [("in", "uint32_t")]):
                raise DescriptionError(f"{where}: setter {self.setter} must be bool(in uint32_t) or bool()")
            self.set_kind = "Value" if shape else "NoValue"
            if (self.set_kind == "NoValue") != (self.value is not None):
                raise DescriptionError(f"{where}: a setter without a value parameter writes 'value'")
        if self.gate is not None and self.getter is None:
            raise DescriptionError(f"{where}: a gate closes a getter; this setting has none")

    @property
    def code(self):
        """The code as profiles and the tools show it: "0x10", or selector:item "0xE7:01"."""
        if self.vcp is not None:
            return self.vcp
        return f"{self.page}:{self.item:02d}"

    @property
    def where(self):
        """Where the setting lives, in words."""
        if self.page is not None:
            return f"page {self.page} item {self.item}, data {self.data}"
        if self.value is not None:
            return f"VCP {self.vcp} <- {self.value}"
        if self.call is not None:
            return f"VCP {self.vcp}, high-level call"
        return f"VCP {self.vcp}"


def _byte(text, where):
    if not isinstance(text, str) or not re.match(r"^0x[0-9A-F]{2}$", text):
        raise DescriptionError(f"{where}: '{text}' is not a code written 0xHH (capital hex)")
    return int(text, 16)


def _export(exports, name, where):
    e = exports.get(("Dimora_API", name))
    if e is None:
        raise DescriptionError(f"{where}: {name} is not a Dimora_API export")
    return e


class Description:
    def __init__(self, data):
        unknown = set(data) - {"about", "pages", "structs", "settings", *LIBRARIES}
        if unknown:
            raise DescriptionError(f"unknown top-level keys {sorted(unknown)}")
        self.types = dict(TYPES)
        self.structs = {}
        for name, struct in data.get("structs", {}).items():
            self.structs[name] = Struct(name, struct)
            self.types[name + "*"] = {"widths": (4, 8), "pointee": (self.structs[name].size,) * 2,
                                      "target": name, "struct": self.structs[name]}
        self.exports = {}  # (library, name) -> Export
        self.libraries = {}
        for library in LIBRARIES:
            by_name = {}
            for entry in data.get(library, []):
                e = Export(library, entry, by_name, self.types)
                if e.name in by_name:
                    raise DescriptionError(f"{library}: '{e.name}' is listed twice")
                by_name[e.name] = e
                self.exports[(library, e.name)] = e
            self.libraries[library] = list(by_name.values())
        pages = data.get("pages", {})
        for selector, data_code in pages.items():
            _byte(selector, "pages")
            _byte(data_code, "pages")
        self.settings = [Setting(s, self.exports, pages) for s in data.get("settings", [])]
        names = [s.name for s in self.settings]
        dupes = {n for n in names if names.count(n) > 1}
        if dupes:
            raise DescriptionError(f"settings listed twice: {sorted(dupes)}")


def banner(comment):
    return f"{comment} Generated from {SOURCE} by api/generate.py; do not edit.\n"


def def_file(d, library):
    lines = [banner(";"), f"LIBRARY {library}\n", "EXPORTS\n"]
    for e in d.libraries[library]:
        lines.append(f"    {e.name}={e.same_as}\n" if e.same_as else f"    {e.name}\n")
    return "".join(lines)



def camel(name):
    return "".join(part.capitalize() for part in name.split("-"))


# --- C++: the public headers checked against the description ---

def c_type(type_name, prefix):
    if type_name == "text":
        return f"const {prefix.lower()}_char16*"
    if type_name == "char16*":
        return f"{prefix.lower()}_char16*"
    if type_name == "callback":
        return f"{prefix.capitalize()}NotifyCallback"
    if type_name.startswith("handle"):
        return type_name.replace("handle", "void*")
    if type_name.startswith("session"):
        return type_name.replace("session", f"{prefix.capitalize()}Session")
    return type_name


def library_of(struct):
    return "Zonara_API" if struct.name.startswith("Zonara") else "Dimora_API"


def header_check(d, library, header, prefix):
    lines = [banner("//"),
             f"// Each function that {header} declares has the type the description gives it; a\n",
             "// header that drifts from the description fails to compile.\n",
             "#include <cstddef>\n#include <cstdint>\n#include <type_traits>\n\n", f'#include "{header}"\n\n', "namespace {\n\n",
             "template <typename Declared, typename Described>\n",
             "constexpr bool kSameType = std::is_same_v<Declared, Described>;\n\n", "}  // namespace\n\n",
             "// clang-format off\n"]
    for struct in d.structs.values():
        if library_of(struct) != library:
            continue
        lines.append(f'static_assert(sizeof({struct.name}) == {struct.size}, "{struct.name} has the described size");\n')
        for (_, field), offset in zip(struct.fields, struct.offsets):
            lines.append(f"static_assert(offsetof({struct.name}, {field}) == {offset}, "
                         f'"{struct.name}::{field} is where described");\n')
    for e in d.libraries[library]:
        params = ", ".join(c_type(p.type, prefix) for p in e.params) or "void"
        described = f"{c_type(e.result, prefix)}({prefix}_CALL*)({params}) noexcept"
        lines.append(f"static_assert(kSameType<decltype(&{e.name}), {described}>,\n"
                     f'              "{e.name} is declared with another type than described");\n')
    lines.append("// clang-format on\n")
    return "".join(lines)


# --- C++: Dimora's settings table and its one-line exports ---

GAIN_TYPES = {"red-gain": "plat::kMcRedGain", "green-gain": "plat::kMcGreenGain",
              "blue-gain": "plat::kMcBlueGain"}


def setting_row(s):
    if s.call in ("brightness", "contrast"):
        access, code = f"Access::k{camel(s.call)}", "0"
    elif s.call is not None:
        access, code = "Access::kGain", "0"
    elif s.page is not None:
        access, code = "Access::kPaged", s.data
    else:
        access, code = "Access::kCode", s.vcp
    selector = s.page if s.page is not None else "0"
    item = str(s.item) if s.page is not None else "0"
    gate = f"&MonitorContext::{s.gate}" if s.gate else "nullptr"
    gain = GAIN_TYPES.get(s.call, "0")
    return f"inline constexpr Setting kSetting{camel(s.name)}{{{access}, {code}, {selector}, {item}, {gate}, {gain}}};\n"


def settings_header(d):
    lines = [banner("//"),
             "// Dimora's settings table: one row per setting, shared by its setter and its getter.\n",
             "#pragma once\n\n", '#include "monitor/vcp_settings.h"\n\n', "namespace dimora {\n\n",
             "// clang-format off\n",
             "// kSetting<Name>{access, code (a paged setting: its data code), selector, item, getter gate, gain type}\n"]
    lines += [setting_row(s) for s in d.settings]
    lines += ["\n// The readable names, for the session calls: {name, row, code the capabilities list (a paged\n",
              "// setting: its selector), readable, writable, fixed value (or -1)}\n",
              "inline constexpr NamedSetting kNamedSettings[] = {\n"]
    for s in d.settings:
        listed = s.page if s.page is not None else s.vcp
        fixed = str(s.value) if s.value is not None else "-1"
        lines.append(f'    {{u"{s.name}", &kSetting{camel(s.name)}, {listed}, {str(s.getter is not None).lower()}, '
                     f"{str(s.setter is not None).lower()}, {fixed}}},\n")
    lines += ["};\n", "// clang-format on\n\n", "}  // namespace dimora\n"]
    return "".join(lines)


def setting_exports(d):
    lines = [banner("//"),
             "// The setting exports of Dimora_API: each a call of the generic operation with its row.\n",
             '#include "dimora_api.h"\n#include "monitor/vcp_settings_table.h"\n\n', "// clang-format off\n",
             'extern "C" {\n']
    for s in d.settings:
        row = f"dimora::kSetting{camel(s.name)}"
        if s.setter:
            if s.set_kind == "Value":
                lines.append(f"bool {s.setter}(uint32_t value) noexcept {{ return dimora::SetSetting({row}, value); }}\n")
            else:
                lines.append(f"bool {s.setter}() noexcept {{ return dimora::SetSetting({row}, {s.value}); }}\n")
        if s.getter:
            if s.get_kind == "MinCurrentMax":
                lines.append(f"bool {s.getter}(uint32_t* minimum, uint32_t* current, uint32_t* maximum) noexcept "
                             f"{{ return dimora::GetSettingRange({row}, minimum, current, maximum); }}\n")
            else:
                lines.append(f"bool {s.getter}(uint32_t* current, uint32_t* maximum) noexcept "
                             f"{{ return dimora::GetSetting({row}, current, maximum); }}\n")
    lines += ["}\n", "// clang-format on\n"]
    return "".join(lines)


# --- dimora's setting table ---

def dimora_table(d):
    lines = [banner("//"), """// The one table of dimora's settings: readable name, how it is read and written, and which export
// of Dimora_API does it. settings.cpp expands it into names and kinds (no Windows,
// unit-testable); dimora calls each setting through its session by the readable name.
//
// X(name, code, get kind, getter, set kind, setter, gated, where, summary)
//   code:     the VCP code ("0x10"), or page selector and item of the vendor page protocol
//             ("0xE7:01": selector 0xE7, item 01); profiles carry it beside the name
//   get kind: MinCurrentMax (high-level call: minimum, current, maximum), CurrentMax, None
//   set kind: Value (one 32-bit value), NoValue, None
//   gated:    the getter answers 0 at once, without DDC/CI traffic, while the capability flag of
//             its page item is 0 (see `dimora caps`)
#pragma once

// clang-format off
#define DIMORA_SETTINGS(X) \\
"""]
    rows = []
    for s in d.settings:
        rows.append(f'  X("{s.name}", "{s.code}", {s.get_kind}, {s.getter or "nullptr"}, {s.set_kind}, '
                    f'{s.setter or "nullptr"}, {"true" if s.gate else "false"}, "{s.where}", {json.dumps(s.summary)})')
    lines.append(" \\\n".join(rows) + "\n")
    lines.append("// clang-format on\n")
    return "".join(lines)


# --- the Node package ---

def node_settings(d):
    lines = ["'use strict';\n", banner("//"),
             """// The readable setting names and the exports behind them, the same rows as dimora's table
// (tools/dimora/settings_table.h).
//
// [name, code, get kind, getter, set kind, setter, gated]
//   code:     the VCP code ("0x10"), or page selector and item ("0xE7:01")
//   get kind: MinCurrentMax (minimum, current, maximum), CurrentMax, None
//   set kind: Value (one value), NoValue, None
//   gated:    the getter answers 0 at once, without DDC/CI traffic, until capabilities() has
//             found the item offered
const ROWS = [
"""]
    for s in d.settings:
        row = [s.name, s.code, s.get_kind, s.getter, s.set_kind, s.setter, bool(s.gate)]
        lines.append("  [" + ", ".join(js_value(v) for v in row) + "],\n")
    lines.append("""];

const SETTINGS = new Map(
  ROWS.map(([name, code, get, getter, set, setter, gated]) => [
    name,
    Object.freeze({ name, code, get, getter, set, setter, gated }),
  ]),
);

module.exports = { ROWS, SETTINGS };
""")
    return "".join(lines)


def js_value(v):
    if v is None:
        return "null"
    if v is True:
        return "true"
    if v is False:
        return "false"
    if isinstance(v, int):
        return str(v)
    return "'" + v.replace("\\", "\\\\").replace("'", "\\'") + "'"


def ts_union(names):
    return " | ".join(f"'{n}'" for n in names) if names else "never"


def wrap_union(names, indent="  "):
    out, line = [], ""
    for n in names:
        part = f"'{n}'"
        if line and len(line) + len(part) + 3 > 96:
            out.append(line)
            line = ""
        line = part if not line else f"{line} | {part}"
    out.append(line)
    return "".join(f"\n{indent}| {l}" for l in out)


def ts_settings(d):
    names = [s.name for s in d.settings]
    return ("/** The readable setting names, as the dimora tool names them. */\n"
            f"export type SettingName ={wrap_union(names)};\n\n"
            "/** Settings that have no getter (write only). */\n"
            f"export type WriteOnlySetting = {ts_union([s.name for s in d.settings if s.access == 'write'])};\n"
            "/** Settings that have no setter (read only). */\n"
            f"export type ReadOnlySetting = {ts_union([s.name for s in d.settings if s.access == 'read'])};\n"
            "/** The high-level settings, whose reading includes a minimum. */\n"
            f"export type RangedSetting = {ts_union([s.name for s in d.settings if s.get_kind == 'MinCurrentMax'])};\n"
            "/** Settings written without a value. */\n"
            f"export type ValuelessSetting = {ts_union([s.name for s in d.settings if s.set_kind == 'NoValue'])};\n")



# --- C#: the P/Invoke declarations ---

CS_HEADER = """// P/Invoke declarations for .NET hosts of Zonara_API.dll and Dimora_API.dll. Every export is
// __cdecl; one-byte bool results are marshalled as U1; handles and callback values are IntPtr, so
// the same declarations serve both architectures.
//
// Which DLL a process loads: a 32-bit process needs the x86 build, a 64-bit process the x64 build
// (same file names). The NuGet package carries them in runtimes/win-x86/native/ and
// runtimes/win-x64/native/: a modern .NET host takes the folder of its RuntimeIdentifier (publish
// for win-x86 or win-x64) or, without one (AnyCPU), the folder matching the bitness of the running
// process; a .NET Framework host gets the DLLs of its PlatformTarget copied beside it by the
// package's .targets (AnyCPU: x64, or x86 with Prefer32Bit). The DLLs are looked up only in the
// assembly's folder and the system directory (DefaultDllImportSearchPaths), never the current
// directory or PATH.
//
// Callbacks: the library may call a delegate long after the call that registered it, so keep
// the delegate alive for as long as it is registered (a delegate that was only a local variable
// is collected by the garbage collector and the next call crashes the process): ZonaraCallback and
// DimoraCallback (Callbacks.cs) do that for you. Zonara_API calls it from three threads (tracker,
// the thread that enabled layouts, the hook thread): marshal to the UI thread with BeginInvoke
// (Invoke is allowed too, the library does not deadlock on it). Dimora_API calls it on the thread
// that enabled the watcher. The delegates are declared Cdecl as in the headers; a StdCall function
// pointer (IntPtr overloads) works too on x86, where the library restores the stack after the call.
#nullable enable
using System;
using System.Runtime.InteropServices;

[assembly: DefaultDllImportSearchPaths(DllImportSearchPath.AssemblyDirectory | DllImportSearchPath.System32)]

namespace Vemo.Interop
{
    /// <summary>Receives one UTF-16 message; the result is ignored except by the re-send exports.</summary>
    [UnmanagedFunctionPointer(CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
    public delegate int ZonaraNotifyCallback([MarshalAs(UnmanagedType.LPWStr)] string? text);

    /// <summary>Receives the file name of a listed application that came to the foreground.</summary>
    [UnmanagedFunctionPointer(CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
    public delegate int DimoraNotifyCallback([MarshalAs(UnmanagedType.LPWStr)] string? text);
"""
CS_CLASSES = {"Zonara_API": ("ZonaraApi", "Zonara_API.dll: window layout zones."),
              "Dimora_API": ("DimoraApi", "Dimora_API.dll: monitor settings over DDC/CI.")}
CS_SCALARS = {"bool": "bool", "int32_t": "int", "uint32_t": "uint", "intptr_t": "IntPtr", "void": "void",
              "handle": "IntPtr", "session": "IntPtr", "char16": "char"}


def xml(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


CS_KEYWORDS = {"out", "ref", "in", "params", "object", "string", "base", "event", "lock", "fixed", "checked",
               "operator", "namespace", "class", "struct", "default", "this", "new", "internal", "public"}


def cs_param(p, library, callback_as_pointer):
    text = cs_param_text(p, library, callback_as_pointer)
    return text[: -len(p.name)] + "@" + p.name if p.name in CS_KEYWORDS else text


def cs_param_text(p, library, callback_as_pointer):
    if p.type == "text":
        return f"[MarshalAs(UnmanagedType.LPWStr)] string {p.name}"
    if p.type == "callback":
        return f"IntPtr {p.name}" if callback_as_pointer else f"{library.split('_')[0]}NotifyCallback {p.name}"
    if p.direction == "in":
        return f"{CS_SCALARS[p.type]} {p.name}"
    target = CS_SCALARS.get(p.target, p.target)  # a struct keeps its name
    u1 = "[MarshalAs(UnmanagedType.U1)] " if target == "bool" else ""
    if p.direction == "buffer":
        subtype = {"bool": "U1", "char": "U2"}.get(target)
        array = f"[MarshalAs(UnmanagedType.LPArray, ArraySubType = UnmanagedType.{subtype})] " if subtype else ""
        return f"{array}[Out] {target}[] {p.name}"
    return f"{u1}{p.direction.replace('inout', 'ref')} {target} {p.name}"


def cs_struct(struct):
    layout = ", CharSet = CharSet.Unicode" if struct.lengths else ""
    out = [f"\n    /// <summary>{xml(struct.doc)}</summary>\n", f"    [StructLayout(LayoutKind.Sequential{layout})]\n",
           f"    public struct {struct.name}\n    {{\n"]
    for t, name in struct.fields:
        out.append(f"        /// <summary>The header's <c>{name}</c>.</summary>\n")
        if t == "char16":
            out.append(f"        [MarshalAs(UnmanagedType.ByValTStr, SizeConst = {struct.lengths[name]})] public string {name};\n")
        else:
            out.append(f"        public {CS_SCALARS[t]} {name};\n")
    out.append("    }\n")
    return "".join(out)


def csharp(d):
    out = [banner("//"), CS_HEADER]
    for library in LIBRARIES:
        cls, summary = CS_CLASSES[library]
        out.append(f"\n    /// <summary>{summary}</summary>\n    public static class {cls}\n    {{\n")
        out.append(f'        /// <summary>The file name the declarations load.</summary>\n'
                   f'        public const string Dll = "{library}.dll";\n')
        for e in d.libraries[library]:
            forms = [False] + ([True] if any(p.type == "callback" for p in e.params) else [])
            for pointer_form in forms:
                doc = "The same with a native function pointer (IntPtr.Zero unregisters)." if pointer_form else e.doc
                params = ", ".join(cs_param(p, library, pointer_form) for p in e.params)
                out.append(f"\n        /// <summary>{xml(doc)}</summary>\n")
                out.append(f'        [DllImport(Dll, EntryPoint = "{e.name}", CallingConvention = CallingConvention.Cdecl, '
                           "ExactSpelling = true)]\n")
                if e.result == "bool":
                    out.append("        [return: MarshalAs(UnmanagedType.U1)]\n")
                out.append(f"        public static extern {CS_SCALARS[e.result]} {e.name}({params});\n")
        out.append("    }\n")
        out += [cs_struct(st) for st in d.structs.values() if library_of(st) == library]
    out.append("}\n")
    return "".join(out)


# --- the widths each binding is checked against, in its own runtime ---

def widths_rows(d):
    """(library, name, result widths, [parameter widths]) for every export."""
    rows = []
    for library in LIBRARIES:
        for e in d.libraries[library]:
            rows.append((library, e.name, TYPES[e.result]["widths"], [p.widths for p in e.params],
                         [p.pointee for p in e.params], [p.direction for p in e.params]))
    return rows


def widths_json(d):
    """One line per export: {"result": {"ia32": n, "x64": n}, "params": [...], "pointees": [...], "directions": [...]}."""
    lines = ['{"about": ' + json.dumps(banner("").strip()) + ',\n "exports": {\n']
    for i, library in enumerate(LIBRARIES):
        rows = [r for r in widths_rows(d) if r[0] == library]
        lines.append(f'  "{library}": {{\n')
        for j, (_, name, result, params, pointees, directions) in enumerate(rows):
            arch = lambda w: {"ia32": w[0], "x64": w[1]}  # noqa: E731
            entry = {"result": arch(result), "params": [arch(w) for w in params],
                     "pointees": [arch(w) for w in pointees], "directions": directions}
            comma = "," if j + 1 < len(rows) else ""
            lines.append(f'   "{name}": {json.dumps(entry)}{comma}\n')
        lines.append("  }" + ("," if i + 1 < len(LIBRARIES) else "") + "\n")
    lines.append(" }\n}\n")
    return "".join(lines)


def widths_csharp(d):
    out = [banner("//"), """// The width in bytes of each export's result and parameters on x86 and x64, as described;
// ExportWidthChecks compares the declarations of the Vemo.Interop assembly with them.
namespace Vemo.Tests
{
    internal static class ExportWidths
    {
        internal sealed class Entry
        {
            internal string Dll, Name;
            internal int[] Result;  // x86, x64
            internal int[][] Params;  // per parameter: x86, x64
            internal int[][] Pointees;  // per parameter, what it points at (0: not a pointer): x86, x64
            internal string[] Directions;  // per parameter: in, out, inout, buffer
        }

        internal static readonly Entry[] All =
        {
"""]
    for library, name, result, params, pointees, directions in widths_rows(d):
        ps = ", ".join(f"new[] {{ {a}, {b} }}" for a, b in params)
        pt = ", ".join(f"new[] {{ {a}, {b} }}" for a, b in pointees)
        dr = ", ".join(f'"{x}"' for x in directions)
        out.append(f'            new Entry {{ Dll = "{library}.dll", Name = "{name}", Result = new[] {{ {result[0]}, {result[1]} }}, '
                   f"Params = new int[][] {{ {ps} }}, Pointees = new int[][] {{ {pt} }}, Directions = new string[] {{ {dr} }} }},\n")
    out.append("        };\n    }\n}\n")
    return "".join(out)



# --- the Node package: koffi declarations and the TypeScript types of the calls ---

KOFFI_SCALARS = {"void": "void", "bool": "bool", "int32_t": "int32_t", "uint32_t": "uint32_t",
                 "intptr_t": "intptr_t", "handle": "intptr_t", "session": "intptr_t", "text": "const char16_t *",
                 "callback": "intptr_t", "char16": "uint16_t"}
TS_SCALARS = {"void": "void", "bool": "boolean", "int32_t": "number", "uint32_t": "number",
              "intptr_t": "number | bigint", "handle": "number | bigint", "session": "number | bigint",
              "text": "string | null",
              "callback": "number | bigint"}
TS_BUFFERS = {"int32_t": "Int32Array", "uint32_t": "Uint32Array", "bool": "Uint8Array", "char16": "Uint16Array"}


def koffi_param(p):
    if p.direction == "in":
        return js_value(KOFFI_SCALARS[p.type])
    if "struct" in p.info:
        if p.direction == "buffer":
            return f"koffi.pointer({p.target})"  # memory for the length's records, filled in place
        return f"koffi.{p.direction}(koffi.pointer({p.target}))"
    pointer = f"'{KOFFI_SCALARS.get(p.target, p.target)} *'"
    if p.direction == "buffer":
        return pointer  # a typed array of at least the length's elements, filled in place
    return f"koffi.{p.direction}({pointer})"


def ts_param(p):
    if p.direction == "in":
        return f"{p.name}: {TS_SCALARS[p.type]}"
    if "struct" in p.info:
        return f"{p.name}: Uint8Array" if p.direction == "buffer" else f"{p.name}: Partial<{p.target}>"
    if p.direction == "buffer":
        return f"{p.name}: {TS_BUFFERS[p.target]}"
    return f"{p.name}: [{TS_SCALARS[p.target]}]"


def node_api(d):
    out = ["'use strict';\n", banner("//"),
           """// Every export of both libraries as koffi declares it: [name, result, parameters]. Out parameters
// take a one-element array that the call fills; text is UTF-16 (a JS string or null).
const koffi = require('koffi');
"""]
    for st in d.structs.values():
        fields = ", ".join(f"{name}: koffi.array('char16_t', {st.lengths[name]}, 'String')" if t == "char16"
                           else f"{name}: '{t}'" for t, name in st.fields)
        out.append(f"\n// {st.doc}\nconst {st.name} = koffi.struct('{st.name}', {{ {fields} }});\n")
    out.append("""
const EXPORTS = {
""")
    for library in LIBRARIES:
        out.append(f"  {library}: [\n")
        for e in d.libraries[library]:
            params = ", ".join(koffi_param(p) for p in e.params)
            out.append(f"    [{js_value(e.name)}, {js_value(KOFFI_SCALARS[e.result])}, [{params}]],\n")
        out.append("  ],\n")
    out.append("""};

// Declares every export of `library` ('Zonara_API' or 'Dimora_API') from the koffi library `lib`,
// all __cdecl; returns an object of the functions by export name.
function declare(lib, library) {
  const api = {};
  for (const [name, result, params] of EXPORTS[library]) api[name] = lib.func('__cdecl', name, result, params);
  return api;
}

module.exports = { EXPORTS, declare""" + "".join(f", {st}" for st in d.structs) + """ };
""")
    return "".join(out)


def node_api_types(d):
    out = [banner("//"), "// The exports of both libraries as lib/api.js declares them.\n"]
    for st in d.structs.values():
        fields = " ".join(f"{name}: {'string' if t == 'char16' else 'number'};" for t, name in st.fields)
        out.append(f"\n/** {st.doc} */\nexport interface {st.name} {{ {fields} }}\n")
    for library in LIBRARIES:
        out.append(f"\nexport interface {library.split('_')[0]}Exports {{\n")
        for e in d.libraries[library]:
            params = ", ".join(ts_param(p) for p in e.params)
            out.append(f"  /** {e.doc.replace('*/', '* /')} */\n  {e.name}({params}): {TS_SCALARS[e.result]};\n")
        out.append("}\n")
    out.append("""
/** [name, result, parameters] of every export, as koffi takes them. */
export const EXPORTS: { Zonara_API: [string, string, unknown[]][]; Dimora_API: [string, string, unknown[]][] };
export function declare(lib: unknown, library: 'Zonara_API'): ZonaraExports;
export function declare(lib: unknown, library: 'Dimora_API'): DimoraExports;
""")
    return "".join(out)



def csharp_settings(d):
    def cs(v):
        return "null" if v is None else f'"{v}"'
    out = [banner("//"), """// The rows of DdcSettings.All: one per setting, the same rows as dimora's and the Node package's.
namespace Vemo.Interop.Monitors
{
    internal static class DdcSettingRows
    {
        internal static readonly DdcSetting[] All =
        {
"""]
    for s in d.settings:
        out.append(f"            new DdcSetting({cs(s.name)}, {cs(s.code)}, DdcGetKind.{s.get_kind}, {cs(s.getter)}, "
                   f"DdcSetKind.{s.set_kind}, {cs(s.setter)}, {'true' if s.gate else 'false'}),\n")
    out.append("        };\n    }\n}\n")
    return "".join(out)


REGION_BEGIN = "// BEGIN generated from api/api.json by api/generate.py; do not edit this part.\n"
REGION_END = "// END generated part\n"


def replace_region(rel, generated):
    """A hand-written file with one generated part between the markers."""
    with open(os.path.join(ROOT, rel), encoding="utf-8", newline="") as f:
        text = f.read()
    begin, end = text.find(REGION_BEGIN), text.find(REGION_END)
    if begin < 0 or end < begin:
        raise DescriptionError(f"{rel} lacks the markers of its generated part")
    return text[:begin + len(REGION_BEGIN)] + generated + text[end:]


# Figures that Markdown files state, kept as the description gives them: every span
# <!-- api:NAME -->VALUE<!-- /api --> of these files is rewritten with the value of NAME.
MARKDOWN_WITH_FIGURES = ("README.md", "docs/package/README.md")
FIGURE_SPAN = re.compile(r"<!-- api:([a-z-]+) -->(.*?)<!-- /api -->", re.S)


def figures(d):
    return {"zonara-exports": str(len(d.libraries["Zonara_API"])),
            "dimora-exports": str(len(d.libraries["Dimora_API"])),
            "settings": str(len(d.settings))}


def fill_figures(rel, values):
    with open(os.path.join(ROOT, rel), encoding="utf-8", newline="") as f:
        text = f.read()

    def value(m):
        if m.group(1) not in values:
            raise DescriptionError(f"{rel} names a figure the description has not: {m.group(1)}")
        return f"<!-- api:{m.group(1)} -->{values[m.group(1)]}<!-- /api -->"
    return FIGURE_SPAN.sub(value, text)


def outputs(d):
    files = {}
    for rel in MARKDOWN_WITH_FIGURES:
        files[rel] = fill_figures(rel, figures(d))
    for library in LIBRARIES:
        files[DEF_FILES[library]] = def_file(d, library)
    files["src/layout/zonara_api_check.cpp"] = header_check(d, "Zonara_API", "zonara_api.h", "ZONARA")
    files["src/monitor/dimora_api_check.cpp"] = header_check(d, "Dimora_API", "dimora_api.h", "DIMORA")
    files["src/monitor/vcp_settings_table.h"] = settings_header(d)
    files["src/monitor/setting_exports.cpp"] = setting_exports(d)
    files["tools/dimora/settings_table.h"] = dimora_table(d)
    files["bindings/node/lib/settings.js"] = node_settings(d)
    files["bindings/node/index.d.ts"] = replace_region("bindings/node/index.d.ts", ts_settings(d))
    files["bindings/node/lib/api.js"] = node_api(d)
    files["bindings/node/lib/api.d.ts"] = node_api_types(d)
    files["bindings/dotnet/NativeMethods.cs"] = csharp(d)
    files["bindings/dotnet/Monitors/DdcSettingRows.cs"] = csharp_settings(d)
    files["tests/bindings/export_widths.json"] = widths_json(d)
    files["tests/dotnet/host/ExportWidths.cs"] = widths_csharp(d)
    files["fuzz/sequence_settings.h"] = setting_tables.fuzz_settings(d, banner("//"))
    files["tests/wine/host/setting_rows.h"] = setting_tables.wine_setting_rows(d, banner("//"))
    files.update(platform_calls.outputs(platform_calls.load()))
    return files


def load(path=None):
    with open(path or os.path.join(ROOT, SOURCE), encoding="utf-8") as f:
        return Description(json.load(f))


def main(argv):
    check = "--check" in argv[1:]
    try:
        d = load()
    except (DescriptionError, ValueError) as error:
        print(f"{SOURCE}: {error}", file=sys.stderr)
        return 2
    try:
        platform_calls.load()
    except (platform_calls.PlatformError, ValueError) as error:
        print(f"{platform_calls.SOURCE}: {error}", file=sys.stderr)
        return 2
    stale = []
    for rel, content in outputs(d).items():
        path = os.path.join(ROOT, rel)
        try:
            with open(path, encoding="utf-8", newline="") as f:
                current = f.read()
        except FileNotFoundError:
            current = None
        if current == content:
            continue
        stale.append(rel)
        if not check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(content)
    if check and stale:
        print(f"generated files differ from {SOURCE}; run python3 api/generate.py:", file=sys.stderr)
        for rel in stale:
            print(f"  {rel}", file=sys.stderr)
        return 1
    if not check:
        for rel in stale:
            print(f"wrote {rel}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
