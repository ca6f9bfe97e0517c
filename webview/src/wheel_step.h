#pragma once

#include <cstdint>

namespace quorlan::webview {

// The wheel angle one event carries for a delta the application sends: one
// and a half times the delta, cut toward zero and held to the 16 bits an
// event's wheel data has. A delta too large for them gives the largest step
// in its direction, never a wrapped one that would scroll the other way.
std::int16_t wheelStep(double delta);

} // namespace quorlan::webview
