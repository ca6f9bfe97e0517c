// A fresh PKCE pair.
#include "ffi/frame.h"
#include "pkce/pkce.h"
#include "quorlan_native.h"

namespace frame = quorlan::native::frame;

// Both texts go into one writeTexts call, so the caller never gets a verifier without its
// challenge. Each is its own allocation and is freed separately with qn_free.
extern "C" int32_t qn_pkce_new(char **out_verifier, char **out_challenge) {
    frame::clearSlots(out_verifier, out_challenge);
    return frame::guard("qn_pkce_new", [&] {
        frame::requireSlot(out_verifier, "out_verifier");
        frame::requireSlot(out_challenge, "out_challenge");
        const auto pair = quorlan::native::PkcePair::generate();
        frame::writeTexts({{out_verifier, pair.verifier}, {out_challenge, pair.challenge}});
    });
}
