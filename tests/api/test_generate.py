#!/usr/bin/env python3
"""The generated files are current, and the generator refuses a description it cannot trust."""
import copy
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "api"))
import generate  # noqa: E402


def read(rel):
    with open(os.path.join(ROOT, rel), encoding="utf-8", newline="") as f:
        return f.read()


class GeneratedFilesTest(unittest.TestCase):
    def setUp(self):
        with open(os.path.join(ROOT, generate.SOURCE), encoding="utf-8") as f:
            self.data = json.load(f)

    def test_checked_in_files_match_the_description(self):
        stale = [rel for rel, text in generate.outputs(generate.Description(self.data)).items()
                 if not os.path.exists(os.path.join(ROOT, rel)) or read(rel) != text]
        self.assertEqual(stale, [], "run python3 api/generate.py and commit the result")

    def test_the_readmes_export_counts_follow_the_description(self):
        data = copy.deepcopy(self.data)
        counts = {library: len(data[library]) for library in generate.LIBRARIES}
        data["Zonara_API"].append({"name": "Zonara_Example", "result": "int32_t", "params": [],
                                   "doc": "An example.", "extension": True})
        readme = generate.outputs(generate.Description(data))["README.md"]
        self.assertIn(f"<!-- api:zonara-exports -->{counts['Zonara_API'] + 1}<!-- /api -->", readme)
        self.assertIn(f"<!-- api:dimora-exports -->{counts['Dimora_API']}<!-- /api -->", readme)
        # No count of export names is stated outside a generated span.
        for rel in generate.MARKDOWN_WITH_FIGURES:
            bare = generate.FIGURE_SPAN.sub("", read(rel))
            self.assertIsNone(re.search(r"\b\d+ (and \d+ )?export names", bare), rel)

    def test_a_changed_entry_leaves_its_generated_files_stale(self):
        data = copy.deepcopy(self.data)
        data["Dimora_API"].append({"name": "Dimora_Example", "result": "int32_t",
                                   "params": ["in int32_t slot"], "doc": "An example.",
                                   "extension": True})
        changed = generate.outputs(generate.Description(data))
        stale = {rel for rel, text in changed.items() if read(rel) != text}
        self.assertIn(generate.DEF_FILES["Dimora_API"], stale)
        self.assertNotIn(generate.DEF_FILES["Zonara_API"], stale)

    def test_a_changed_parameter_type_reaches_every_binding(self):
        data = copy.deepcopy(self.data)
        entry = next(e for e in data["Zonara_API"] if e["name"] == "vemo_get_zonara_template")
        entry["params"] = ["in intptr_t slot"]
        changed = generate.outputs(generate.Description(data))
        stale = {rel for rel, text in changed.items() if read(rel) != text}
        self.assertEqual(stale, {"src/layout/zonara_api_check.cpp", "bindings/dotnet/NativeMethods.cs",
                                 "bindings/node/lib/api.js", "bindings/node/lib/api.d.ts",
                                 "tests/bindings/export_widths.json", "tests/dotnet/host/ExportWidths.cs"})
        self.assertIn("IntPtr slot", changed["bindings/dotnet/NativeMethods.cs"])

    @unittest.skipUnless(shutil.which("c++"), "no C++ compiler")
    def test_the_header_check_refuses_a_header_that_drifted(self):
        data = copy.deepcopy(self.data)
        entry = next(e for e in data["Zonara_API"] if e["name"] == "vemo_get_zonara_template")
        entry["params"] = ["in uint32_t slot"]  # the header declares int32_t
        drifted = generate.outputs(generate.Description(data))["src/layout/zonara_api_check.cpp"]
        current = read("src/layout/zonara_api_check.cpp")
        with tempfile.TemporaryDirectory() as work:
            results = {}
            for name, text in (("current", current), ("drifted", drifted)):
                source = os.path.join(work, name + ".cpp")
                with open(source, "w", encoding="utf-8") as f:
                    f.write(text)
                results[name] = subprocess.run(
                    ["c++", "-std=c++20", "-fsyntax-only", "-I", os.path.join(ROOT, "include"), source],
                    capture_output=True, text=True)
        self.assertEqual(results["current"].returncode, 0, results["current"].stderr)
        self.assertNotEqual(results["drifted"].returncode, 0)
        self.assertIn("vemo_get_zonara_template is declared with another type", results["drifted"].stderr)


