#pragma once

#include <cstdint>
#include <span>

namespace quorlan::native {

// Fills out from the kernel's random source; throws FfiError (system
// failure, "the OS random generator failed: ...") when it cannot.
void osRandom(std::span<std::uint8_t> out);

} // namespace quorlan::native
