#pragma once

#include "core/store/settings_store.h"

#include <optional>
#include <string_view>

namespace quorlan {

class HomeController;

// "beta" is the beta channel; any other text, or none, is stable.
UpdateChannel updateChannelFromWire(std::optional<std::string_view> wire);

// The channel stored in the signed-in student's settings; stable while no
// student's store is open or nothing is stored.
UpdateChannel storedUpdateChannel(const HomeController &home);

} // namespace quorlan
