#!/usr/bin/env python3
"""Nothing described goes untested: every export of api/api.json is called by a step of the
sequence fuzzer and by a check under Wine, and the fuzzer takes the settings from the description.

A name counts where the source calls it or names it in a string of its own (GetProcAddress);
comments and longer texts (check descriptions) do not count. A second name of an export
(`same_as`) is the same function: it counts through its first name, and the Wine export check
resolves every name of the .def files.
"""
import glob
import json
import os
import re
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LIBRARIES = ("Zonara_API", "Dimora_API")

# The sequence fuzzer's steps: the operation tables with the helpers they call (the host's
# callbacks, the checked binding), and the generated setting table. The driver, whose teardown
# runs after every input, does not count.
FUZZ_OPERATIONS = ("fuzz/sequence_*.cpp",)
FUZZ_DRIVER = "fuzz/sequence_fuzz.cpp"
FUZZ_GENERATED = ("fuzz/sequence_settings.h",)
# The checks that run under Wine on both architectures (tests/wine/CMakeLists.txt registers the same
# groups for the windows and windows-x64 presets): the host program's groups, the tools' checks,
# the soak, and the helper programs they start. The fake dxva2 implements no export.
WINE_CHECKS = ("tests/wine/*.cpp", "tests/wine/host/*.cpp", "tests/wine/host/*.h",
               "tests/wine/tools/*.cpp", "tests/wine/tools/*.h", "tests/wine/soak/*.cpp",
               "tests/wine/soak/*.h")


def exports():
    with open(os.path.join(ROOT, "api/api.json"), encoding="utf-8") as f:
        data = json.load(f)
    out = []
    for library in LIBRARIES:
        for e in data[library]:
            if "same_as" not in e:
                out.append((library, e["name"]))
    settings = set()
    for s in data["settings"]:
        settings.update(n for n in (s.get("get"), s.get("set")) if n)
    return out, settings


def code_of(path):
    """The file's code without comments, and its string literals apart."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    literals = []

    def keep(m):
        token = m.group(0)
        if token.startswith("/"):
            return " "
        literals.append(token[1:-1])
        return '""'

    code = re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"', keep, text, flags=re.S)
    return code, set(literals)


def sources(patterns):
    files = sorted({f for p in patterns for f in glob.glob(os.path.join(ROOT, p))})
    return {os.path.relpath(f, ROOT): code_of(f) for f in files}


def names_in(name, library, files):
    """The files that call `name` or name it in a string of their own."""
    # The fuzzer links both libraries into one program and renames the monitor library's copy of
    # the one name they share (sequence_apis.h).
    spellings = [name] + ([f"dimora_{name}"] if library == "Dimora_API" else [])
    pattern = re.compile(r"\b(" + "|".join(map(re.escape, spellings)) + r")\b")
    return [rel for rel, (code, literals) in files.items() if pattern.search(code) or name in literals]


class FuzzerCoverage(unittest.TestCase):
    maxDiff = None

    def test_every_export_is_a_step_of_the_sequence_fuzzer(self):
        described, _ = exports()
        files = sources(FUZZ_OPERATIONS + FUZZ_GENERATED)
        files.pop(FUZZ_DRIVER, None)
        missing = [f"{library} {name}" for library, name in described
                   if not names_in(name, library, files)]
        self.assertEqual(missing, [], "exports no step of the sequence fuzzer calls: add an operation "
                         "for each to fuzz/sequence_monitor_operations.cpp or "
                         "sequence_layout_operations.cpp (and its steps to a seed in "
                         "fuzz/make_sequence_seeds.py)")

    def test_the_settings_come_from_the_description(self):
        _, settings = exports()
        generated = sources(FUZZ_GENERATED)
        self.assertEqual([s for s in sorted(settings) if not names_in(s, "Dimora_API", generated)], [],
                         "fuzz/sequence_settings.h lacks settings: run python3 api/generate.py")
        copies = {rel: [s for s in sorted(settings) if names_in(s, "Dimora_API", {rel: code})]
                  for rel, code in sources(("fuzz/*.cpp", "fuzz/*.h")).items()
                  if rel not in FUZZ_GENERATED}
        copies = {rel: names for rel, names in copies.items() if names}
        self.assertEqual(copies, {}, "the fuzzer names setting exports by hand; take them from "
                         "fuzz/sequence_settings.h (generated from api/api.json)")


class WineCoverage(unittest.TestCase):
    maxDiff = None

    def test_every_export_has_a_wine_check(self):
        described, _ = exports()
        files = sources(WINE_CHECKS)
        listing, missing = [], []
        for library, name in described:
            where = names_in(name, library, files)
            listing.append(f"  {library} {name}: {', '.join(where) or '-'}")
            if not where:
                missing.append(f"{library} {name}")
        if os.environ.get("COVERAGE_LIST"):
            print("\nWine checks of each export:\n" + "\n".join(listing))
        self.assertEqual(missing, [], "exports that no check under Wine calls: call each from a check "
                         "group of tests/wine/host (tests/wine/host/export_calls_checks.cpp calls "
                         "the ones no other group needs)")


if __name__ == "__main__":
    unittest.main()
