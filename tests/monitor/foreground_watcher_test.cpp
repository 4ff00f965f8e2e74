// The foreground watcher: enabling and disabling the hook, what each window event writes to the
// monitor's display mode and tells the host, and the name re-send.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "monitor_fixture.h"

namespace {

using dimora::Context;

// Raises simulated window events and checks what the watcher writes to VCP 0xE2, which names reach
// the host's callback and what stays in the context. The handler takes the foreground window's
// process, cuts the file name from its image path and looks it up in the list filled by
// vemo_set_app_string. A match writes the listed mode and calls the host; otherwise the default
// given to vemo_init_windows_evenet_hook is written, except that a readable name with an empty
// list writes nothing. Tests set up the monitor, list and hook first, and often clear the log
// before raising events so that only the event's own calls are compared.
constexpr uint32_t kForeground = 0x0003;
constexpr uint32_t kMinimizeEnd = 0x0017;
// Both move events lie between kForeground and kMinimizeEnd, the range the hook is installed for.
// They are therefore delivered, and the handler itself has to ignore them.
constexpr uint32_t kMoveSizeStart = 0x000A;
constexpr uint32_t kMoveSizeEnd = 0x000B;
constexpr int64_t kDisplayMode = 0xE2;

std::vector<std::u16string> g_received;  // what the host's callback got; "<null>" for null
// What the callback returns to the library. SetAppNameCallback hands it on, so tests set it to
// values they can recognise.
int32_t g_callback_result = 0;

// Copies the text, so the record stays valid when the library's own name buffer changes. "<null>"
// cannot be mistaken for a real name, since Windows file names may not contain angle brackets.
int32_t RecordingCallback(const dimora_char16* text) {
  g_received.push_back(text == nullptr ? u"<null>" : std::u16string(text));
  return g_callback_result;
}

class WatcherTest : public MonitorTest {
 protected:
  // The two globals outlive a test, so they are reset here for each one.
  void SetUp() override {
    MonitorTest::SetUp();
    g_received.clear();
    g_callback_result = 0;
  }

  // A process with a visible main window; returns the window.
  static plat::Window AddApp(uint32_t process_id, const std::u16string& image_path,
                             bool can_open = true) {
    // Takes what follows the last backslash: "C:\Tools\other.exe" gives "other.exe". Without a
    // backslash npos + 1 wraps to 0 and the whole string is used.
    const std::u16string exe = image_path.substr(image_path.find_last_of(u'\\') + 1);
    sim::AddProcess(process_id, exe, image_path, can_open);
    return sim::AddWindow(process_id, {0, 0, 800, 600});
  }

  // Brings `window` forward and delivers `event` as the installing thread's loop would.
  static void Activate(plat::Window window, uint32_t event = kForeground) {
    // The foreground window must be set before the event is raised, because the handler asks the
    // platform for it and does not use the window named in the event.
    sim::SetForeground(window);
    sim::RaiseWinEvent(event, window);
  }

