#!/usr/bin/env python3
"""Reads what a shipped PE file declares about itself, without Windows: its version resource,
application manifest, exports, build id and debug link. Prints JSON.

    pe_info.py FILE...
"""
import json
import struct
import sys

RT_VERSION = 16
RT_MANIFEST = 24
DIR_EXPORT, DIR_RESOURCE, DIR_DEBUG = 0, 2, 6
IMAGE_DEBUG_TYPE_CODEVIEW = 2


class PeError(Exception):
    pass


class Pe:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise PeError("no MZ header")
        (pe,) = struct.unpack_from("<I", data, 0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise PeError("no PE signature")
        self.machine, sections, _, symbols, symbol_count, opt_size, _ = struct.unpack_from(
            "<HHIIIHH", data, pe + 4)
        # Names longer than 8 characters (.gnu_debuglink) are "/offset" into the string table,
        # which follows the COFF symbol table.
        strings = symbols + 18 * symbol_count
        opt = pe + 24
        (magic,) = struct.unpack_from("<H", data, opt)
        if magic == 0x10B:
            (self.image_base,) = struct.unpack_from("<I", data, opt + 28)
            dirs = opt + 96
        elif magic == 0x20B:
            (self.image_base,) = struct.unpack_from("<Q", data, opt + 24)
            dirs = opt + 112
        else:
            raise PeError(f"unknown optional header magic {magic:#x}")
        self.magic = magic
        (count,) = struct.unpack_from("<I", data, dirs - 4)
        self.dirs = [struct.unpack_from("<II", data, dirs + 8 * i) for i in range(min(count, 16))]
        self.sections = []
        table = opt + opt_size
        for i in range(sections):
            name, vsize, va, rsize, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
            name = name.rstrip(b"\0").decode("ascii", "replace")
            if name.startswith("/") and name[1:].isdigit() and symbols:
                at = strings + int(name[1:])
                name = data[at:data.index(b"\0", at)].decode("ascii", "replace")
            self.sections.append((name, va,
                                  max(vsize, rsize), raw, rsize))

    def offset(self, rva):
        for _, va, size, raw, rsize in self.sections:
            if va <= rva < va + size:
                if rva - va >= rsize:
                    raise PeError(f"RVA {rva:#x} lies past its section's data")
                return raw + rva - va
        raise PeError(f"RVA {rva:#x} is in no section")

    def section(self, wanted):
        for name, _, _, raw, rsize in self.sections:
            if name == wanted:
                return self.data[raw:raw + rsize]
        return None

    def cstring(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    # -- resources: type / name / language directories, the first entry of each level below type
    def resource(self, wanted_type):
        rva, size = self.dirs[DIR_RESOURCE]
        if not size:
            return None
        base = self.offset(rva)

        def entries(at):
            _, _, _, _, named, ids = struct.unpack_from("<IIHHHH", self.data, base + at)
            for i in range(named + ids):
                name, target = struct.unpack_from("<II", self.data, base + at + 16 + 8 * i)
                yield name, target

        for name, target in entries(0):
            if name != wanted_type or not target & 0x80000000:
                continue
            at = target & 0x7FFFFFFF
            while True:  # down to the first data entry: name, then language
                first = next(entries(at), None)
                if first is None:
                    return None
                if not first[1] & 0x80000000:
                    data_rva, data_size, _, _ = struct.unpack_from("<IIII", self.data, base + first[1])
                    start = self.offset(data_rva)
                    return self.data[start:start + data_size]
                at = first[1] & 0x7FFFFFFF
        return None

    def exports(self):
        rva, size = self.dirs[DIR_EXPORT]
        if not size:
            return {}
        at = self.offset(rva)
        (_, _, _, _, _, _, count, names, functions, name_table,
         ordinal_table) = struct.unpack_from("<IIHHIIIIIII", self.data, at)
        result = {}
        for i in range(names):
            (name_rva,) = struct.unpack_from("<I", self.data, self.offset(name_table) + 4 * i)
            (ordinal,) = struct.unpack_from("<H", self.data, self.offset(ordinal_table) + 2 * i)
            (function,) = struct.unpack_from("<I", self.data, self.offset(functions) + 4 * ordinal)
            result[self.cstring(name_rva)] = function
        return result

    def build_id(self):
        rva, size = self.dirs[DIR_DEBUG] if len(self.dirs) > DIR_DEBUG else (0, 0)
        if not size:
            return None
        at = self.offset(rva)
        for i in range(size // 28):
            kind, length, _, raw = struct.unpack_from("<12xIIII", self.data, at + 28 * i)
            if kind == IMAGE_DEBUG_TYPE_CODEVIEW and self.data[raw:raw + 4] == b"RSDS":
                return self.data[raw + 4:raw + 20].hex()
        return None

    def codeview(self):
        """The debug directory's CodeView (RSDS) record: the PDB's GUID, age and file name."""
        rva, size = self.dirs[DIR_DEBUG] if len(self.dirs) > DIR_DEBUG else (0, 0)
        if not size:
            return None
        at = self.offset(rva)
        for i in range(size // 28):
            kind, length, _, raw = struct.unpack_from("<12xIIII", self.data, at + 28 * i)
            if kind == IMAGE_DEBUG_TYPE_CODEVIEW and self.data[raw:raw + 4] == b"RSDS":
                d1, d2, d3 = struct.unpack_from("<IHH", self.data, raw + 4)
                d4 = self.data[raw + 12:raw + 20].hex().upper()
                (age,) = struct.unpack_from("<I", self.data, raw + 20)
                name = self.data[raw + 24:raw + length].split(b"\0")[0].decode("utf-8")
                guid = f"{d1:08X}-{d2:04X}-{d3:04X}-{d4[:4]}-{d4[4:]}"
                return {"guid": guid, "age": age, "pdb": name}
        return None

    def debug_link(self):
        section = self.section(".gnu_debuglink")
        if section is None:
            return None
        end = section.index(b"\0")
        crc_at = (end + 4) & ~3
        (crc,) = struct.unpack_from("<I", section, crc_at)
        return {"file": section[:end].decode("ascii"), "crc32": crc}


def version_info(block):
    """VS_VERSIONINFO: the fixed part's versions and file type, and every StringFileInfo string."""
    def header(at):
        length, value_length, kind = struct.unpack_from("<HHH", block, at)
        end = block.index(b"\0\0", at + 6)
        while (end - at - 6) % 2:
            end = block.index(b"\0\0", end + 1)
        key = block[at + 6:end].decode("utf-16-le")
        value_at = (end + 2 + 3) & ~3
        return length, value_length, kind, key, value_at

    length, value_length, _, key, value_at = header(0)
    if key != "VS_VERSION_INFO":
        raise PeError(f"version resource key is {key!r}")
    fixed = struct.unpack_from("<13I", block, value_at)
    if fixed[0] != 0xFEEF04BD:
        raise PeError("no VS_FIXEDFILEINFO signature")

    def version(ms, ls):
        return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"

    info = {"file_version": version(fixed[2], fixed[3]),
            "product_version": version(fixed[4], fixed[5]),
            "file_type": {1: "app", 2: "dll"}.get(fixed[9], fixed[9]), "strings": {}}
    at = (value_at + value_length + 3) & ~3
    while at < length:
        child_length, _, _, child_key, child_value = header(at)
        if child_key == "StringFileInfo":
            table = child_value
            while table < at + child_length:
                table_length, _, _, _, string = header(table)
                while string < table + table_length:
                    s_length, s_value_length, _, s_key, s_value = header(string)
                    text = block[s_value:s_value + 2 * s_value_length].decode("utf-16-le")
                    info["strings"][s_key] = text.rstrip("\0")
                    string = (string + s_length + 3) & ~3
                table = (table + table_length + 3) & ~3
        at = (at + child_length + 3) & ~3
    return info


def describe(path):
    with open(path, "rb") as f:
        pe = Pe(f.read())

    def field(read):
        # A separate debug file keeps the headers but not the data of most sections: what it
        # lacks is null.
        try:
            return read()
        except PeError:
            return None

    version = field(lambda: pe.resource(RT_VERSION))
    manifest = field(lambda: pe.resource(RT_MANIFEST))
    return {
        "file": path,
        "machine": {0x14C: "x86", 0x8664: "x64"}.get(pe.machine, hex(pe.machine)),
        "image_base": pe.image_base,
        "version": version_info(version) if version else None,
        "manifest": manifest.decode("utf-8") if manifest else None,
        "exports": field(pe.exports),
        "build_id": field(pe.build_id),
        "codeview": field(pe.codeview),
        "debug_link": field(pe.debug_link),
        "sections": [s[0] for s in pe.sections],
    }


if __name__ == "__main__":
    try:
        print(json.dumps([describe(p) for p in sys.argv[1:]], indent=1))
    except (PeError, OSError, struct.error, ValueError) as e:
        print(f"pe_info: {e}", file=sys.stderr)
        sys.exit(1)
