// Group "registration": monitor registration of Zonara_API with the device names that the platform
// reports, the work-area getters, exact name matching, clone detection, the display topology query
// of both DLLs, and their export lists.
#include <windows.h>

#include <climits>
#include <cstdint>
#include <cwctype>
#include <string>
#include <vector>

#include "check.h"
#include "def_exports.h"
#include "display_setups.h"
#include "library.h"

namespace wine_host {
namespace {

using InitZonaraFn = bool(__cdecl*)(int32_t slot, const wchar_t* device_name);
using SlotGetterFn = int32_t(__cdecl*)(int32_t slot);
using SetZonaraFn = void(__cdecl*)(int32_t slot, int32_t template_id);
using DetectCloneFn = int32_t(__cdecl*)(int32_t slot);
using DisplayConfigFn = bool(__cdecl*)(void);

constexpr int kSlots = 10;

struct Table {
  std::vector<RECT> areas;
  std::vector<int32_t> templates;
  bool operator==(const Table& o) const {
    for (int s = 0; s < kSlots; ++s) {
      if (!SameRect(areas[s], o.areas[s]) || templates[s] != o.templates[s]) return false;
    }
    return true;
  }
};

std::string Describe(const Table& t) {
  std::string text;
  for (int s = 0; s < kSlots; ++s) {
    if (t.templates[s] == 0 && SameRect(t.areas[s], RECT{})) continue;
    text += Format("%sslot %d %s t%d", text.empty() ? "" : ", ", s, ToString(t.areas[s]).c_str(),
                   t.templates[s]);
  }
  return text.empty() ? "all slots empty" : text;
}

// Zonara_API.dll with the exports this group uses.
class Zonara {
 public:
  explicit Zonara(std::wstring path) : path_(std::move(path)) {}

  // A freshly loaded copy (state as after loading) with every export resolved.
  bool Fresh() {
    if (!(library_.loaded() ? library_.Reload() : library_.Load(path_))) return false;
    bool ok = library_.Resolve(init, "init_Zonara");
    ok = library_.Resolve(detect, "vemo_Zonara_detect_if_clone_mode") && ok;
    ok = library_.Resolve(set_template, "vemo_set_zonara") && ok;
    ok = library_.Resolve(get_template, "vemo_get_zonara_template") && ok;
    ok = library_.Resolve(left_, "vemo_get_WorkingArea_Left") && ok;
    ok = library_.Resolve(top_, "vemo_get_WorkingArea_Top") && ok;
    ok = library_.Resolve(right_, "vemo_get_WorkingArea_Right") && ok;
    ok = library_.Resolve(bottom_, "vemo_get_WorkingArea_Bottom") && ok;
    return ok;
  }

  RECT WorkArea(int slot) const {
    return RECT{left_(slot), top_(slot), right_(slot), bottom_(slot)};
  }
  Table Snapshot() const {
    Table t;
    for (int s = 0; s < kSlots; ++s) {
      t.areas.push_back(WorkArea(s));
      t.templates.push_back(get_template(s));
    }
    return t;
  }
  const Library& library() const { return library_; }

  InitZonaraFn init = nullptr;
  DetectCloneFn detect = nullptr;
  SetZonaraFn set_template = nullptr;
  SlotGetterFn get_template = nullptr;

