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

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = "api/api.json"
LIBRARIES = ("Zonara_API", "Dimora_API")
DEF_FILES = {"Zonara_API": "src/layout/Zonara_API.def", "Dimora_API": "src/monitor/Dimora_API.def"}


class DescriptionError(Exception):
    pass


# The types an export may use. Widths in bytes on x86 and x64 (what a caller pushes or passes in a
# register for one argument, before promotion); `pointer` marks a type that is an address.
#   c:    the C type of the public header (prefix is ZONARA or DIMORA)
TYPES = {
    "void": {"widths": (0, 0), "pointer": False},
    "bool": {"widths": (1, 1), "pointer": False},
    "int32_t": {"widths": (4, 4), "pointer": False},
    "uint32_t": {"widths": (4, 4), "pointer": False},
    "intptr_t": {"widths": (4, 8), "pointer": False},
    "text": {"widths": (4, 8), "pointer": True},
    "callback": {"widths": (4, 8), "pointer": True},
    "int32_t*": {"widths": (4, 8), "pointer": True, "target": "int32_t"},
    "uint32_t*": {"widths": (4, 8), "pointer": True, "target": "uint32_t"},
    "bool*": {"widths": (4, 8), "pointer": True, "target": "bool"},
}
RESULT_TYPES = ("void", "bool", "int32_t", "uint32_t", "intptr_t")
PARAM_RE = re.compile(r"^(in|out|inout|buffer\((\w+)\))\s+(\S+)\s+([A-Za-z_]\w*)$")
SETTING_ACCESS = ("read", "write", "both")
HIGH_LEVEL_CALLS = ("brightness", "contrast", "red-gain", "green-gain", "blue-gain")


class Param:
    def __init__(self, text, where):
        m = PARAM_RE.match(text)
        if not m:
            raise DescriptionError(f"{where}: parameter '{text}' is not '<direction> <type> <name>'")
        direction, length, self.type, self.name = m.groups()
        self.direction = "buffer" if length else direction
        self.length = length  # name of the parameter that holds a buffer's element count
        if self.type not in TYPES:
            raise DescriptionError(f"{where}: unknown type '{self.type}' (known: {', '.join(TYPES)})")
        if self.type == "void":
            raise DescriptionError(f"{where}: a parameter cannot be void")
        pointer = self.type.endswith("*")
        if self.direction in ("out", "inout", "buffer") and not pointer:
            raise DescriptionError(f"{where}: '{self.name}' is {self.direction} but not a pointer")
        if self.direction == "in" and pointer:
            raise DescriptionError(f"{where}: '{self.name}' is a pointer; say out, inout or buffer(len)")

    @property
    def widths(self):
        return TYPES[self.type]["widths"]


class Export:
    def __init__(self, library, entry, by_name):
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
        self.params = [Param(p, where) for p in entry.get("params", [])]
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
        unknown = set(data) - {"about", "pages", "settings", *LIBRARIES}
        if unknown:
            raise DescriptionError(f"unknown top-level keys {sorted(unknown)}")
        self.exports = {}  # (library, name) -> Export
        self.libraries = {}
        for library in LIBRARIES:
            by_name = {}
            for entry in data.get(library, []):
                e = Export(library, entry, by_name)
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


def outputs(d):
    files = {}
    for library in LIBRARIES:
        files[DEF_FILES[library]] = def_file(d, library)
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
