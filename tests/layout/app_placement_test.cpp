// Application window placement: finding the process by file name, finding its main window, and
// the maximize-then-move into a fixed quadrant.
#include <climits>
#include <string>
#include <vector>

#include "layout_fixture.h"

namespace {

// A 400 by 300 window that matches no quadrant, so a window left alone cannot be mistaken for one
// that was placed.
constexpr plat::Rect kStart{100, 100, 500, 400};
// The quarters of a 1920 by 1080 screen: top left, top right, bottom left, bottom right. Quadrants
// count from 1, so quadrant q is entry q - 1.
const plat::Rect kQuadrantRects[] = {
    {0, 0, 960, 540}, {960, 0, 1920, 540}, {0, 540, 960, 1080}, {960, 540, 1920, 1080}};

int64_t Handle(plat::Window w) { return static_cast<int64_t>(reinterpret_cast<uintptr_t>(w)); }

// The window calls a placement made: "ShowWindow <window> 3", "SetWindowPos ...".
std::vector<std::string> Placements() {
  std::vector<std::string> lines;
  for (const sim::Call& call : sim::Log())
    if (call.op == "ShowWindow" || call.op == "SetWindowPos") lines.push_back(sim::ToString(call));
  return lines;
}

// Builds the log a placement should leave: nothing without a window, otherwise a maximize (3 is
// SW_MAXIMIZE), followed by a move when the quadrant is 1 to 4. For quadrant 4 the move reads
// "SetWindowPos <window> 0 960 540 960 540 64".
std::vector<std::string> Expected(plat::Window target, int32_t quadrant) {
  if (target == nullptr) return {};
  std::vector<std::string> lines = {"ShowWindow " + std::to_string(Handle(target)) + " 3"};
  if (quadrant >= 1 && quadrant <= 4) {
    const plat::Rect& r = kQuadrantRects[quadrant - 1];
    // The 0 is HWND_TOP and 64 is SWP_SHOWWINDOW. The size is fixed text because all four
    // quadrants measure 960 by 540.
    lines.push_back("SetWindowPos " + std::to_string(Handle(target)) + " 0 " +
                    std::to_string(r.left) + " " + std::to_string(r.top) + " 960 540 64");
  }
  return lines;
}

// Sets up six processes and ten windows so that each rule of the search has a window that would be
// picked if the rule were dropped: ownership, visibility, z-order and snapshot order. The tests
// rely on the exact order of the Add calls.
class AppPlacement : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    // Snapshot order is the order of AddProcess; z-order the order of AddWindow, top first.
    sim::AddProcess(100, u"Notepad.exe", u"C:\\Windows\\Notepad.exe");
    // Process 200 comes first in the snapshot while the window of process 300 is higher in
    // z-order, so the game.exe case shows which of the two orders decides.
    sim::AddProcess(200, u"game.exe", u"C:\\Games\\A\\game.exe");
    sim::AddProcess(300, u"game.exe", u"C:\\Games\\B\\game.exe");
    sim::AddProcess(400, u"dialogs.exe", u"C:\\Apps\\dialogs.exe");
    sim::AddProcess(500, u"hidden.exe", u"C:\\Apps\\hidden.exe");
    sim::AddProcess(600, u"multi.exe", u"C:\\Apps\\multi.exe");
    notepad_ = sim::AddWindow(100, kStart);
    game_b_ = sim::AddWindow(300, kStart);  // above the first game's window in z-order
    game_a_ = sim::AddWindow(200, kStart);
    // The last two arguments are visibility and owner.
    sim::AddWindow(400, kStart, true, notepad_);  // only owned windows
    sim::AddWindow(400, kStart, true, game_a_);
    sim::AddWindow(500, kStart, false);  // only hidden windows
    // The owned and the hidden window lie above the main one, so a search that skipped either
    // check would stop too early.
    multi_owned_ = sim::AddWindow(600, kStart, true, notepad_);
    multi_hidden_ = sim::AddWindow(600, kStart, false);
    multi_main_ = sim::AddWindow(600, kStart);
    multi_second_ = sim::AddWindow(600, kStart);
  }

 public:  // named by the case tables as member pointers
  // The handles exist only after SetUp, so the tables hold member pointers and resolve them in the
  // test body. They are public because the test classes derive from this one and could not name a
  // protected member as &AppPlacement::notepad_.
  plat::Window notepad_, game_a_, game_b_, multi_owned_, multi_hidden_, multi_main_, multi_second_;
};

