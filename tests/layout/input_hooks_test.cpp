// The input hooks and the notification channel: key and mouse sequences as tables of steps with
// the texts the host receives, the installers and releases, and sending the last message again.
#include "layout/input_hooks.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "host_messages.h"
#include "layout/notification.h"
#include "layout_fixture.h"

namespace {

constexpr uint32_t kDown = plat::kWmKeyDown;
constexpr uint32_t kUp = plat::kWmKeyUp;
constexpr uint32_t kSysDown = plat::kWmSysKeyDown;
constexpr uint32_t kSysUp = plat::kWmSysKeyUp;
// A low-level keyboard hook reports left and right shift under separate virtual-key codes. The
// sequences need that, because only the left one arms the shortcut.
constexpr uint32_t kLShift = 0xA0, kRShift = 0xA1, kAlt = 0xA4, kKeyA = 0x41, kKeyS = 0x53;

struct Step {
  uint32_t message;
  uint32_t key;
};

// The library is reset before the callback is installed, because a reset library has no callback
// (Channel starts from that state). With no reaction set, the callback returns the running message
// count, so a hook that passed this result on would not return 0.
class InputHooks : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    HostMessages::Install();
  }
};

// Left shift pressed as an ordinary key sets a flag. S pressed while it is set sends "HKEY" and
// clears it, and each ordinary key release sends "ESC" and clears it too. In the first row that
// gives HKEY for S down, then ESC for S up and ESC for shift up. System key messages neither send
// anything nor touch the flag.
TEST_F(InputHooks, KeyboardSequences) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* expected;
  } cases[] = {
      {"left shift, S, S up, shift up",
       {{kDown, kLShift}, {kDown, kKeyS}, {kUp, kKeyS}, {kUp, kLShift}},
       "HKEY ESC ESC"},
      {"S without shift", {{kDown, kKeyS}}, ""},
      {"right shift and S", {{kDown, kRShift}, {kDown, kKeyS}}, ""},
      {"other key-downs keep the shift",
       {{kDown, kLShift}, {kDown, kKeyA}, {kDown, kKeyS}},
       "HKEY"},
      {"a release clears the shift",
       {{kDown, kLShift}, {kDown, kKeyA}, {kUp, kKeyA}, {kDown, kKeyS}},
       "ESC"},
      {"the shortcut clears the shift", {{kDown, kLShift}, {kDown, kKeyS}, {kDown, kKeyS}}, "HKEY"},
      {"held shift repeats its key-down",
       {{kDown, kLShift}, {kDown, kLShift}, {kDown, kKeyS}},
       "HKEY"},
      {"with Alt: system keys",
       {{kSysDown, kAlt}, {kSysDown, kLShift}, {kSysDown, kKeyS}, {kSysUp, kKeyS}},
       ""},
      {"system keys leave the shift held",
       {{kDown, kLShift}, {kSysDown, kAlt}, {kSysUp, kAlt}, {kDown, kKeyS}},
       "HKEY"},
  };
  ASSERT_EQ(vemo_hotkey_KB_detection(), 1);
  for (const Case& c : cases) {
    // All cases share one installed hook and one flag, so both the flag and the message list are
    // emptied first. Otherwise a row's result could depend on its place in the table.
    zonara::State().left_shift_held = 0;
    HostMessages::Take();
    // 0 is expected even for the steps where the callback returned 1, 2 or 3: the host's result
    // must not become the hook's result, since a nonzero one would swallow the key.
    for (const Step& s : c.steps) EXPECT_EQ(sim::SendKey(s.message, s.key), 0) << c.name;
    EXPECT_EQ(HostMessages::Take(), c.expected) << c.name;
  }
}

// The two installers share a single mouse hook slot but react to different messages: one to button
// releases with "ESC", the other to the left press with "mouseclick".
TEST_F(InputHooks, MouseSequences) {
  struct Case {
    const char* name;
    int32_t (*installer)();
    std::vector<uint32_t> messages;
    const char* expected;
  } cases[] = {
      {"button releases",
       vemo_hotkey_Mouse_detection,
       {plat::kWmLButtonUp, plat::kWmRButtonUp},
       "ESC ESC"},
      {"presses, moves, middle button and wheel",
       vemo_hotkey_Mouse_detection,
       {plat::kWmLButtonDown, plat::kWmRButtonDown, plat::kWmMouseMove, 0x0207, 0x0208, 0x020A},
       ""},
      {"left press", vemo_Customize_hotkey_Mouse_detection, {plat::kWmLButtonDown}, "mouseclick"},
      {"releases, right button and moves",
       vemo_Customize_hotkey_Mouse_detection,
       {plat::kWmLButtonUp, plat::kWmRButtonDown, plat::kWmRButtonUp, plat::kWmMouseMove},
       ""},
  };
  for (const Case& c : cases) {
    // Nothing is unhooked between cases. Each installer therefore runs once after its own kind and
    // the second kind also once after the other, and the count of one live hook must hold in both
    // situations.
    ASSERT_EQ(c.installer(), 1) << c.name;
    HostMessages::Take();
    for (uint32_t m : c.messages) EXPECT_EQ(sim::SendMouse(m), 0) << c.name;
    EXPECT_EQ(HostMessages::Take(), c.expected) << c.name;
    EXPECT_EQ(sim::LiveLowLevelHooks(), 1) << c.name << ": the earlier mouse hook was released";
  }
}