class HeadersTest(unittest.TestCase):
    """The generated checks assert each described export against its header; this is the other way:
    every function a header declares is described (a declaration without an entry has no export)."""

    def test_every_declared_function_is_described(self):
        d = generate.load()
        for library, header, prefix in (("Zonara_API", "include/zonara_api.h", "ZONARA"),
                                        ("Dimora_API", "include/dimora_api.h", "DIMORA")):
            with self.subTest(library):
                declared = set(re.findall(prefix + r"_CALL\s+(\w+)\s*\(", read(header)))
                described = {e.name for e in d.libraries[library]}
                self.assertEqual(declared - described, set(), f"declared in {header} but not in api/api.json")


class RefusedEntriesTest(unittest.TestCase):
    """Each case edits one entry of the real description; the generator must name the fault."""

    def setUp(self):
        with open(os.path.join(ROOT, generate.SOURCE), encoding="utf-8") as f:
            self.data = json.load(f)

    def export(self, data, name):
        return next(e for e in data["Dimora_API"] if e["name"] == name)

    def setting(self, data, name):
        return next(s for s in data["settings"] if s["name"] == name)

    def test_faults(self):
        cases = [
            ("a pointer without a direction",
             lambda d: self.export(d, "Monitor_GET_Gamma").update(params=["in uint32_t* current", "out uint32_t* maximum"]),
             "is a pointer"),
            ("an out parameter that is not a pointer",
             lambda d: self.export(d, "Monitor_Set_Gamma").update(params=["out uint32_t value"]),
             "not a pointer"),
            ("a type the generator has no width for",
             lambda d: self.export(d, "Monitor_Set_Gamma").update(params=["in long value"]),
             "unknown type"),
            ("a missing doc line",
             lambda d: self.export(d, "Monitor_Set_Gamma").update(doc=""),
             "doc line"),
            ("an export listed twice",
             lambda d: d["Dimora_API"].append(dict(self.export(d, "Monitor_Set_Gamma"))),
             "listed twice"),
            ("a second name of an unknown export",
             lambda d: d["Dimora_API"].append({"name": "X", "same_as": "Nope"}),
             "same_as"),
            ("a buffer whose length parameter is missing",
             lambda d: self.export(d, "Monitor_Set_Gamma").update(params=["buffer(count) int32_t* rects"]),
             "needs an integer length"),
            ("a setting whose getter is not an export",
             lambda d: self.setting(d, "gamma").update(get="Monitor_GET_Gama"),
             "not a Dimora_API export"),
            ("a getter whose shape is not current, maximum",
             lambda d: self.setting(d, "gamma").update(get="Monitor_Get_SN"),
             "must be bool(out uint32_t*"),
            ("access that disagrees with the exports",
             lambda d: self.setting(d, "gamma").update(access="read"),
             "disagree"),
            ("a page that is not described",
             lambda d: self.setting(d, "gamma").update(page="0xE9"),
             "is not one of"),
            ("a code in lower case",
             lambda d: self.setting(d, "saturation").update(vcp="0x8a"),
             "capital hex"),
            ("a setting listed twice",
             lambda d: d["settings"].append(dict(self.setting(d, "gamma"))),
             "listed twice"),
        ]
        for name, edit, message in cases:
            with self.subTest(name):
                data = copy.deepcopy(self.data)
                edit(data)
                with self.assertRaises(generate.DescriptionError) as raised:
                    generate.Description(data)
                self.assertIn(message, str(raised.exception))


if __name__ == "__main__":
    unittest.main()
