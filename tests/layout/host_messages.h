// Records what the layout library sends to the host's callback, in order and from any thread, so
// that a test can compare it with the expected texts ("012 010 000").
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "zonara_api.h"

class HostMessages {
 public:
  using Reaction = std::function<int32_t(const std::u16string& text)>;

  // Registers Receive as the callback, forgets earlier messages and sets what the host does with
  // each message (its result is the callback's; none: return the message count).
  static void Install(Reaction reaction = nullptr) {
    std::lock_guard<std::mutex> lock(Data().mu);
    Data().messages.clear();
    Data().reaction = std::move(reaction);
    Zonara_SetCallback(&Receive);
  }

  static std::vector<std::u16string> All() {
    std::lock_guard<std::mutex> lock(Data().mu);
    return Data().messages;
  }

  // The messages as one line, each separated by a space, a null text as "(null)".
  static std::string Text() {
    std::string out;
    for (const std::u16string& m : All()) {
      if (!out.empty()) out += ' ';
      for (char16_t c : m) out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
  }

  // Text() and forget.
  static std::string Take() {
    std::string text = Text();
    std::lock_guard<std::mutex> lock(Data().mu);
    Data().messages.clear();
    return text;
  }

  static size_t Count() {
    std::lock_guard<std::mutex> lock(Data().mu);
    return Data().messages.size();
  }

  static int32_t ZONARA_CALL Receive(const zonara_char16* text) {
    const std::u16string message = text == nullptr ? u"(null)" : std::u16string(text);
    Reaction reaction;
    int32_t count;
    {
      std::lock_guard<std::mutex> lock(Data().mu);
      Data().messages.push_back(message);
      count = static_cast<int32_t>(Data().messages.size());
      reaction = Data().reaction;
    }
    return reaction ? reaction(message) : count;
  }

 private:
  struct Store {
    std::mutex mu;
    std::vector<std::u16string> messages;
    Reaction reaction;
  };
  static Store& Data() {
    static Store store;
    return store;
  }
};