// The procedures are called directly, with no hook installed. Each message in the first group
// would leave a trace under kHcAction: the shift would set the flag, the key and button releases
// would send "ESC", and the left press "mouseclick". A clear flag and an empty list therefore show
// that the code is checked before anything else.
TEST_F(InputHooks, OnlyHcActionIsHandledAndNothingIsPassedOn) {
  plat::KeyboardHookRecord shift{kLShift, 0, 0, 0, 0};
  plat::KeyboardHookRecord s{kKeyS, 0, 0, 0, 0};
  const auto rec = [](plat::KeyboardHookRecord& r) { return reinterpret_cast<intptr_t>(&r); };
  constexpr int32_t kHcNoRemove = 3;
  EXPECT_EQ(zonara::KeyboardHookProc(kHcNoRemove, kDown, rec(shift)), 0);
  EXPECT_EQ(zonara::KeyboardHookProc(kHcNoRemove, kUp, rec(s)), 0);
  EXPECT_EQ(zonara::MouseHookProc(kHcNoRemove, plat::kWmLButtonUp, 0), 0);
  EXPECT_EQ(zonara::CustomizeMouseHookProc(kHcNoRemove, plat::kWmLButtonDown, 0), 0);
  EXPECT_EQ(zonara::State().left_shift_held, 0);
  EXPECT_EQ(HostMessages::Take(), "");
  // Here the code is the handled one but the record pointer is null, so the procedure has to
  // return before reading the key from it.
  EXPECT_EQ(zonara::KeyboardHookProc(plat::kHcAction, kDown, 0), 0) << "no record";
}

TEST_F(InputHooks, InstallersAndReleases) {
  EXPECT_EQ(vemo_unhook_KB_event(), 0) << "nothing installed";
  EXPECT_EQ(vemo_unhook_Mouse_event(), 0);
  // Releasing with nothing installed must not reach the platform at all, rather than call it with
  // a null handle and ignore the failure.
  EXPECT_TRUE(sim::Log("UnhookWindowsHookEx").empty());

  ASSERT_EQ(vemo_hotkey_KB_detection(), 1);
  ASSERT_EQ(vemo_hotkey_KB_detection(), 1) << "again: the first hook is released first";
  ASSERT_EQ(vemo_hotkey_Mouse_detection(), 1);
  EXPECT_EQ(sim::LiveLowLevelHooks(), 2);
  // The log holds keyboard, keyboard, mouse in call order, so index 2 is the mouse hook.
  const auto installs = sim::Log("SetWindowsHookExW");
  ASSERT_EQ(installs.size(), 3u);
  EXPECT_EQ(installs[0].args[0], plat::kWhKeyboardLL);
  EXPECT_EQ(installs[2].args[0], plat::kWhMouseLL);

  EXPECT_NE(vemo_unhook_KB_event(), 0);
  EXPECT_EQ(vemo_unhook_KB_event(), 0) << "released once only";
  EXPECT_NE(vemo_unhook_Mouse_event(), 0);
  EXPECT_EQ(sim::LiveLowLevelHooks(), 0);
  // Three releases match three installs: the first keyboard hook when the second replaced it, then
  // one keyboard and one mouse hook by request. The repeated keyboard release adds none.
  EXPECT_EQ(sim::Log("UnhookWindowsHookEx").size(), 3u);
}

TEST_F(InputHooks, AFailedInstallReturnsZeroAndLeavesNoHook) {
  // Both installs below fail. The releases after them return 0, which shows that no handle was
  // kept from a failed install.
  sim::FailNext("SetWindowsHookExW", 2);
  EXPECT_EQ(vemo_hotkey_KB_detection(), 0);
  EXPECT_EQ(vemo_Customize_hotkey_Mouse_detection(), 0);
  EXPECT_EQ(vemo_unhook_KB_event(), 0);
  EXPECT_EQ(vemo_unhook_Mouse_event(), 0);
}

