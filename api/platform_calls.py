"""The platform calls of api/platform.json and the files made from them (api/generate.py writes and
checks them with the rest).

Each call: "name" (the plat:: function), "module" (user32, kernel32, shlwapi, dxva2), "result" and
"params" in plat:: types, an optional "win32" (the Win32 function it wraps when the name differs)
and "doc", and exactly one of "fails" (how a failure shows: false, null, zero, error code,
WAIT_FAILED, INVALID_HANDLE_VALUE) or "cannot_fail" (why it does not fail for reasons outside the
caller). A dxva2 call also gives "win32_params", the Win32 types of its parameters.
"""
import json
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = "api/platform.json"
MODULES = ("user32", "kernel32", "shlwapi", "dxva2")
# How a failed call shows in its result, and the C++ test of a result for it.
FAILURES = {
    "false": "!result",
    "null": "result == nullptr",
    "zero": "result == 0",
    "error code": "result != plat::kErrorSuccess",
    "WAIT_FAILED": "result == 0xFFFFFFFFu",
    "INVALID_HANDLE_VALUE": "result == plat::InvalidHandle()",
}
PARAM_RE = re.compile(r"^(.+?)\s*([A-Za-z_]\w*)$")
WIN32_INTEGERS = ("DWORD", "BYTE", "int")


class PlatformError(Exception):
    pass


class Call:
    def __init__(self, entry, group):
        self.name = entry.get("name", "")
        where = f"platform call '{self.name}'"
        if not re.match(r"^[A-Z]\w*$", self.name):
            raise PlatformError(f"{where}: the name is a C identifier that starts upper case")
        unknown = set(entry) - {"name", "module", "win32", "result", "params", "doc", "fails",
                                "cannot_fail", "win32_params"}
        if unknown:
            raise PlatformError(f"{where}: unknown keys {sorted(unknown)}")
        self.group = group
        self.module = entry.get("module")
        if self.module not in MODULES:
            raise PlatformError(f"{where}: module must be one of {MODULES}")
        self.win32 = entry.get("win32", self.name)
        self.result = entry.get("result", "")
        if not self.result:
            raise PlatformError(f"{where}: no result type (void for none)")
        self.params = []
        for text in entry.get("params", []):
            m = PARAM_RE.match(text)
            if not m:
                raise PlatformError(f"{where}: parameter '{text}' is not '<type> <name>'")
            self.params.append((m.group(1), m.group(2)))
        self.doc = entry.get("doc", "")
        self.fails = entry.get("fails")
        self.cannot_fail = entry.get("cannot_fail")
        if (self.fails is None) == (self.cannot_fail is None):
            raise PlatformError(f"{where}: give either fails (how a failure shows) or cannot_fail (why)")
        if self.fails is not None and self.fails not in FAILURES:
            raise PlatformError(f"{where}: fails must be one of {sorted(FAILURES)}")
        if self.cannot_fail is not None and not self.cannot_fail.strip():
            raise PlatformError(f"{where}: cannot_fail says why")
        self.win32_params = entry.get("win32_params")
        if self.module == "dxva2":
            if self.result != "bool":
                raise PlatformError(f"{where}: a dxva2 call returns the platform's BOOL, bool here")
            if self.win32_params is None or len(self.win32_params) != len(self.params):
                raise PlatformError(f"{where}: win32_params gives the Win32 type of each parameter")
        elif self.win32_params is not None:
            raise PlatformError(f"{where}: win32_params belongs to the dxva2 calls")

    @property
    def can_fail(self):
        return self.fails is not None

    @property
    def on_monitor(self):
        """A DDC/CI operation: a dxva2 call on a physical monitor's handle."""
        return self.module == "dxva2" and bool(self.params) and self.params[0][0] == "Handle"


