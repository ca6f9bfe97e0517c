/*
 * Turns a caught exception into the sentence shown to the student. The two functions that take an
 * exception rethrow it inside a try, so that the handlers can choose by its type. The pre-check
 * one may pass on a text carried by the exception, while the access code one picks between two
 * fixed sentences.
 */
#include "features/midterm/midterm_failure_text.h"

#include "core/http/api_exception.h"
#include "core/models/wire_text.h"
#include "core/native_bridge/native_bridge_exception.h"
#include "exam/engine/lockdown/proof_refused.h"
#include "exam/engine/midterm/midterm_blocked.h"

#include <optional>
#include <string>

namespace quorlan {
namespace {

const QString kProofRefusedText = QStringLiteral(
    "The app could not prove it is locked down. Restart the Quorlan app and try again.");
const QString kNotLockedText =
    QStringLiteral("This computer couldn't be locked. Close the Quorlan app and open it again.");

bool hasText(const std::optional<std::string> &text) {
    // A text of nothing but whitespace counts as missing, so the page does not show a blank
    // sentence.
    return text && !trimWhitespace(*text).empty();
}

} // namespace

QString blockReasonText(MidtermBlockReason reason) {
    switch (reason) {
    case MidtermBlockReason::desktopRequired:
        return QStringLiteral("This midterm can only be taken in the Quorlan app for Linux.");
    case MidtermBlockReason::sessionReplaced:
        return QStringLiteral("This midterm was opened in another window");
    case MidtermBlockReason::updateRequired:
        return QStringLiteral("Update the Quorlan app");
    case MidtermBlockReason::notLive:
        return QStringLiteral(
            "It may have ended or not begun yet. Anything you answered is saved.");
    case MidtermBlockReason::challengeInvalid:
        return QStringLiteral("That took too long. Try again.");
    case MidtermBlockReason::proofInvalid:
        return kProofRefusedText;
    case MidtermBlockReason::lockLost:
        return kNotLockedText;
    }
    // Reached only by a value outside the cases above; a new reason without a case would end up
    // here.
    return kNotLockedText;
}

QString precheckFailureText(const std::exception_ptr &failure) {
    // Rethrowing a null pointer is undefined behaviour, so it is answered before the try.
    if (!failure)
        return kConnectionFailureText;
    try {
        // The first handler that fits wins, so a type derived from another one listed must stay
        // above it.
        std::rethrow_exception(failure);
    } catch (const ProofRefused &) {
        return kProofRefusedText;
    } catch (const NativeBridgeException &) {
        return kNotLockedText;
    } catch (const MidtermBlocked &blocked) {
        if (hasText(blocked.message()))
            return QString::fromStdString(*blocked.message());
        return blockReasonText(blocked.reason());
    } catch (const ApiError &error) {
        // The detail is shown only for a failure that is not transient: "Not enrolled" on a
        // lasting refusal appears as it is, on a transient one the connection sentence replaces
        // it.
        if (!error.isTransient() && hasText(error.body().detail))
            return QString::fromStdString(*error.body().detail);
        return kConnectionFailureText;
    } catch (...) {
        // A failure of the connection, an update demand or anything else.
        return kConnectionFailureText;
    }
}

QString accessCodeFailureText(const std::exception_ptr &failure) {
    if (!failure)
        return kConnectionFailureText;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &api) {
        // A lasting ApiException leaves the try without returning and, like an exception of any
        // other type, ends at the wrong-code sentence below.
        if (api.isTransient())
            return kConnectionFailureText;
    } catch (...) {
    }
    return QStringLiteral("That code isn't right. Ask your teacher for the current code.");
}

} // namespace quorlan
