// The bound monitor as the profiles see it: its settings read and written through the exports of
// Dimora_API.dll, which page items it offers, and how a profile names it.
#pragma once

#include <optional>
#include <string>

#include "cli.h"
#include "displays.h"
#include "profile.h"

namespace dimora {

// The gates of the page-E0 items, as the monitor's capabilities string has them. Reading them
// sets the library's flags for key-lock, power-key and power-indicator.
struct Offered {
  bool od = false;
  bool refresh_rate = false;
  bool gates = false;  // the capabilities were read: a gated item they do not list is not offered
};

Offered ReadOffered();

class LibraryMonitor final : public profile::Monitor {
 public:
  explicit LibraryMonitor(Offered offered) : offered_(offered) {}

  profile::Reading Read(const cli::Setting& s) override;
  bool Write(const cli::Setting& s, uint32_t value) override;

 private:
  Offered offered_;
};

// The monitor as a profile names it: the description of its monitor device, and the serial
// number as one run of chunks 0 to 5 reads it ("current.max" in hex per chunk).
struct Identity {
  std::string description;
  std::optional<std::string> serial;
};

Identity ReadIdentity(const Display& display, const cli::Invocation& inv);

// "'<serial>'", or "none".
std::string SerialText(const std::optional<std::string>& serial);

}  // namespace dimora