class Platform:
    def __init__(self, data):
        unknown = set(data) - {"about", "groups"}
        if unknown:
            raise PlatformError(f"unknown top-level keys {sorted(unknown)}")
        self.groups = []
        self.calls = []
        seen = set()
        for group in data.get("groups", []):
            title = group.get("title", "")
            if not title:
                raise PlatformError("every group has a title")
            calls = [Call(entry, title) for entry in group.get("calls", [])]
            for c in calls:
                if c.name in seen:
                    raise PlatformError(f"platform call '{c.name}' is listed twice")
                seen.add(c.name)
            self.groups.append((title, calls))
            self.calls.extend(calls)

    def dxva2(self):
        return [c for c in self.calls if c.module == "dxva2"]

    def faults(self):
        """The calls that can fail: the others first, the DDC/CI operations last."""
        fallible = [c for c in self.calls if c.can_fail]
        return [c for c in fallible if not c.on_monitor] + [c for c in fallible if c.on_monitor]


def load(path=None):
    with open(path or os.path.join(ROOT, SOURCE), encoding="utf-8") as f:
        return Platform(json.load(f))


def banner(comment):
    return f"{comment} Generated from {SOURCE} by api/generate.py; do not edit.\n"


REGION_BEGIN = f"// BEGIN generated from {SOURCE} by api/generate.py; do not edit this part.\n"
REGION_END = "// END generated part\n"
DEF_REGION_BEGIN = f"; BEGIN generated from {SOURCE} by api/generate.py; do not edit this part.\n"
DEF_REGION_END = "; END generated part\n"


def replace_region(rel, generated, begin=REGION_BEGIN, end=REGION_END):
    with open(os.path.join(ROOT, rel), encoding="utf-8", newline="") as f:
        text = f.read()
    first, last = text.find(begin), text.find(end)
    if first < 0 or last < first:
        raise PlatformError(f"{rel} lacks the markers of its generated part")
    return text[:first + len(begin)] + generated + text[last:]


# --- text layout as clang-format (Google style, 100 columns) leaves it ---

def wrap_comment(text, indent=""):
    lines, line = [], indent + "//"
    for word in text.split():
        if len(line) + 1 + len(word) > 100 and line != indent + "//":
            lines.append(line + "\n")
            line = indent + "//"
        line += " " + word
    lines.append(line + "\n")
    return "".join(lines)


def wrap_call(head, args, tail):
    """`head(arg, arg, ...)tail`, the arguments packed onto lines aligned after the parenthesis."""
    one = f"{head}({', '.join(args)}){tail}"
    if len(one) <= 100:
        return one + "\n"
    lines, line = [], head + "("
    indent = " " * len(line)
    for i, arg in enumerate(args):
        piece = arg + ("," if i + 1 < len(args) else ")" + tail)
        if line.strip() and not line.endswith("(") and len(line) + 1 + len(piece) > 100:
            lines.append(line + "\n")
            line = indent + piece
        else:
            line += ("" if line.endswith("(") else " ") + piece
    lines.append(line + "\n")
    return "".join(lines)


def sentence(text):
    text = text[0].upper() + text[1:]
    return text if text.endswith(".") else text + "."


# --- src/shared/platform.h: the declarations ---

def declarations(p):
    out = []
    for title, calls in p.groups:
        out.append(f"\n// ---- {title} ----\n")
        for c in calls:
            if c.doc:
                out.append(wrap_comment(sentence(c.doc)))
            args = [f"{t} {n}" for t, n in c.params]
            out.append(wrap_call(f"{c.result} {c.name}", args, ";"))
    return "".join(out) + "\n"


# --- src/monitor/win32_dxva2.cpp: the loader and the forwarders ---

DXVA2_HEAD = """\
// The Win32 backend of the monitor configuration calls (dxva2.dll): one function per call.
// Compiled only into the monitor library.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <iterator>
#include <type_traits>

#include "dimora_api.h"
#include "platform.h"
#include "win32_cast.h"

// The Monitor Configuration functions of dxva2.dll, declared from their documented signatures
// (mingw-w64 ships no header for them). dxva2.dll is not one of the DLLs that Windows always takes
// from the system directory, so it is not imported: a file of that name beside the host's
// executable would be loaded instead. It is loaded from the system directory on first use.
struct DdcPhysicalMonitor {
  HANDLE hPhysicalMonitor;
  WCHAR szPhysicalMonitorDescription[128];
};

static_assert(sizeof(plat::PhysicalMonitor) == sizeof(DdcPhysicalMonitor));
#if defined(_WIN64)
static_assert(sizeof(plat::PhysicalMonitor) == 264);
#else
static_assert(sizeof(plat::PhysicalMonitor) == 260);
#endif
static_assert(offsetof(plat::PhysicalMonitor, description) ==
              offsetof(DdcPhysicalMonitor, szPhysicalMonitorDescription));

namespace {

"""

