/*
 * Fills a caller's buffer with getrandom, looping until each byte is written or a call fails.
 */
#include "platform/linux/os_random.h"

#include "ffi/ffi_error.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/random.h>

namespace quorlan::native {

void osRandom(std::span<std::uint8_t> out) {
    std::size_t filled = 0;
    while (filled < out.size()) {
        const ssize_t got = getrandom(out.data() + filled, out.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw FfiError(Status::kSystem,
                           std::string("the OS random generator failed: ") + std::strerror(errno));
        }
        // getrandom may return fewer bytes than asked, so the next call starts after those already
        // written.
        filled += static_cast<std::size_t>(got);
    }
}

} // namespace quorlan::native
