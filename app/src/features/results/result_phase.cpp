/*
 * Maps each phase to its lower-case name; a value outside the enum, such as a cast integer, gives
 * "unknown".
 */
#include "features/results/result_phase.h"

namespace quorlan {

std::string toString(ResultPhase phase) {
    switch (phase) {
    case ResultPhase::loading:
        return "loading";
    case ResultPhase::scoring:
        return "scoring";
    case ResultPhase::ready:
        return "ready";
    case ResultPhase::offline:
        return "offline";
    case ResultPhase::failed:
        return "failed";
    }
    return "unknown";
}

} // namespace quorlan
