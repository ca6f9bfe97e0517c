// Protection for the current user and sealing under the data key.
#include "ffi/frame.h"
#include "protect/data_key.h"
#include "protect/sealer.h"
#include "protect/user_protector.h"
#include "quorlan_native.h"

namespace frame = quorlan::native::frame;
using quorlan::native::DataKeyCache;
using quorlan::native::Sealer;
using quorlan::native::UserProtector;

namespace {

// The shared path of the four exports below: clear and check both outputs, check the input, then
// run transform on it. writeBytes runs only after transform has returned, so a failure leaves the
// outputs at NULL and 0. The caller must give qn_free_bytes the same length back, because that is
// how much it wipes.
template <typename Transform>
int32_t transformBytes(const char *name, const uint8_t *input, size_t len, uint8_t **out,
                       size_t *outLen, Transform transform) {
    frame::clearSlots(out, outLen);
    return frame::guard(name, [&] {
        frame::requireSlot(out, "out");
        frame::requireSlot(outLen, "out_len");
        // Empty input is accepted and reaches transform as an empty span.
        const auto bytes = frame::requireInput(input, len);
        frame::writeBytes(out, outLen, transform(bytes));
    });
}

} // namespace

extern "C" {

int32_t qn_protect(const uint8_t *input, size_t len, uint8_t **out, size_t *out_len) {
    return transformBytes("qn_protect", input, len, out, out_len, [](auto bytes) {
        return UserProtector::forCurrentUser().protect(bytes);
    });
}

int32_t qn_unprotect(const uint8_t *input, size_t len, uint8_t **out, size_t *out_len) {
    return transformBytes("qn_unprotect", input, len, out, out_len, [](auto bytes) {
        return UserProtector::forCurrentUser().unprotect(bytes);
    });
}

// The key is fetched inside guard(), so a failure to get it becomes this call's status. qn_open
// takes its key from the same cache.
int32_t qn_seal(const uint8_t *input, size_t len, uint8_t **out, size_t *out_len) {
    return transformBytes("qn_seal", input, len, out, out_len, [](auto bytes) {
        return Sealer::seal(DataKeyCache::process().get(), bytes);
    });
}

int32_t qn_open(const uint8_t *input, size_t len, uint8_t **out, size_t *out_len) {
    return transformBytes("qn_open", input, len, out, out_len, [](auto bytes) {
        return Sealer::open(DataKeyCache::process().get(), bytes);
    });
}

} // extern "C"
