#pragma once

#include "app/root_pages.h"

namespace quorlan {

// The one place where the root meets the screens that fill it: sign-in,
// home with its library and settings sections, the two result pages, and
// the update-required gate around the navigator.
RootPages appPages();

} // namespace quorlan