  // The values written to VCP 0xE2, in order, and that nothing else was written.
  static std::vector<int64_t> DisplayModeWrites(plat::Handle monitor) {
    // Reads the log since it was last cleared, and a write that was made to fail is included. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    std::vector<int64_t> values;
    for (const sim::Call& call : sim::Log("SetVCPFeature")) {
      EXPECT_EQ(call.args[0], reinterpret_cast<int64_t>(monitor));
      EXPECT_EQ(call.args[1], kDisplayMode);
      values.push_back(call.args[2]);
    }
    return values;
  }
};

// One event with the list in force, the process behind the window and the traces it must leave.
// The writes are attempts, so a failed one is listed as well.
struct EventCase {
  const char* name;
  std::vector<std::pair<std::u16string, int32_t>> listed;
  std::u16string image_path = u"C:\\Games\\Shooter\\Game.EXE";
  bool can_open = true;
  uint32_t event = kForeground;
  const char* fail_op = nullptr;
  std::vector<int64_t> writes;
  std::vector<std::u16string> received;
  std::u16string app_name_after;  // "<null>": still absent
};

// The default mode is 9 in every row and no listed application uses 9, so a 9 always means the
// default was written. The two long paths sit on either side of the 260-unit buffer: 3 + 248 + 9
// units make 260, which leaves no room for the terminator, while 247 gives 259 and fits. With an
// empty list nothing is written when the name is known, but the default is written when the
// process or its path cannot be read, because that path does not depend on the list.
const EventCase kEventCases[] = {
    {"a listed application",
     {{u"Game.EXE", 5}},
     u"C:\\Games\\Shooter\\Game.EXE",
     true,
     kForeground,
     nullptr,
     {5},
     {u"Game.EXE"},
     u"Game.EXE"},
    {"a listed name in other letter case, reported in the path's case",
     {{u"editor.exe", 1}, {u"game.exe", 6}},
     u"D:\\Apps\\GAME.Exe",
     true,
     kForeground,
     nullptr,
     {6},
     {u"GAME.Exe"},
     u"GAME.Exe"},
    {"a restored window acts like a foreground change",
     {{u"game.exe", 5}},
     u"C:\\Games\\game.exe",
     true,
     kMinimizeEnd,
     nullptr,
     {5},
     {u"game.exe"},
     u"game.exe"},
    {"an unlisted application writes the default",
     {{u"editor.exe", 1}},
     u"C:\\Games\\game.exe",
     true,
     kForeground,
     nullptr,
     {9},
     {},
     u"game.exe"},
    {"a non-ASCII letter's case is not folded",
     {{u"\u00e9diteur.exe", 1}},
     u"C:\\Apps\\\u00c9diteur.exe",
     true,
     kForeground,
     nullptr,
     {9},
     {},
     u"\u00c9diteur.exe"},
    {"an empty list writes nothing",
     {},
     u"C:\\Games\\game.exe",
     true,
     kForeground,
     nullptr,
     {},
     {},
     u"game.exe"},
    {"a process that cannot be opened writes the default",
     {{u"game.exe", 5}},
     u"C:\\Games\\game.exe",
     false,
     kForeground,
     nullptr,
     {9},
     {},
     u"<null>"},
    {"a process that cannot be opened writes the default to an empty list too",
     {},
     u"C:\\Games\\game.exe",
     false,
     kForeground,
     nullptr,
     {9},
     {},
     u"<null>"},
    {"an image path that cannot be read is handled like that",
     {{u"game.exe", 5}},
     u"C:\\Games\\game.exe",
     true,
     kForeground,
     "QueryFullProcessImageNameW",
     {9},
     {},
     u"<null>"},
    {"a path of 260 units cannot be read",
     {{u"game.exe", 5}},
     u"C:\\" + std::u16string(248, u'd') + u"\\game.exe",
     true,
     kForeground,
     nullptr,
     {9},
     {},
     u"<null>"},
    {"the longest readable path",
     {{u"game.exe", 5}},
     u"C:\\" + std::u16string(247, u'd') + u"\\game.exe",
     true,
     kForeground,
     nullptr,
     {5},
     {u"game.exe"},
     u"game.exe"},
    {"a failed write still tells the host",
     {{u"game.exe", 5}},
     u"C:\\game.exe",
     true,
     kForeground,
     "SetVCPFeature",
     {5},
     {u"game.exe"},
     u"game.exe"},
    {"a move start changes nothing",
     {{u"game.exe", 5}},
     u"C:\\game.exe",
     true,
     kMoveSizeStart,
     nullptr,
     {},
     {},
     u"<null>"},
    {"a move end changes nothing",
     {{u"game.exe", 5}},
     u"C:\\game.exe",
     true,
     kMoveSizeEnd,
     nullptr,
     {},
     {},
     u"<null>"},
};

TEST_F(WatcherTest, WindowEvents) {
  for (const EventCase& c : kEventCases) {
    // SetUp runs once for the whole table, so each row resets the library and the simulation
    // itself. This also drops the list, the callback and the hook, which is why they are set up
    // again below.
    dimora::ResetForTesting();
    sim::Reset();
    g_received.clear();
    const int ddc = BindMonitor();
    const plat::Handle monitor = sim::Ddc(ddc).handle;
    SetCallback(RecordingCallback);
    for (const auto& [name, mode] : c.listed) vemo_set_app_string(name.c_str(), mode, 0);
    ASSERT_TRUE(vemo_init_windows_evenet_hook(9)) << c.name;
    const plat::Window window = AddApp(100, c.image_path, c.can_open);
    // Armed only after the binding, the hook and the process are in place, so the failure hits a
    // call made by the event.
    if (c.fail_op != nullptr) sim::FailNext(c.fail_op);
    sim::ClearLog();

    Activate(window, c.event);

    EXPECT_EQ(DisplayModeWrites(monitor), c.writes) << c.name;
    EXPECT_EQ(g_received, c.received) << c.name;
    // The name is read only when it is marked present, which keeps "never examined" apart from a
    // stored name.
    const std::u16string app_name =
        Context().app_name_present ? std::u16string(Context().app_name) : u"<null>";
    EXPECT_EQ(app_name, c.app_name_after) << c.name;
    // In this table the callback is always set, so a received name and app_matched go together.
    EXPECT_EQ(Context().app_matched, c.received.empty() ? 0 : 1) << c.name;
    // Must also hold when the path query fails after the process was opened.
    EXPECT_EQ(sim::Unlocked().open_kernel_handles, 0) << c.name << ": the process handle leaked";
    if (c.event == kMoveSizeStart || c.event == kMoveSizeEnd) {
      EXPECT_TRUE(sim::Log().empty()) << c.name << ": an ignored event asks the platform nothing";
    }
  }
}

// The foreground window belongs to the listed process 100, and the event names a window of process
// 200. A handler that trusted the event would open 200 and write the default 9 instead of 5.
TEST_F(WatcherTest, TheProcessIsExaminedThroughTheForegroundWindow) {
  const int ddc = BindMonitor();
  vemo_set_app_string(u"game.exe", 5, 0);
  vemo_init_windows_evenet_hook(9);
  const plat::Window game = AddApp(100, u"C:\\Games\\game.exe");
  const plat::Window other = AddApp(200, u"C:\\Tools\\other.exe");
  sim::ClearLog();

  sim::SetForeground(game);
  sim::RaiseWinEvent(kForeground, other);  // the event names another window

  EXPECT_EQ(DisplayModeWrites(sim::Ddc(ddc).handle), std::vector<int64_t>{5});
  const auto open = sim::Log("OpenProcess");
  ASSERT_EQ(open.size(), 1u);
  // 0x0410 combines PROCESS_QUERY_INFORMATION (0x0400) and PROCESS_VM_READ (0x0010); the 0 means
  // the handle is not inherited, and 100 is the process id.
  EXPECT_EQ(open[0].args, (std::vector<int64_t>{0x0410, 0, 100}));
  const auto query = sim::Log("QueryFullProcessImageNameW");
  ASSERT_EQ(query.size(), 1u);
  EXPECT_EQ(query[0].args[1], 0) << "the Win32 path form";
  EXPECT_EQ(query[0].args[2], 260) << "a buffer of 260 units";
  EXPECT_EQ(sim::Log("CloseHandle").size(), 1u);
}

TEST_F(WatcherTest, WithoutAForegroundWindowNothingHappens) {
  BindMonitor();
  vemo_init_windows_evenet_hook(9);
  sim::ClearLog();
  sim::RaiseWinEvent(kForeground);
  // The handler stops after this one question, so not even the default mode is written.
  EXPECT_EQ(Ops(), std::vector<std::string>{"GetForegroundWindow"});
}

// Nothing is remembered between events to suppress a repeat. The three events for the listed
// application write 5 each, then two different unlisted ones write the default 2 each, although
// the monitor already has that value.
TEST_F(WatcherTest, EveryEventWritesAgain) {
  const int ddc = BindMonitor();
  SetCallback(RecordingCallback);
  vemo_set_app_string(u"game.exe", 5, 0);
  vemo_init_windows_evenet_hook(2);
  const plat::Window game = AddApp(100, u"C:\\game.exe");
  const plat::Window a = AddApp(200, u"C:\\a.exe");
  const plat::Window b = AddApp(300, u"C:\\b.exe");
  sim::ClearLog();

  Activate(game);
  Activate(game);
  Activate(game, kMinimizeEnd);
  Activate(a);
  // The match flag follows the latest event, so an unlisted application takes it back to 0.
  EXPECT_EQ(Context().app_matched, 0);
  Activate(b);

  EXPECT_EQ(DisplayModeWrites(sim::Ddc(ddc).handle), (std::vector<int64_t>{5, 5, 5, 2, 2}));
  EXPECT_EQ(g_received, (std::vector<std::u16string>{u"game.exe", u"game.exe", u"game.exe"}));
}

TEST_F(WatcherTest, BindingAnotherMonitorRedirectsTheWrites) {
  const int first = BindMonitor(u"\\\\.\\DISPLAY1");
  vemo_set_app_string(u"game.exe", 5, 0);
  vemo_init_windows_evenet_hook(2);
  const plat::Window game = AddApp(100, u"C:\\game.exe");
  Activate(game);
  EXPECT_EQ(DisplayModeWrites(sim::Ddc(first).handle), std::vector<int64_t>{5});

  FreePhysicalMonitor();
  const int second = BindMonitor(u"\\\\.\\DISPLAY2");
  // The hook and the list are not set up again, so the handler must look up the bound monitor when
  // the event arrives, not when the hook is installed.
  Activate(game);
  EXPECT_EQ(DisplayModeWrites(sim::Ddc(second).handle), std::vector<int64_t>{5});
}

// The listed application is still matched and reported, while the unlisted one causes neither a
// write nor a call, which leaves one name.
TEST_F(WatcherTest, WithoutABoundMonitorOnlyTheHostIsTold) {
  SetCallback(RecordingCallback);
  vemo_set_app_string(u"game.exe", 5, 0);
  vemo_init_windows_evenet_hook(2);
  const plat::Window game = AddApp(100, u"C:\\game.exe");
  const plat::Window other = AddApp(200, u"C:\\other.exe");
  Activate(game);
  Activate(other);
  EXPECT_TRUE(sim::Log("SetVCPFeature").empty());
  EXPECT_EQ(g_received, std::vector<std::u16string>{u"game.exe"});
}

TEST_F(WatcherTest, WithoutACallbackAListedApplicationIsStillWritten) {
  const int ddc = BindMonitor();
  vemo_set_app_string(u"game.exe", 5, 0);
  vemo_init_windows_evenet_hook(2);
  Activate(AddApp(100, u"C:\\game.exe"));
  EXPECT_EQ(DisplayModeWrites(sim::Ddc(ddc).handle), std::vector<int64_t>{5});
  // The flag records the match in the list, not whether a host was there to hear of it.
  EXPECT_EQ(Context().app_matched, 1);
}

TEST_F(WatcherTest, EnablingInstallsOneOutOfContextHook) {
  sim::ClearLog();
  EXPECT_TRUE(vemo_init_windows_evenet_hook(3));
  EXPECT_EQ(Context().default_mode, 3);
  const auto installs = sim::Log("SetWinEventHook");
  ASSERT_EQ(installs.size(), 1u);
  // The first and last event of the range, then the flags. Out-of-context delivery is the value 0
  // and so does not show; 0x0002 is WINEVENT_SKIPOWNPROCESS, which leaves out the host's own
  // windows.
  EXPECT_EQ(installs[0].args, (std::vector<int64_t>{0x0003, 0x0017, 0x0002}));
  EXPECT_EQ(sim::LiveWinEventHooks(), 1);

  // A second enable replaces the first hook, releasing it first: still one hook, so each event
  // is handled once.
  sim::ClearLog();
  EXPECT_TRUE(vemo_init_windows_evenet_hook(4));
  EXPECT_EQ(Context().default_mode, 4);
  EXPECT_EQ(sim::LiveWinEventHooks(), 1);
  EXPECT_EQ(Ops(), (std::vector<std::string>{"UnhookWinEvent", "SetWinEventHook"}));
}

// A hook whose removal fails still delivers events: it stays owned and in service, never lost
// with a second hook beside it, and a later disable removes it.
TEST_F(WatcherTest, AHookThatCannotBeRemovedIsKeptUntilItCanBe) {
  const int ddc = BindMonitor();
  vemo_set_app_string(u"game.exe", 7, 0);
  ASSERT_TRUE(vemo_init_windows_evenet_hook(2));
  // The second enable has to remove the first hook before installing its own. When that fails it
  // installs nothing, keeps the first hook, still takes the new default and reports success.
  sim::FailNext("UnhookWinEvent");
  EXPECT_TRUE(vemo_init_windows_evenet_hook(4)) << "the first hook still serves";
  EXPECT_EQ(Context().default_mode, 4);
  EXPECT_EQ(sim::LiveWinEventHooks(), 1);
  sim::ClearLog();
  Activate(AddApp(100, u"C:\\game.exe"));
  // A second hook beside the first would deliver the event twice and give two writes of 7.
  EXPECT_EQ(DisplayModeWrites(sim::Ddc(ddc).handle), std::vector<int64_t>{7}) << "handled once";

  sim::FailNext("UnhookWinEvent");
  // 0 reports that the hook is still in place. It must stay owned, or the next call would have
  // nothing to remove.
  EXPECT_EQ(vemo_unhook_windows_event(), 0);
  EXPECT_EQ(sim::LiveWinEventHooks(), 1);
  EXPECT_EQ(vemo_unhook_windows_event(), 1);
  EXPECT_EQ(sim::LiveWinEventHooks(), 0);
  FreePhysicalMonitor();
  EXPECT_TRUE(sim::OpenHandles().empty());
  EXPECT_TRUE(sim::HandleViolations().empty());
}

// The default mode is stored even though the call returns false. No hook is held afterwards, so a
// disable finds nothing and returns 0.
TEST_F(WatcherTest, AHookThatCannotBeInstalledStillSetsTheDefault) {
  sim::FailNext("SetWinEventHook");
  EXPECT_FALSE(vemo_init_windows_evenet_hook(6));
  EXPECT_EQ(Context().default_mode, 6);
  EXPECT_FALSE(Context().win_event_hook.valid());
  EXPECT_EQ(vemo_unhook_windows_event(), 0);
}

TEST_F(WatcherTest, DisablingRemovesTheHookOnceAndForgetsTheName) {
  BindMonitor();
  SetCallback(RecordingCallback);
  vemo_set_app_string(u"game.exe", 5, 0);
  ASSERT_TRUE(vemo_init_windows_evenet_hook(2));
  Activate(AddApp(100, u"C:\\game.exe"));
  sim::ClearLog();

  EXPECT_EQ(vemo_unhook_windows_event(), 1);
  EXPECT_EQ(sim::LiveWinEventHooks(), 0);
  EXPECT_EQ(vemo_unhook_windows_event(), 0);
  EXPECT_EQ(sim::Log("UnhookWinEvent").size(), 1u) << "nothing is released twice";
  EXPECT_FALSE(Context().app_name_present);
  // Disabling drops the hook and the last name only; the default mode and the application list
  // stay for the next enable.
  EXPECT_EQ(Context().default_mode, 2);
  EXPECT_EQ(Context().apps.app_count, 1);

  g_received.clear();
  // With the name forgotten the callback is still called, and it gets a null pointer.
  SetAppNameCallback();
  EXPECT_EQ(g_received, std::vector<std::u16string>{u"<null>"});
  // Events no longer arrive.
  Activate(AddApp(200, u"C:\\other.exe"));
  EXPECT_TRUE(sim::Log("SetVCPFeature").empty());
}

TEST_F(WatcherTest, DisablingWithoutAHookAsksNothing) {
  sim::ClearLog();
  EXPECT_EQ(vemo_unhook_windows_event(), 0);
  EXPECT_TRUE(sim::Log().empty());
}

TEST_F(WatcherTest, SetCallbackReturnsAndReplacesTheCallback) {
  // The return value is the callback just set, not the one it replaces: the next call passes
  // nullptr and gets 0, although RecordingCallback was set until then.
  EXPECT_EQ(SetCallback(RecordingCallback), reinterpret_cast<intptr_t>(&RecordingCallback));
  EXPECT_EQ(SetCallback(nullptr), 0);
  EXPECT_EQ(SetAppNameCallback(), 0) << "no callback: no call";
  EXPECT_TRUE(g_received.empty());
}

TEST_F(WatcherTest, SetAppNameCallbackResendsTheLastExaminedName) {
  BindMonitor();
  SetCallback(RecordingCallback);
  // The callback's result comes back unchanged, and the negative value further down shows that the
  // sign is kept.
  g_callback_result = 17;
  EXPECT_EQ(SetAppNameCallback(), 17);
  EXPECT_EQ(g_received, std::vector<std::u16string>{u"<null>"}) << "no name before any event";

  vemo_set_app_string(u"game.exe", 5, 0);
  vemo_init_windows_evenet_hook(2);
  Activate(AddApp(100, u"C:\\Tools\\Unlisted.exe"));
  // An unlisted application is not reported by its event, but its name is stored. After the clear,
  // what arrives can only come from the re-send.
  g_received.clear();
  g_callback_result = -3;
  EXPECT_EQ(SetAppNameCallback(), -3);
  EXPECT_EQ(g_received, std::vector<std::u16string>{u"Unlisted.exe"}) << "also an unlisted name";
}

TEST_F(WatcherTest, InitAppSyncStopsMatches) {
  const int ddc = BindMonitor();
  SetCallback(RecordingCallback);
  vemo_set_app_string(u"game.exe", 5, 0);
  vemo_init_windows_evenet_hook(2);
  const plat::Window game = AddApp(100, u"C:\\game.exe");
  Activate(game);
  EXPECT_EQ(Context().app_matched, 1);
  // Empties the list and clears the match flag but leaves the hook installed, so the next event is
  // still handled.
  init_AppSync();
  EXPECT_EQ(Context().app_matched, 0);
  sim::ClearLog();
  Activate(game);
  EXPECT_TRUE(DisplayModeWrites(sim::Ddc(ddc).handle).empty()) << "an empty list writes nothing";
  // The one entry is from the first activation, before the list was emptied.
  EXPECT_EQ(g_received.size(), 1u);
}

}  // namespace
