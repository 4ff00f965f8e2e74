#!/usr/bin/env python3
"""Checks the shipped PE files of one architecture of a staged package, read as files: version
resources, the tools' manifests, that the binaries are stripped and tied to their debug files in
symbols/<rid>/ (the DWARF <file>.debug and the PDB), and that every export's address resolves
from each of those files to its own name and a source line of ours. Prints PASS/FAIL lines; exit 1
when anything failed.

    check_binaries.py STAGE RID VERSION DEF...
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pe_info  # noqa: E402

WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
BINARIES = {  # file: (folder, is a tool, wants common controls v6)
    "Zonara_API.dll": ("runtimes/{rid}/native", False, False),
    "Dimora_API.dll": ("runtimes/{rid}/native", False, False),
    "dimora.exe": ("tools/{rid}", True, False),
    "zonara-host.exe": ("tools/{rid}", True, True),
}
MACHINE = {"win-x86": "x86", "win-x64": "x64"}
ADDR2LINE = {"win-x86": "i686-w64-mingw32-addr2line", "win-x64": "x86_64-w64-mingw32-addr2line"}

failures = 0


def check(ok, what, detail=""):
    global failures
    print(("PASS " if ok else "FAIL ") + what + ("" if ok or not detail else ": " + detail))
    failures += not ok
    return ok


def def_aliases(def_files):
    """Second names of the .def files (Other=Existing): the debug information names Existing."""
    aliases = {}
    for path in def_files:
        with open(path) as f:
            for line in f:
                m = re.match(r"\s+(\w+)=(\w+)", line)
                if m:
                    aliases[m.group(1)] = m.group(2)
    return aliases


def check_version(label, info, version, is_tool):
    v = info["version"]
    if not check(v is not None, f"{label} has a version resource"):
        return
    expected = version + ".0" if version.count(".") == 2 else version
    check(v["file_version"] == expected and v["product_version"] == expected,
          f"{label} file and product version {expected}",
          f"{v['file_version']} / {v['product_version']}")
    check(v["file_type"] == ("app" if is_tool else "dll"), f"{label} file type", str(v["file_type"]))
    s = v["strings"]
    name = os.path.basename(info["file"])
    check(s.get("OriginalFilename") == name and s.get("FileVersion") == version
          and s.get("ProductVersion") == version and s.get("ProductName")
          and s.get("FileDescription"),
          f"{label} names itself, its product and versions", json.dumps(s))


def check_manifest(label, info, is_tool, common_controls):
    manifest = info["manifest"]
    if not is_tool:
        check(manifest is None, f"{label} carries no application manifest (a DLL's is not wanted)")
        return
    if not check(manifest is not None, f"{label} has an application manifest"):
        return
    check("PerMonitorV2" in re.sub(r"\s", "", manifest) and
          re.search(r"<dpiAwareness[^>]*>\s*PerMonitorV2", manifest) is not None,
          f"{label} manifest: per-monitor v2 DPI awareness")
    check(re.search(r"<dpiAware[^>]*>\s*true/pm\s*<", manifest) is not None,
          f"{label} manifest: dpiAware true/pm fallback")
    check(WINDOWS_10_AND_11 in manifest.lower(), f"{label} manifest: supportedOS Windows 10/11")
    has_v6 = re.search(r'name="Microsoft\.Windows\.Common-Controls"\s+version="6\.', manifest) is not None
    check(has_v6 == common_controls,
          f"{label} manifest: common controls v6 {'requested' if common_controls else 'not requested'}")


def check_symbols(label, info, debug_path, aliases, addr2line):
    debug_sections = [s for s in info["sections"] if s.startswith(".debug_")]
    check(not debug_sections, f"{label} ships stripped", ", ".join(debug_sections))
    link = info["debug_link"]
    if not check(os.path.isfile(debug_path), f"{label}: its debug file is in the symbols folder",
                 debug_path):
        return
    with open(debug_path, "rb") as f:
        crc = zlib.crc32(f.read())
    check(link is not None and link["file"] == os.path.basename(debug_path) and link["crc32"] == crc,
          f"{label}: its .gnu_debuglink names the debug file and matches its CRC", json.dumps(link))
    debug = pe_info.describe(debug_path)
    check(info["build_id"] is not None and info["build_id"] == debug["build_id"],
          f"{label}: build id {info['build_id']} is the debug file's", str(debug["build_id"]))
    check(any(s == ".debug_line" for s in debug["sections"]), f"{label}: the debug file has line tables")

    exports = info["exports"] or {}
    if not exports:
        return
    names = sorted(exports)
    addresses = [hex(info["image_base"] + exports[n]) for n in names]
    # Read as gdb reads it (BFD's DWARF reader): llvm-symbolizer takes a binary with a CodeView
    # record to its PDB and leaves the DWARF alone.
    out = subprocess.run([addr2line, "-a", "-f", "-i", "-e", debug_path] + addresses,
                         check=True, capture_output=True, text=True).stdout.splitlines()
    frames = []  # the outermost frame of each address: (function, file, line)
    for line in out:
        if re.fullmatch(r"0x[0-9a-f]+", line):
            frames.append(["", "?", 0])
            pending = "function"
        elif frames and pending == "function":
            frames[-1][0] = line
            pending = "place"
        elif frames:
            where, _, number = line.rpartition(":")
            frames[-1][1:] = [where, int(number) if number.isdigit() else 0]
            pending = "function"
    wrong = []
    for name, (function, source, number) in zip(names, frames):
        if function != aliases.get(name, name) or not source.startswith("./src/") or not number:
            wrong.append(f"{name} -> {function} at {source}:{number}")
    check(len(frames) == len(names) and not wrong, f"{label}: each of its {len(names)} exports "
          "resolves to its function and a source line under src/ from the debug file", "; ".join(wrong))
    if frames:
        print(f"  e.g. {addresses[-1]} -> {frames[-1][0]} {frames[-1][1]}:{frames[-1][2]}")


def symbolize(symbolizer, binary, addresses):
    out = subprocess.run([symbolizer, "--output-style=JSON", "--obj=" + binary] + addresses,
                         check=True, capture_output=True, text=True).stdout
    return [frame["Symbol"][-1] if frame.get("Symbol") else {} for frame in json.loads(out)]


def check_pdb(label, info, pdb_path, aliases, symbolizer, pdbutil):
    """The PDB that Visual Studio and WinDbg read: named by the binary's CodeView record (file name
    only, as a debugger looks beside the binary and on a symbol path), the same GUID and age, and
    every export resolved from it alone (the stripped binary and the PDB in a folder of their
    own, no DWARF file anywhere the symbolizer looks)."""
    if not check(os.path.isfile(pdb_path), f"{label}: its PDB is in the symbols folder", pdb_path):
        return
    record = info["codeview"]
    check(record is not None and record["pdb"] == os.path.basename(pdb_path),
          f"{label}: its debug directory names {os.path.basename(pdb_path)}, without a folder",
          json.dumps(record))
    summary = subprocess.run([pdbutil, "dump", "-summary", pdb_path], capture_output=True,
                             text=True).stdout
    guid = re.search(r"GUID: \{([0-9A-F-]+)\}", summary)
    age = re.search(r"Age: (\d+)", summary)
    check(record is not None and guid is not None and age is not None
          and guid.group(1) == record["guid"] and int(age.group(1)) == record["age"],
          f"{label}: the PDB's GUID and age are the ones in its debug directory",
          f"binary {json.dumps(record)}, PDB {guid and guid.group(1)} age {age and age.group(1)}")
    exports = info["exports"] or {}
    if not exports:
        return
    names = sorted(exports)
    addresses = [hex(info["image_base"] + exports[n]) for n in names]
    with tempfile.TemporaryDirectory() as folder:
        binary = os.path.join(folder, os.path.basename(info["file"]))
        shutil.copy(info["file"], binary)
        # Without the PDB nothing resolves: what resolves below comes from the PDB.
        alone = symbolize(symbolizer, binary, addresses[:1])
        check(alone[0].get("FunctionName", "??") == "??" and not alone[0].get("Line"),
              f"{label}: without its PDB or debug file no export resolves", json.dumps(alone))
        shutil.copy(pdb_path, folder)
        frames = symbolize(symbolizer, binary, addresses)
    wrong = []
    for name, frame in zip(names, frames):
        function = frame.get("FunctionName", "")
        source = frame.get("FileName", "").replace("\\", "/")
        if function != aliases.get(name, name) or not source.startswith("src/") or not frame.get("Line"):
            wrong.append(f"{name} -> {function} at {source}:{frame.get('Line', 0)}")
    check(not wrong, f"{label}: each of its {len(names)} exports resolves to its function and a "
          "source line under src/ from the PDB", "; ".join(wrong))
    last = frames[-1]
    print(f"  e.g. {addresses[-1]} -> {last.get('FunctionName')} {last.get('FileName')}:{last.get('Line')}")


def main():
    stage, rid, version, *defs = sys.argv[1:]
    aliases = def_aliases(defs)
    symbolizer = next((p for p in ("llvm-symbolizer-14", "llvm-symbolizer")
                       if subprocess.run(["sh", "-c", f"command -v {p}"],
                                         capture_output=True).returncode == 0), None)
    check(symbolizer is not None, "llvm-symbolizer is installed")
    pdbutil = shutil.which("llvm-pdbutil-14") or shutil.which("llvm-pdbutil")
    check(pdbutil is not None, "llvm-pdbutil is installed")
    for name, (folder, is_tool, common_controls) in BINARIES.items():
        path = os.path.join(stage, folder.format(rid=rid), name)
        label = f"{rid}/{name}"
        if not check(os.path.isfile(path), f"{label} is in the package"):
            continue
        info = pe_info.describe(path)
        check(info["machine"] == MACHINE[rid], f"{label} is {MACHINE[rid]}", info["machine"])
        check_version(label, info, version, is_tool)
        check_manifest(label, info, is_tool, common_controls)
        if symbolizer is not None:
            check_symbols(label, info, os.path.join(stage, "symbols", rid, name + ".debug"),
                          aliases, ADDR2LINE[rid])
        if symbolizer is not None and pdbutil is not None:
            check_pdb(label, info, os.path.join(stage, "symbols", rid, os.path.splitext(name)[0] + ".pdb"),
                      aliases, symbolizer, pdbutil)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
