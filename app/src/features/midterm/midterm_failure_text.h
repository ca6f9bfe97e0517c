#pragma once

#include "exam/engine/midterm/midterm_block_reason.h"

#include <QString>
#include <exception>

namespace quorlan {

// The sentence of a failure the connection may have caused.
inline const QString kConnectionFailureText =
    QStringLiteral("That didn't go through. Check your internet connection and try again.");

// The sentence of a blocked sitting, by its reason.
QString blockReasonText(MidtermBlockReason reason);

// The sentence the pre-check page shows under a lock that failed (not a
// pre-check refusal, which the page shows as rows): a refused proof, a
// native failure, a blocked sitting (its message when it has one), a
// failure of the connection, the backend's detail of another refusal, and
// the connection sentence for anything else.
QString precheckFailureText(const std::exception_ptr &failure);

// The sentence of an access code that was not taken: the connection
// sentence for a failure worth trying again, else the wrong-code sentence.
QString accessCodeFailureText(const std::exception_ptr &failure);

} // namespace quorlan
