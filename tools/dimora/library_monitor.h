// The command's monitor as the profiles see it: its settings read and written through the
// command's session of Dimora_API.dll, which page items it offers, and how a profile names it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli.h"
#include "displays.h"
#include "profile.h"

namespace dimora {

// The two page items whose flags come from the capabilities beside the gated three.
struct Offered {
  bool od = false;
  bool refresh_rate = false;
};

// From the session's capabilities; a monitor whose capabilities cannot be read offers neither.
Offered ReadOffered();

class LibraryMonitor final : public profile::Monitor {
 public:
  explicit LibraryMonitor(Offered offered) : offered_(offered) {}

  profile::Reading Read(const cli::Setting& s) override;
  bool Write(const cli::Setting& s, uint32_t value) override;

 private:
  Offered offered_;
};

// A setting of the command's session by its readable name; the status of the call.
int32_t SessionGet(const cli::Setting& s, profile::Reading* reading);
int32_t SessionSet(const cli::Setting& s, uint32_t value);
int32_t SessionIsOffered(const cli::Setting& s, bool* offered);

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
