// The "binaries" group: what Windows itself reads from the shipped files. The version resource of
// both DLLs and both tools through GetFileVersionInfoW / VerQueryValueW, and the tools' manifests
// as the loader parses them: an activation context made from each tool's manifest resource, its
// DPI and supported-OS settings, and which comctl32.dll that context loads; and the running
// zonara-host.exe, whose process must have taken comctl32 v6. (Wine 8 treats every process as
// per-monitor aware whatever its manifest says, so the DPI setting can only be read, not seen.)
#include <windows.h>
// (after windows.h, which it needs)
#include <tlhelp32.h>

#include <string>
#include <vector>

#include "check.h"
#include "host_config.h"

namespace wine_host {
namespace {

constexpr wchar_t kWindowsSettings2005[] = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
constexpr wchar_t kWindowsSettings2016[] = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";
// supportedOS of Windows 10 and 11 (one identifier for both).
constexpr GUID kWindows10 = {
    0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}};
constexpr ULONG kCompatibilityInformation = 6;  // CompatibilityInformationInActivationContext

// The Windows 10 SDK layout of ACTIVATION_CONTEXT_COMPATIBILITY_INFORMATION (mingw's header has
// the older element without MaxVersionTested); Wine fills this one.
struct CompatibilityElement {
  GUID id;
  DWORD type;  // 1: supportedOS
  ULONGLONG max_version_tested;
};
struct CompatibilityInformation {
  DWORD count;
  CompatibilityElement elements[8];
};

struct Binary {
  const wchar_t* file;
  bool tool;
  bool common_controls;
};
constexpr Binary kBinaries[] = {
    {L"Zonara_API.dll", false, false},
    {L"Dimora_API.dll", false, false},
    {L"dimora.exe", true, false},
    {L"zonara-host.exe", true, true},
};

std::wstring QueryString(const std::vector<BYTE>& block, const std::wstring& sub_block) {
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), sub_block.c_str(), &value, &length) || value == nullptr)
    return {};
  return std::wstring(static_cast<const wchar_t*>(value), length > 0 ? length - 1 : 0);
}

void CheckVersion(const std::wstring& path, const std::string& label, const Binary& binary) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (!Check(size != 0, label + " has a version resource",
             Format("GetFileVersionInfoSizeW failed (error %lu)", GetLastError())))
    return;
  std::vector<BYTE> block(size);
  if (!Check(GetFileVersionInfoW(path.c_str(), 0, size, block.data()) != 0,
             label + ": GetFileVersionInfoW reads it"))
    return;

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!Check(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) &&
                 length >= sizeof(VS_FIXEDFILEINFO) && fixed->dwSignature == VS_FFI_SIGNATURE,
             label + " has a fixed file info"))
    return;
  const auto dotted = [](DWORD ms, DWORD ls) {
    return Format("%u.%u.%u.%u", static_cast<unsigned>(HIWORD(ms)),
                  static_cast<unsigned>(LOWORD(ms)), static_cast<unsigned>(HIWORD(ls)),
                  static_cast<unsigned>(LOWORD(ls)));
  };
  const std::string file_version = dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
  const std::string product_version = dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS);
  const std::string expected = std::string(WINE_HOST_PROJECT_VERSION) + ".0";
  Check(file_version == expected && product_version == expected,
        label + " file and product version are " + expected,
        "file " + file_version + ", product " + product_version);
  Check(fixed->dwFileType == (binary.tool ? VFT_APP : VFT_DLL),
        label + " file type is " + (binary.tool ? "VFT_APP" : "VFT_DLL"),
        Format("dwFileType %lu", fixed->dwFileType));

  // The strings of the first translation the resource lists, as Explorer reads them.
  struct Translation {
    WORD language, code_page;
  }* translation = nullptr;
  if (!Check(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                            reinterpret_cast<void**>(&translation), &length) &&
                 length >= sizeof(Translation),
             label + " lists a translation"))
    return;
  wchar_t prefix[64];
  wsprintfW(prefix, L"\\StringFileInfo\\%04x%04x\\", translation->language, translation->code_page);
  const std::wstring version = QueryString(block, std::wstring(prefix) + L"FileVersion");
  const std::wstring product_version_text =
      QueryString(block, std::wstring(prefix) + L"ProductVersion");
  const std::wstring original = QueryString(block, std::wstring(prefix) + L"OriginalFilename");
  const std::wstring product = QueryString(block, std::wstring(prefix) + L"ProductName");
  const std::wstring description = QueryString(block, std::wstring(prefix) + L"FileDescription");
  Check(Narrow(version) == WINE_HOST_PROJECT_VERSION &&
            Narrow(product_version_text) == WINE_HOST_PROJECT_VERSION,
        label + " FileVersion and ProductVersion strings are " WINE_HOST_PROJECT_VERSION,
        Format("FileVersion '%s', ProductVersion '%s'", Narrow(version).c_str(),
               Narrow(product_version_text).c_str()));
  Check(original == binary.file, label + " OriginalFilename is its file name",
        Format("'%s'", Narrow(original).c_str()));
  Check(!product.empty() && !description.empty(), label + " names its product and describes itself",
        Format("ProductName '%s', FileDescription '%s'", Narrow(product).c_str(),
               Narrow(description).c_str()));
  Note(Format("%s: %s %s, \"%s\"", label.c_str(), Narrow(product).c_str(), Narrow(version).c_str(),
              Narrow(description).c_str()));
}

std::wstring ActivationSetting(HANDLE context, const wchar_t* settings_namespace,
                               const wchar_t* name) {
  wchar_t value[128] = {};
  SIZE_T written = 0;
  if (!QueryActCtxSettingsW(0, context, settings_namespace, name, value, ARRAYSIZE(value),
                            &written))
    return L"(none)";
  return value;
}