DXVA2_LOADER = """\
// Filled once; all or nothing, so a caller never sees half of the functions. Once published, the
// pointer to the table is the ready path of every call: one acquire load.
Dxva2 g_dxva2;
std::atomic<const Dxva2*> g_dxva2_table{nullptr};
DWORD g_dxva2_error = ERROR_SUCCESS;
INIT_ONCE g_dxva2_once = INIT_ONCE_STATIC_INIT;

template <typename Function>
bool Resolve(HMODULE module, const char* name, Function& function) {
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
  return function != nullptr;
}

bool SameFolder(const wchar_t* a, size_t a_length, const wchar_t* b, size_t b_length) {
  return a_length > 0 && a_length == b_length &&
         ::CompareStringOrdinal(a, static_cast<int>(a_length), b, static_cast<int>(b_length),
                                TRUE) == CSTR_EQUAL;
}

// Whether a loaded module's file lies in the system directory (or, in a 32-bit process on 64-bit
// Windows, in the folder that stands for it there).
bool InSystemDirectory(HMODULE module) {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  size_t folder = length;
  while (folder > 0 && path[folder - 1] != L'\\\\' && path[folder - 1] != L'/') --folder;
  if (folder == 0) return false;
  --folder;  // without the separator
  wchar_t system[MAX_PATH];
  UINT system_length = ::GetSystemDirectoryW(system, MAX_PATH);
  if (system_length < MAX_PATH && SameFolder(path, folder, system, system_length)) return true;
  system_length = ::GetSystemWow64DirectoryW(system, MAX_PATH);  // 0 where there is none
  return system_length < MAX_PATH && SameFolder(path, folder, system, system_length);
}

// dxva2.dll by its full path in the system directory. By name, even with
// LOAD_LIBRARY_SEARCH_SYSTEM32, the loader hands back any module of that name the process already
// has: a dxva2.dll that the host loaded from its own folder would serve every call. By full path
// the system directory's file is loaded beside it. The module's own path is checked as well, and
// a module from anywhere else is refused.
HMODULE LoadSystemDxva2() {
  constexpr wchar_t kFile[] = L"\\\\dxva2.dll";
  wchar_t path[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(path, MAX_PATH);
  if (length == 0 || length + std::size(kFile) > MAX_PATH) {
    g_dxva2_error = length == 0 ? ::GetLastError() : ERROR_FILENAME_EXCED_RANGE;
    return nullptr;
  }
  std::copy(std::begin(kFile), std::end(kFile), path + length);
  HMODULE module = ::LoadLibraryExW(path, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) {
    g_dxva2_error = ::GetLastError();
    return nullptr;
  }
  if (!InSystemDirectory(module)) {
    g_dxva2_error = DIMORA_ERROR_FOREIGN_DXVA2;
    ::FreeLibrary(module);
    return nullptr;
  }
  return module;
}

BOOL CALLBACK LoadDxva2(PINIT_ONCE, PVOID, PVOID*) {
  // The module stays loaded for the life of the process: unloading it from DllMain is not allowed,
  // and a monitor handle it issued may still be in the host's hands.
  HMODULE module = LoadSystemDxva2();
  if (module == nullptr) return TRUE;
  Dxva2 table;
  bool complete = true;
#define DXVA2_RESOLVE(name, type) complete = Resolve(module, #name, table.name) && complete;
  DXVA2_FUNCTIONS(DXVA2_RESOLVE)
#undef DXVA2_RESOLVE
  if (!complete) {
    g_dxva2_error = ERROR_PROC_NOT_FOUND;
    ::FreeLibrary(module);
    return TRUE;
  }
  g_dxva2 = table;
  g_dxva2_table.store(&g_dxva2, std::memory_order_release);
  return TRUE;
}

// The first calls, and every call when dxva2.dll or one of its functions cannot be had: those
// fail as the platform call would, with the loader's error kept for GetLastError.
[[gnu::noinline]] const Dxva2* LoadFunctions() {
  ::InitOnceExecuteOnce(&g_dxva2_once, LoadDxva2, nullptr, nullptr);
  if (const Dxva2* table = g_dxva2_table.load(std::memory_order_acquire)) return table;
  ::SetLastError(g_dxva2_error);
  return nullptr;
}

// The loaded functions, or null when they cannot be had.
inline const Dxva2* Functions() {
  if (const Dxva2* table = g_dxva2_table.load(std::memory_order_acquire)) [[likely]]
    return table;
  return LoadFunctions();
}

}  // namespace

namespace plat {

bool Dxva2Usable() { return Functions() != nullptr; }

"""


