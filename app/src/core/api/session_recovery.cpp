/*
 * Names each recovery outcome as text; a value outside the three enumerators falls past the switch
 * and gives "RecoverOutcome.unknown".
 */
#include "core/api/session_recovery.h"

namespace quorlan {

std::string toString(RecoverOutcome outcome) {
    switch (outcome) {
    case RecoverOutcome::retry:
        return "RecoverOutcome.retry";
    case RecoverOutcome::unreachable:
        return "RecoverOutcome.unreachable";
    case RecoverOutcome::denied:
        return "RecoverOutcome.denied";
    }
    return "RecoverOutcome.unknown";
}

} // namespace quorlan
