// The lockdown proof under the key built into this library.
#include "ffi/frame.h"
#include "lock/lock_state.h"
#include "proof/proof.h"
#include "quorlan_native.h"

#ifndef QN_DESKTOP_PROOF_KEY
#error "QN_DESKTOP_PROOF_KEY must be defined by the build (empty for no key)"
#endif

namespace frame = quorlan::native::frame;

// Only the slot and the nonce are checked here; the attempt number goes to buildProof as given,
// along with this process's lock state. If buildProof throws, guard() turns that into the status
// and the slot stays NULL.
extern "C" int32_t qn_prove(int64_t attempt, const char *nonce, char **out_proof_json) {
    frame::clearSlots(out_proof_json);
    return frame::guard("qn_prove", [&] {
        frame::requireSlot(out_proof_json, "out_proof_json");
        const auto nonceText = frame::requireText(nonce, "nonce");
        frame::writeText(out_proof_json,
                         quorlan::native::buildProof(quorlan::native::LockState::process(),
                                                     QN_DESKTOP_PROOF_KEY, attempt, nonceText));
    });
}