def dxva2_argument(plat_type, win32_type, name):
    if win32_type in WIN32_INTEGERS:
        return f"static_cast<{win32_type}>({name})" if win32_type == "int" else name
    if plat_type in ("Handle", "char*"):
        return name  # the same type on both sides
    pointer = win32_type.replace("LPDWORD", "DWORD*")
    return f"As<{pointer}>({name})"


def dxva2_backend(p):
    out = [banner("//"), DXVA2_HEAD]
    out.append("// clang-format off\n#define DXVA2_FUNCTIONS(X) \\\n")
    calls = p.dxva2()
    for i, c in enumerate(calls):
        more = " \\" if i + 1 < len(calls) else ""
        out.append(f"  X({c.name}, BOOL(WINAPI*)({', '.join(c.win32_params)})){more}\n")
    out.append("// clang-format on\n\n")
    out.append("struct Dxva2 {\n#define DXVA2_DECLARE(name, type) std::type_identity_t<type> name = nullptr;\n"
               "  DXVA2_FUNCTIONS(DXVA2_DECLARE)\n#undef DXVA2_DECLARE\n};\n\n")
    out.append(DXVA2_LOADER)
    out.append("// clang-format off\n")
    for c in calls:
        params = [f"{t} {n}" for t, n in c.params]
        out.append(wrap_call(f"bool {c.name}", params, " {"))
        out.append("  const Dxva2* f = Functions();\n")
        args = [dxva2_argument(t, w, n) for (t, n), w in zip(c.params, c.win32_params)]
        out.append(wrap_call(f"  return f != nullptr && f->{c.name}", args, ";"))
        out.append("}\n")
    out.append("// clang-format on\n\n}  // namespace plat\n")
    return "".join(out)


# --- tests/sim/platform_ops.h: the simulator's operation ids ---

def sim_ops(p):
    names = [c.name for c in p.calls]
    out = [banner("//"),
           "// The simulator's operation ids: one per platform call. A failure is armed, and the log is\n"
           "// read, by id; a name the platform does not have is no id, so a misspelt one does not build.\n"
           "#pragma once\n\n#include <cstddef>\n#include <cstdint>\n#include <string_view>\n\n"
           "namespace sim {\n\n"
           "enum class Op : uint8_t {\n"]
    out += [f"  {n},\n" for n in names]
    out.append("};\n\n")
    out.append(f"inline constexpr std::size_t kOpCount = {len(names)};\n\n")
    out.append("struct OpInfo {\n  std::string_view name;\n  bool can_fail;  // for reasons outside the caller\n};\n\n")
    out.append("// clang-format off\ninline constexpr OpInfo kOps[kOpCount] = {\n")
    out += [f"    {{\"{c.name}\", {'true' if c.can_fail else 'false'}}},\n" for c in p.calls]
    out.append("};\n// clang-format on\n\n")
    out.append("constexpr std::string_view NameOf(Op op) { return kOps[static_cast<std::size_t>(op)].name; }\n")
    out.append("constexpr bool CanFail(Op op) { return kOps[static_cast<std::size_t>(op)].can_fail; }\n\n")
    out.append("}  // namespace sim\n")
    return "".join(out)


