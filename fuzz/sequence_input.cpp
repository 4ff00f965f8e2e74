#include "sequence_input.h"

#include <utility>
#include <vector>

namespace sequence {
namespace {

constexpr int32_t kInterestingInts[] = {
    0,   1,   -1,   2,    3,     4,    5,      6,      7,      8,       9,         10,        11,
    12,  13,  14,   15,   16,    99,   127,    128,    255,    256,     1920,      1080,      960,
    540, 100, -100, 3840, -1920, 1040, 0x7FFF, 0x8000, 0xFFFF, 0x10000, INT32_MAX, INT32_MIN,
};
constexpr int kInterestingCount = sizeof(kInterestingInts) / sizeof(kInterestingInts[0]);

std::vector<std::vector<char16_t>> g_texts;  // the current step's buffers

const char16_t* Text(const std::u16string& text, bool terminated = true) {
  std::vector<char16_t> buffer(text.begin(), text.end());
  if (terminated) buffer.push_back(u'\0');
  g_texts.push_back(std::move(buffer));
  return g_texts.back().data();
}

// One text argument: its name in the trace, and its units in a buffer of exactly their size.
struct TextChoice {
  const char* label;
  std::u16string text;
  bool null = false;
  bool terminated = true;
};

template <size_t N>
const char16_t* Choose(Input& in, const TextChoice (&choices)[N], const char** label) {
  const TextChoice& choice = in.Pick(choices);
  *label = choice.label;
  return choice.null ? nullptr : Text(choice.text, choice.terminated);
}

}  // namespace

int32_t Input::Int() {
  const uint8_t b = Byte();
  if (b < kInterestingCount) return kInterestingInts[b];
  if (b < 0xF0) return b - kInterestingCount;
  return static_cast<int32_t>(data_.ConsumeIntegral<uint32_t>());
}

const char16_t* DeviceName(Input& in, const char** label) {
  static const TextChoice kNames[] = {
      {"null", u"", true},
      {"DISPLAY1", u"\\\\.\\DISPLAY1"},
      {"DISPLAY2", u"\\\\.\\DISPLAY2"},
      {"DISPLAY3", u"\\\\.\\DISPLAY3"},
      {"display1", u"\\\\.\\display1"},
      {"empty", u""},
      {"DISPLAY9", u"\\\\.\\DISPLAY9"},
      {"254 units", std::u16string(254, u'A')},
      {"255 units", std::u16string(255, u'A')},
      {"255 unterminated", std::u16string(255, u'A'), false, false},
      {"1000 units", std::u16string(1000, u'D')},
      {"DISPLAY1 + tail", std::u16string(u"\\\\.\\DISPLAY1\0junk", 17)},
  };
  return Choose(in, kNames, label);
}

const char16_t* AppName(Input& in, const char** label) {
  static const TextChoice kNames[] = {
      {"null", u"", true},
      {"game.exe", u"game.exe"},
      {"GAME.EXE", u"GAME.EXE"},
      {"Game.exe", u"Game.exe"},
      {"editor.exe", u"editor.exe"},
      {"other.exe", u"other.exe"},
      {"empty", u""},
      {"259 units", std::u16string(259, u'x')},
      {"260 units", std::u16string(260, u'x')},
      {"260 unterminated", std::u16string(260, u'x'), false, false},
      {"e-acute.exe", u"\u00e9.exe"},
      {"locked.exe", u"locked.exe"},
  };
  return Choose(in, kNames, label);
}

void ReleaseTexts() { g_texts.clear(); }

size_t Units(const char16_t* text, size_t limit) {
  size_t n = 0;
  while (n < limit && text[n] != u'\0') ++n;
  return n;
}

}  // namespace sequence
