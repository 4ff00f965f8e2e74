// The Win32 backend hands our opaque handles and layout-identical records to the platform as
// its own types.
#pragma once

namespace plat {
template <typename To, typename From>
To As(From value) {
  return reinterpret_cast<To>(value);
}
}  // namespace plat