// The result has two sources. For quadrants 1 to 4 it is the outcome of the move, or 0 when no
// window was found; any other quadrant comes back unchanged, found or not, so 5 gives 5 even for
// absent.exe.
TEST_F(AppPlacement, FindsTheProcessByItsExactFileNameAndPlacesItsMainWindow) {
  struct Case {
    const char* name;
    const char16_t* exe;
    int32_t quadrant;
    plat::Window AppPlacement::*target;  // null member: nothing is found
    int32_t result;
  } cases[] = {
      {"exact name, quadrant 1", u"Notepad.exe", 1, &AppPlacement::notepad_, 1},
      {"exact name, quadrant 4", u"Notepad.exe", 4, &AppPlacement::notepad_, 1},
      {"other letter case", u"notepad.exe", 1, nullptr, 0},
      {"upper case", u"NOTEPAD.EXE", 2, nullptr, 0},
      {"with a directory", u"C:\\Windows\\Notepad.exe", 1, nullptr, 0},
      {"with a relative directory", u"Windows\\Notepad.exe", 1, nullptr, 0},
      {"a prefix of the name", u"Notepad.ex", 1, nullptr, 0},
      {"the name and more", u"Notepad.exe ", 1, nullptr, 0},
      {"without the extension", u"Notepad", 1, nullptr, 0},
      {"empty name", u"", 1, nullptr, 0},
      {"two processes of that name: the first in the snapshot", u"game.exe", 2,
       &AppPlacement::game_a_, 1},
      {"only owned windows", u"dialogs.exe", 3, nullptr, 0},
      {"only hidden windows", u"hidden.exe", 3, nullptr, 0},
      {"several unowned visible windows: the top one", u"multi.exe", 3, &AppPlacement::multi_main_,
       1},
      {"quadrant 0: maximized only", u"Notepad.exe", 0, &AppPlacement::notepad_, 0},
      {"quadrant 5: maximized only", u"Notepad.exe", 5, &AppPlacement::notepad_, 5},
      {"quadrant -1: maximized only", u"Notepad.exe", -1, &AppPlacement::notepad_, -1},
      {"no such process, quadrant 5", u"absent.exe", 5, nullptr, 5},
      {"no such process, quadrant 0", u"absent.exe", 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    sim::ClearLog();
    plat::Window target = c.target ? this->*c.target : nullptr;
    EXPECT_EQ(vemo_zonara_set_app_location(c.exe, c.quadrant), c.result) << c.name;
    EXPECT_EQ(Placements(), Expected(target, c.quadrant)) << c.name;
    // Holds for the empty name and for names that match nothing as well: the search costs one
    // snapshot whatever it finds.
    EXPECT_EQ(sim::Log("CreateToolhelp32Snapshot").size(), 1u) << c.name;
    EXPECT_EQ(sim::Log("CloseHandle").size(), 1u) << c.name << ": the snapshot is closed once";
    // Counts the handles still open, which also catches one that was opened by another call and
    // left behind.
    EXPECT_EQ(sim::Unlocked().open_kernel_handles, 0) << c.name;
  }
}

TEST_F(AppPlacement, TheWindowEndsInItsQuadrantOrMaximized) {
  for (int32_t quadrant = 1; quadrant <= 4; ++quadrant) {
    // Starts each round from the same place, so the rectangle checked below comes from this call
    // and not from the round before.
    sim::MoveWindowTo(notepad_, kStart);
    EXPECT_EQ(vemo_set_applocation_by_pid(100, 0, quadrant), 1) << quadrant;
    EXPECT_EQ(sim::WindowRect(notepad_), kQuadrantRects[quadrant - 1]) << quadrant;
  }
  // The rectangles do not depend on the registered displays.
  sim::AddMonitor(u"\\\\.\\DISPLAY1", {0, 0, 3840, 2160});
  init_Zonara(0, u"\\\\.\\DISPLAY1");
  // A quadrant 4 derived from the new 3840 by 2160 display would start at 1920, 1080; the expected
  // one still starts at 960, 540.
  EXPECT_EQ(vemo_set_applocation_by_pid(100, 0, 4), 1);
  EXPECT_EQ(sim::WindowRect(notepad_), kQuadrantRects[3]);

  sim::MoveWindowTo(notepad_, kStart);
  EXPECT_EQ(vemo_set_applocation_by_pid(100, 0, 5), 5);
  EXPECT_TRUE(sim::WindowMaximized(notepad_));
  EXPECT_EQ(sim::WindowRect(notepad_), kStart) << "maximized in the simulation, not moved";
}

// The maximize comes first and is not undone when the move fails. The 0 is the move's own result,
// where a successful move gives 1.
TEST_F(AppPlacement, TheMoveResultIsReturned) {
  sim::FailNext("SetWindowPos");
  EXPECT_EQ(vemo_set_applocation_by_pid(100, 0, 2), 0);
  EXPECT_EQ(Placements(), Expected(notepad_, 2)) << "maximized, then the refused move";
}

// The values include the valid quadrants 1 and 4 and the process id 600, so a mix-up of the
// arguments would change the result or the window placed.
TEST_F(AppPlacement, ByProcessIdIgnoresTheSecondArgument) {
  for (int32_t ignored : {0, 1, 4, -1, 600, INT_MIN, INT_MAX}) {
    sim::ClearLog();
    EXPECT_EQ(vemo_set_applocation_by_pid(600, ignored, 2), 1) << ignored;
    EXPECT_EQ(Placements(), Expected(multi_main_, 2)) << ignored;
    // Quadrant 0 still maximizes the window, but with no move to report it returns the 0 it was
    // given.
    sim::ClearLog();
    EXPECT_EQ(vemo_set_applocation_by_pid(600, ignored, 0), 0) << ignored;
    EXPECT_EQ(Placements(), Expected(multi_main_, 0)) << ignored;
  }
  EXPECT_EQ(sim::CallCount("CreateToolhelp32Snapshot"), 0) << "no snapshot for a process id";
}

// Process 300 is the one that a search by the name game.exe does not reach. Quadrant 3 is valid,
// so a process without a suitable window gives 0 and not the quadrant.
TEST_F(AppPlacement, ByProcessIdFindsTheWindowsOfThatProcessOnly) {
  struct Case {
    const char* name;
    uint32_t process_id;
    plat::Window AppPlacement::*target;
    int32_t result;
  } cases[] = {
      {"the second process of a shared name", 300, &AppPlacement::game_b_, 1},
      {"only owned windows", 400, nullptr, 0},
      {"only hidden windows", 500, nullptr, 0},
      {"a process without windows", 777, nullptr, 0},
  };
  for (const Case& c : cases) {
    sim::ClearLog();
    plat::Window target = c.target ? this->*c.target : nullptr;
    EXPECT_EQ(vemo_set_applocation_by_pid(c.process_id, 0, 3), c.result) << c.name;
    EXPECT_EQ(Placements(), Expected(target, 3)) << c.name;
  }
}

// The placed window would be the same if the enumeration ran on to the end, so the number of calls
// is what shows that it stopped.
TEST_F(AppPlacement, TheEnumerationStopsAtTheMainWindow) {
  sim::ClearLog();
  vemo_set_applocation_by_pid(100, 0, 1);
  EXPECT_EQ(sim::Log("GetWindowThreadProcessId").size(), 1u) << "notepad's window is the top one";
  sim::ClearLog();
  vemo_set_applocation_by_pid(600, 0, 1);
  // Ten windows: the six of other processes and the owned and the hidden one of this process
  // are passed over, the ninth is taken and the tenth never looked at. The owner is asked only
  // of this process's windows, the visibility only of its unowned ones.
  EXPECT_EQ(sim::Log("GetWindowThreadProcessId").size(), 9u);
  // Asked of the owned, the hidden and the main window of process 600.
  EXPECT_EQ(sim::Log("GetWindow").size(), 3u);
  // Asked of the hidden and the main window; the owned one was already ruled out.
  EXPECT_EQ(sim::Log("IsWindowVisible").size(), 2u);
  EXPECT_EQ(sim::WindowRect(multi_second_), kStart);
  EXPECT_EQ(sim::WindowRect(multi_owned_), kStart);
  EXPECT_EQ(sim::WindowRect(multi_hidden_), kStart);
}

// Quadrant 1 is valid, so the 0 means that no window was found. The search has to stop before
// reading the first entry, as there is no snapshot to read.
TEST_F(AppPlacement, AFailedSnapshotFindsNothingAndClosesNothing) {
  sim::FailNext("CreateToolhelp32Snapshot");
  EXPECT_EQ(vemo_zonara_set_app_location(u"Notepad.exe", 1), 0);
  EXPECT_EQ(Placements(), std::vector<std::string>{});
  EXPECT_EQ(sim::Log("Process32FirstW").size(), 0u);
  EXPECT_EQ(sim::Log("CloseHandle").size(), 0u) << "INVALID_HANDLE_VALUE is not closed";
  EXPECT_EQ(sim::Unlocked().open_kernel_handles, 0);
}

// Here the snapshot succeeds but holds no first entry, so the handle has to be closed on that path
// too. Quadrant 7 is returned as given.
TEST_F(AppPlacement, AnEmptySnapshotIsClosed) {
  sim::Unlocked().processes.clear();
  EXPECT_EQ(vemo_zonara_set_app_location(u"Notepad.exe", 7), 7);
  EXPECT_EQ(Placements(), std::vector<std::string>{});
  EXPECT_EQ(sim::Log("CloseHandle").size(), 1u);
  EXPECT_EQ(sim::Unlocked().open_kernel_handles, 0);
}

TEST_F(AppPlacement, NamesTooLongForAnyProcessAreRefusedUnread) {
  // szExeFile holds 259 units and the terminator. The snapshot lists the 300-unit name cut to
  // 259 units, so exactly that many still match.
  const std::u16string long_name(300, u'x');
  sim::AddProcess(900, long_name, u"C:\\" + long_name);
  sim::AddWindow(900, kStart);

  // The longest name that can match: it equals the 300-unit name after the snapshot has cut it.
  const std::u16string fits(259, u'x');
  sim::ClearLog();
  EXPECT_EQ(vemo_zonara_set_app_location(fits.c_str(), 1), 1) << "259 units";

  // 260 units and more, without a terminator anywhere near: nothing past unit 260 is read
  // (AddressSanitizer would see it) and no snapshot is taken.
  const std::vector<char16_t> unterminated(260, u'x');
  // Its terminator is unit 261, beyond what may be read, so it has to be refused just like the
  // unterminated one.
  const std::u16string terminated(260, u'x');
  for (const char16_t* name : {unterminated.data(), terminated.c_str(), long_name.c_str()}) {
    sim::ClearLog();
    EXPECT_EQ(vemo_zonara_set_app_location(name, 1), 0);
    // A refused name gives the same results as a process that was not found: 0 for a valid
    // quadrant, otherwise the quadrant itself.
    EXPECT_EQ(vemo_zonara_set_app_location(name, 6), 6);
    EXPECT_EQ(Placements(), std::vector<std::string>{});
    EXPECT_EQ(sim::CallCount("CreateToolhelp32Snapshot"), 0);
  }
}

// Null is treated like a name that matches nothing and is turned away before a snapshot is taken.
TEST_F(AppPlacement, ANullNameFindsNoProcess) {
  EXPECT_EQ(vemo_zonara_set_app_location(nullptr, 1), 0);
  EXPECT_EQ(vemo_zonara_set_app_location(nullptr, 9), 9);
  EXPECT_EQ(Placements(), std::vector<std::string>{});
  EXPECT_EQ(sim::CallCount("CreateToolhelp32Snapshot"), 0);
}

}  // namespace