TEST_F(InputHooks, TheWindowsEventTeardownAlsoReleasesTheInputHooks) {
  ASSERT_EQ(vemo_hotkey_KB_detection(), 1);
  ASSERT_EQ(vemo_hotkey_Mouse_detection(), 1);
  // The result speaks for the layout hook alone, so it is 0 here although two input hooks are
  // released by the same call.
  EXPECT_EQ(vemo_unhook_windows_event(), 0) << "layouts were never enabled";
  EXPECT_EQ(sim::LiveLowLevelHooks(), 0);
  // The teardown must also forget the handle; otherwise this call would try to release the same
  // hook a second time.
  EXPECT_EQ(vemo_unhook_KB_event(), 0);
}

// Unlike InputHooks, no callback is installed up front, because several tests depend on its
// absence or on the moment it is set.
class Channel : public LayoutTest {};

TEST_F(Channel, SendingAgainBeforeAnyMessageAndWithoutCallback) {
  EXPECT_EQ(Zonara_SetAppNameCallback(), 0) << "no callback";
  HostMessages::Install([](const std::u16string&) { return 7; });
  EXPECT_EQ(Zonara_SetAppNameCallback(), 7) << "the callback's result passes through";
  // Before any message exists the callback is still called, with a null text, which Receive
  // records as "(null)".
  EXPECT_EQ(HostMessages::Take(), "(null)");
}

TEST_F(Channel, SendingAgainRepeatsTheLastMessageWithoutChangingIt) {
  HostMessages::Install();
  ASSERT_EQ(vemo_hotkey_KB_detection(), 1);
  sim::SendKey(kDown, kLShift);
  sim::SendKey(kDown, kKeyS);
  // The results are the message count from Receive: the shortcut made it 1, so the two repeats
  // return 2 and 3.
  EXPECT_EQ(Zonara_SetAppNameCallback(), 2);
  EXPECT_EQ(Zonara_SetAppNameCallback(), 3);
  EXPECT_EQ(HostMessages::Take(), "HKEY HKEY HKEY");
  EXPECT_EQ(zonara::LastMessageForTesting(), u"HKEY");
}

TEST_F(Channel, WithoutCallbackTheMessageIsStillStored) {
  ASSERT_EQ(vemo_hotkey_Mouse_detection(), 1);
  sim::SendMouse(plat::kWmRButtonUp);
  EXPECT_EQ(zonara::LastMessageForTesting(), u"ESC");
  // The callback is registered only after the message was made, so "ESC" can reach it only from
  // the stored copy.
  HostMessages::Install();
  EXPECT_EQ(Zonara_SetAppNameCallback(), 1);
  EXPECT_EQ(HostMessages::Take(), "ESC");
}

int32_t ZONARA_CALL FirstCallback(const zonara_char16*) {
  ADD_FAILURE() << "the replaced callback was called";
  return 0;
}

TEST_F(Channel, OnlyTheLatestCallbackReceives) {
  Zonara_SetCallback(FirstCallback);
  HostMessages::Install();
  ASSERT_EQ(vemo_Customize_hotkey_Mouse_detection(), 1);
  sim::SendMouse(plat::kWmLButtonDown);
  EXPECT_EQ(HostMessages::Take(), "mouseclick");
}

// A reader racing writers sees whole messages only, and the text it is handed stays intact for
// the whole callback although the writers replace last_message meanwhile.
std::atomic<int> torn_texts{0};

// Reads the text twice with a yield between, so a buffer changed during the callback shows up as a
// difference, and a half-written one as none of the three known texts. A null text only means that
// no message has been stored yet.
int32_t ZONARA_CALL CheckWhole(const zonara_char16* text) {
  if (text == nullptr) return 0;
  const std::u16string first(text);
  std::this_thread::yield();  // writers replace last_message meanwhile
  const std::u16string again(text);
  const bool whole = first == u"HKEY" || first == u"mouseclick" || first == u"0132";
  if (!whole || first != again) ++torn_texts;
  return 0;
}

TEST_F(Channel, ConcurrentReplacementAndResendingSeeWholeTexts) {
  torn_texts = 0;
  Zonara_SetCallback(CheckWhole);
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (const char16_t* text : {u"HKEY", u"mouseclick", u"0132"}) {
    // The text is captured by value because the loop variable changes; stop is captured by
    // reference and must outlive the threads, which the joins below ensure.
    writers.emplace_back([&stop, text] {
      while (!stop) zonara::SendToHost(text);
    });
  }
  for (int i = 0; i < 20000; ++i) Zonara_SetAppNameCallback();
  // Must precede the joins, since the writers loop until they see it.
  stop = true;
  for (auto& w : writers) w.join();
  EXPECT_EQ(torn_texts.load(), 0);
}

}  // namespace