# --- fuzz/sequence_fault_list.h: the faults the sequence fuzzer arms ---

def fuzz_faults(p):
    faults = p.faults()
    ddc = [c for c in faults if c.on_monitor]
    out = [banner("//"),
           "// The platform faults the sequence fuzzer arms: every call that can fail for reasons outside\n"
           "// the caller, the DDC/CI operations on a monitor's handle last. A fault step picks one by its\n"
           "// place here (make_sequence_seeds.py reads the same order from the description).\n"
           "#pragma once\n\n#include \"platform_ops.h\"\n\nnamespace sequence {\n\n"
           f"inline constexpr sim::Op kFaultOps[] = {{\n"]
    out += [f"    sim::Op::{c.name},\n" for c in faults]
    out.append("};\n\n")
    out.append(f"// The last {len(ddc)} of them: the operations a monitor export may send to the monitor.\n")
    out.append(f"inline constexpr std::size_t kDdcFaultCount = {len(ddc)};\n\n")
    out.append("}  // namespace sequence\n")
    return "".join(out)


# --- the test fakes' dxva2 exports and dimora's probe list ---

def def_exports(p):
    # stdcall names on x86: every parameter takes four bytes on the stack.
    return "".join(f"  {c.name}={c.name}@{4 * len(c.params)}\n" for c in p.dxva2())


def probe_list(p):
    out = [banner("//"),
           "// The Monitor Configuration functions Dimora_API.dll resolves from dxva2.dll, by name.\n"
           "#pragma once\n\nnamespace dimora {\n\n"
           "inline constexpr const char* kDxva2Functions[] = {\n"]
    out += [f"    \"{c.name}\",\n" for c in p.dxva2()]
    out.append("};\n\n}  // namespace dimora\n")
    return "".join(out)


# --- tests/platform/fallible_calls.cpp: each fallible call with a failure test of its result ---

def qualified(type_name):
    """A plat:: type named outside its namespace (the platform's own types start upper case)."""
    return re.sub(r"\b([A-Z]\w*)", r"plat::\1", type_name)


def placeholder(type_name):
    return f"Arg<{qualified(type_name)}>()"


def fallible_calls(p):
    out = [banner("//"),
           "// Every platform call that can fail, called on placeholder arguments, and whether its result\n"
           "// is the failure the platform gives. The simulator's fault test arms each one first.\n"
           "#include \"fallible_calls.h\"\n\n#include \"platform.h\"\n\nnamespace platform_test {\n\n"
           "// clang-format off\nconst FallibleCall kFallibleCalls[] = {\n"]
    for c in p.calls:
        if not c.can_fail:
            continue
        args = ", ".join(placeholder(t) for t, _ in c.params)
        out.append(f"    {{sim::Op::{c.name}, [] {{ const auto result = plat::{c.name}({args}); "
                   f"return {FAILURES[c.fails]}; }}}},\n")
    out.append("};\n// clang-format on\n\n")
    out.append("const std::size_t kFallibleCallCount = std::size(kFallibleCalls);\n\n")
    out.append("}  // namespace platform_test\n")
    return "".join(out)


def outputs(p):
    return {
        "src/shared/platform.h": replace_region("src/shared/platform.h", declarations(p)),
        "src/monitor/win32_dxva2.cpp": dxva2_backend(p),
        "tests/sim/platform_ops.h": sim_ops(p),
        "fuzz/sequence_fault_list.h": fuzz_faults(p),
        "tests/wine/fake_dxva2/dxva2.def": replace_region(
            "tests/wine/fake_dxva2/dxva2.def", def_exports(p), DEF_REGION_BEGIN, DEF_REGION_END),
        "tests/wine/fake_dxva2/planted_dxva2.def": replace_region(
            "tests/wine/fake_dxva2/planted_dxva2.def", def_exports(p), DEF_REGION_BEGIN,
            DEF_REGION_END),
        "tools/dimora/dxva2_functions.h": probe_list(p),
        "tests/platform/fallible_calls.cpp": fallible_calls(p),
    }
