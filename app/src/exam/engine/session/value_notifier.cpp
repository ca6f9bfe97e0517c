/*
 * Silences a notifier for good; the flag also mutes listeners connected later.
 */
#include "exam/engine/session/value_notifier.h"

namespace quorlan {

void ValueNotifierBase::dispose() {
    disposed_ = true;
    disconnect(this, &ValueNotifierBase::changed, nullptr, nullptr);
}

} // namespace quorlan