 private:
  std::wstring path_;
  Library library_;
  SlotGetterFn left_ = nullptr;
  SlotGetterFn top_ = nullptr;
  SlotGetterFn right_ = nullptr;
  SlotGetterFn bottom_ = nullptr;
};

void CheckLoadState(Zonara& z) {
  if (!z.Fresh()) return;
  Table t = z.Snapshot();
  Table empty{std::vector<RECT>(kSlots, RECT{}), std::vector<int32_t>(kSlots, 0)};
  Check(t == empty, "fresh load: every slot reads template 0 and work area (0,0,0,0)", Describe(t));
}

void CheckRegistration(Zonara& z, const Options& options,
                       const std::vector<DisplayMonitor>& monitors) {
  if (!z.Fresh()) return;
  std::vector<ExpectedMonitor> expected = ExpectedMonitors(options);
  int registered = 0;
  for (size_t i = 0; i < monitors.size() && i < kSlots; ++i, ++registered) {
    const DisplayMonitor& m = monitors[i];
    int slot = static_cast<int>(i);
    bool result = z.init(slot, m.device.c_str());
    RECT area = z.WorkArea(slot);
    Check(result && SameRect(area, m.work),
          Format("init_Zonara(%d, %s) returns 1 and slot %d reads rcWork %s", slot,
                 Narrow(m.device).c_str(), slot, ToString(m.work).c_str()),
          Format("returned %d, getters read %s", result ? 1 : 0, ToString(area).c_str()));
    if (const ExpectedMonitor* e = FindExpected(expected, m.device)) {
      // No taskbar under bare X: the work area is the whole monitor.
      Check(SameRect(area, e->area),
            Format("slot %d (%s) reads the setup's %s", slot, Narrow(m.device).c_str(),
                   ToString(e->area).c_str()),
            "getters read " + ToString(area));
    }
  }
  Table t = z.Snapshot();
  bool rest_empty = true;
  for (int s = registered; s < kSlots; ++s) rest_empty = rest_empty && SameRect(t.areas[s], RECT{});
  Check(rest_empty, Format("registration wrote no slot beyond 0..%d", registered - 1), Describe(t));

  if (monitors.size() < 2) {
    Skip("re-registering a slot with another display", "needs two monitors");
    return;
  }
  z.init(0, monitors[1].device.c_str());
  RECT moved = z.WorkArea(0);
  z.init(0, monitors[0].device.c_str());
  RECT back = z.WorkArea(0);
  Check(
      SameRect(moved, monitors[1].work) && SameRect(back, monitors[0].work),
      "re-registering slot 0 takes the work area of the display named last",
      Format("after %s: %s, after %s: %s", Narrow(monitors[1].device).c_str(),
             ToString(moved).c_str(), Narrow(monitors[0].device).c_str(), ToString(back).c_str()));
}

void CheckUnmatchedNames(Zonara& z, const std::vector<DisplayMonitor>& monitors) {
  const std::wstring& real = monitors[0].device;
  std::wstring lower = real;
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
  // The result is left to the library for names no display can have (over-long ones); the work
  // areas must stay as they were in every case.
  struct Case {
    const char* what;
    std::wstring name;
    bool returns_one;
  };
  const Case cases[] = {
      {"the name in lower case", lower, true},
      {"the name with a trailing space", real + L" ", true},
      {"the name without its last unit", real.substr(0, real.size() - 1), true},
      {"a display that does not exist", L"\\\\.\\DISPLAY9", true},
      {"an empty name", L"", true},
      {"a 300-unit name starting with the real one", real + std::wstring(300 - real.size(), L'1'),
       false},
  };
  constexpr int kRegisteredSlot = 0;
  constexpr int kFreshSlot = 5;
  for (const Case& c : cases) {
    if (!z.Fresh()) return;
    z.init(kRegisteredSlot, real.c_str());
    Table before = z.Snapshot();
    bool on_registered = z.init(kRegisteredSlot, c.name.c_str());
    bool on_fresh = z.init(kFreshSlot, c.name.c_str());
    Table after = z.Snapshot();
    bool results_ok = !c.returns_one || (on_registered && on_fresh);
    Check(results_ok && after == before,
          Format("init_Zonara with %s %schanges no work area (registered slot %d, fresh slot %d)",
                 c.what, c.returns_one ? "returns 1 and " : "", kRegisteredSlot, kFreshSlot),
          Format("returned %d and %d; before: %s; after: %s", on_registered ? 1 : 0,
                 on_fresh ? 1 : 0, Describe(before).c_str(), Describe(after).c_str()));
  }
}

void CheckNegativeSlot(Zonara& z, const std::vector<DisplayMonitor>& monitors) {
  if (!z.Fresh()) return;
  z.init(0, monitors[0].device.c_str());
  for (int32_t slot : {-1, INT32_MIN}) {
    Table before = z.Snapshot();
    bool result = z.init(slot, monitors[0].device.c_str());
    Table after = z.Snapshot();
    Check(!result && after == before,
          Format("init_Zonara(%ld, %s) returns 0 and changes nothing", static_cast<long>(slot),
                 Narrow(monitors[0].device).c_str()),
          Format("returned %d; after: %s", result ? 1 : 0, Describe(after).c_str()));
  }
}

void CheckCloneDetection(Zonara& z, const std::vector<DisplayMonitor>& monitors) {
  const wchar_t* display = monitors[0].device.c_str();

  if (!z.Fresh()) return;
  z.init(0, display);
  z.init(3, display);
  z.set_template(0, 5);
  z.set_template(3, 2);
  int32_t from0 = z.detect(0);
  Table t = z.Snapshot();
  Check(from0 == 3 && t.templates[3] == 5 && t.templates[0] == 5,
        "clone detection from slot 0 (slots 0, 3 on one display) returns 3 and gives slot 3 "
        "template 5",
        Format("returned %ld; %s", static_cast<long>(from0), Describe(t).c_str()));
  z.set_template(3, 8);
  int32_t from3 = z.detect(3);
  t = z.Snapshot();
  Check(from3 == 0 && t.templates[0] == 8 && t.templates[3] == 8,
        "clone detection from slot 3 returns 0 and gives slot 0 template 8",
        Format("returned %ld; %s", static_cast<long>(from3), Describe(t).c_str()));

  if (!z.Fresh()) return;
  for (int slot : {0, 3, 7}) {
    z.init(slot, display);
    z.set_template(slot, 1);
  }
  z.set_template(0, 6);
  int32_t last = z.detect(0);
  t = z.Snapshot();
  Check(last == 7 && t.templates[3] == 6 && t.templates[7] == 6 && t.templates[5] == 0,
        "clone detection from slot 0 (slots 0, 3, 7 on one display) returns 7 and gives 3 and 7 "
        "template 6",
        Format("returned %ld; %s", static_cast<long>(last), Describe(t).c_str()));

  Table before = z.Snapshot();
  int32_t none = z.detect(9);
  t = z.Snapshot();
  Check(none == -1 && t == before, "clone detection from a slot never registered returns -1",
        Format("returned %ld; %s", static_cast<long>(none), Describe(t).c_str()));

  if (monitors.size() < 2) {
    Skip("clone detection across two displays", "needs two monitors");
    return;
  }
  if (!z.Fresh()) return;
  z.init(0, monitors[0].device.c_str());
  z.init(1, monitors[1].device.c_str());
  z.set_template(0, 5);
  z.set_template(1, 2);
  int32_t apart = z.detect(0);
  t = z.Snapshot();
  Check(apart == -1 && t.templates[1] == 2,
        Format("clone detection from slot 0 with slot 1 on %s returns -1 and keeps slot 1's "
               "template",
               Narrow(monitors[1].device).c_str()),
        Format("returned %ld; %s", static_cast<long>(apart), Describe(t).c_str()));
}

void CheckDisplayConfig(const Library& library) {
  DisplayConfigFn query = nullptr;
  if (!library.Resolve(query, "GetCurrentDisplayConfig")) return;
  bool clone = query();
  Check(!clone,
        "GetCurrentDisplayConfig of " + library.label() +
            " returns 0 (Wine reports the internal topology)",
        "returned 1");
}

// Slots outside 0..9 are the host's fault, but they must not reach storage outside the tables:
// nothing may crash and no slot 0..9 may change.
void CheckOutOfRangeSlots(Zonara& z, const std::vector<DisplayMonitor>& monitors) {
  if (!z.Fresh()) return;
  z.init(0, monitors[0].device.c_str());
  z.set_template(0, 3);
  Table before = z.Snapshot();
  for (int32_t slot : {10, 11, 1 << 20, INT32_MAX}) {
    z.init(slot, monitors[0].device.c_str());
    z.set_template(slot, 7);
    z.detect(slot);
    z.get_template(slot);
    z.WorkArea(slot);
  }
  z.detect(-1);
  z.get_template(-1);
  z.WorkArea(-1);
  Table after = z.Snapshot();
  Check(after == before, "slots 10, 11, 2^20, INT32_MAX and -1 in every export change no slot 0..9",
        "after: " + Describe(after));

  z.init(1, nullptr);
  Table after_null = z.Snapshot();
  Check(after_null == before, "init_Zonara(1, null) changes nothing",
        "after: " + Describe(after_null));
}

void RunRegistration(const Options& options) {
  std::vector<DisplayMonitor> monitors;
  CheckDisplaySetup(options, monitors);
  if (monitors.empty()) {
    Check(false, "registration needs a monitor", "EnumDisplayMonitors reported none");
    return;
  }

  Zonara z(JoinPath(options.dll_dir, L"Zonara_API.dll"));
  CheckLoadState(z);
  CheckRegistration(z, options, monitors);
  CheckUnmatchedNames(z, monitors);
  CheckNegativeSlot(z, monitors);
  CheckCloneDetection(z, monitors);
  if (z.Fresh()) {
    CheckDisplayConfig(z.library());
    CheckDefExports(z.library(), kZonaraDefExports);
  }

  Library dimora;
  if (dimora.Load(JoinPath(options.dll_dir, L"Dimora_API.dll"))) {
    CheckDisplayConfig(dimora);
    CheckDefExports(dimora, kDimoraDefExports);
  }

  // Last: a fault here may crash the process, which ends the run with a failure line.
  CheckOutOfRangeSlots(z, monitors);
}

const GroupRegistration kRegistration(
    "registration",
    "init_Zonara, work-area getters, clone detection, GetCurrentDisplayConfig, export lists",
    RunRegistration);

}  // namespace
}  // namespace wine_host