void CheckManifest(const std::wstring& path, const std::string& label, const Binary& binary) {
  ACTCTXW request = {};
  request.cbSize = sizeof request;
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  request.lpSource = path.c_str();
  request.lpResourceName = MAKEINTRESOURCEW(1);  // CREATEPROCESS_MANIFEST_RESOURCE_ID
  HANDLE context = CreateActCtxW(&request);
  if (!Check(context != INVALID_HANDLE_VALUE,
             label + " has an application manifest the loader accepts",
             Format("CreateActCtxW failed (error %lu)", GetLastError())))
    return;

  const std::wstring awareness = ActivationSetting(context, kWindowsSettings2016, L"dpiAwareness");
  const std::wstring aware = ActivationSetting(context, kWindowsSettings2005, L"dpiAware");
  Check(awareness.rfind(L"PerMonitorV2", 0) == 0, label + " declares per-monitor v2 DPI awareness",
        Format("dpiAwareness '%s'", Narrow(awareness).c_str()));
  Check(aware == L"true/pm", label + " declares dpiAware true/pm for older Windows",
        Format("dpiAware '%s'", Narrow(aware).c_str()));

  CompatibilityInformation compatibility = {};
  SIZE_T written = 0;
  bool windows10 = false;
  if (QueryActCtxW(0, context, nullptr, kCompatibilityInformation, &compatibility,
                   sizeof compatibility, &written)) {
    for (DWORD i = 0; i < compatibility.count && i < ARRAYSIZE(compatibility.elements); ++i)
      windows10 = windows10 || (compatibility.elements[i].type == 1 &&
                                IsEqualGUID(compatibility.elements[i].id, kWindows10));
  }
  Check(windows10, label + " lists Windows 10/11 as a supported OS",
        Format("%lu compatibility entries", compatibility.count));

  // Under the tool's context, comctl32.dll resolves to version 6 side by side only when the
  // manifest asks for it.
  ULONG_PTR cookie = 0;
  if (Check(ActivateActCtx(context, &cookie) != 0, label + ": its activation context activates")) {
    HMODULE comctl = LoadLibraryW(L"comctl32.dll");
    wchar_t loaded[MAX_PATH] = {};
    if (comctl != nullptr) GetModuleFileNameW(comctl, loaded, MAX_PATH);
    std::wstring lower = loaded;
    CharLowerW(lower.data());
    const bool version6 = lower.find(L"common-controls_6595b64144ccf1df_6.") != std::wstring::npos;
    Check(version6 == binary.common_controls,
          label +
              (binary.common_controls ? " gets common controls v6" : " keeps the system comctl32"),
          "comctl32 from " + Narrow(loaded));
    if (comctl != nullptr) FreeLibrary(comctl);
    DeactivateActCtx(0, cookie);
  }
  ReleaseActCtx(context);
}

// The path of the comctl32.dll module in a running process, empty when it has none.
std::wstring LoadedComctl32(DWORD process_id) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, process_id);
  if (snapshot == INVALID_HANDLE_VALUE) return {};
  std::wstring found;
  MODULEENTRY32W module = {};
  module.dwSize = sizeof module;
  for (BOOL more = Module32FirstW(snapshot, &module); more;
       more = Module32NextW(snapshot, &module)) {
    if (lstrcmpiW(module.szModule, L"comctl32.dll") == 0) found = module.szExePath;
  }
  CloseHandle(snapshot);
  return found;
}

// zonara-host.exe started as a user would start it: the loader applies its manifest, so the
// comctl32.dll that its process takes (shell32 brings it in) is version 6 side by side.
void CheckRunningHost(const Options& options) {
  const std::wstring exe = options.dll_dir + L"\\zonara-host.exe";
  std::wstring command = L"\"" + exe + L"\" --exit-after-ms 3000";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!Check(CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            options.dll_dir.c_str(), &startup, &process) != 0,
             "zonara-host.exe starts", Format("CreateProcessW failed (error %lu)", GetLastError())))
    return;
  WaitForInputIdle(process.hProcess, 5000);
  std::wstring loaded;
  for (int i = 0; i < 50 && loaded.empty(); ++i) {  // up to 5 s for its first window
    loaded = LoadedComctl32(process.dwProcessId);
    if (loaded.empty()) Sleep(100);
  }
  std::wstring lower = loaded;
  CharLowerW(lower.data());
  Check(lower.find(L"common-controls_6595b64144ccf1df_6.") != std::wstring::npos,
        "the running zonara-host.exe has common controls v6 loaded",
        loaded.empty() ? std::string("no comctl32.dll in its process")
                       : "comctl32 from " + Narrow(loaded));
  // Seen what was wanted: no need to wait for its own exit (--exit-after-ms bounds it anyway).
  TerminateProcess(process.hProcess, 0);
  WaitForSingleObject(process.hProcess, 5000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

void RunBinaries(const Options& options) {
  for (const Binary& binary : kBinaries) {
    const std::wstring path = options.dll_dir + L"\\" + binary.file;
    const std::string label = Narrow(binary.file);
    if (!Check(GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES,
               label + " is in the build", Narrow(path)))
      continue;
    CheckVersion(path, label, binary);
    if (binary.tool) CheckManifest(path, label, binary);
  }
  CheckRunningHost(options);
}

const GroupRegistration kBinariesGroup(
    "binaries", "version resources of the DLLs and tools, the tools' application manifests",
    RunBinaries);

}  // namespace
}  // namespace wine_host
