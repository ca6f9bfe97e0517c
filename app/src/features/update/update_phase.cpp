/*
 * Gives each update phase its fixed name; a value that matches no enumerator falls past the switch
 * and reads as "unknown".
 */
#include "features/update/update_phase.h"

namespace quorlan {

std::string_view toString(UpdatePhase phase) {
    switch (phase) {
    case UpdatePhase::idle:
        return "idle";
    case UpdatePhase::checking:
        return "checking";
    case UpdatePhase::upToDate:
        return "upToDate";
    case UpdatePhase::downloading:
        return "downloading";
    case UpdatePhase::ready:
        return "ready";
    case UpdatePhase::failed:
        return "failed";
    }
    return "unknown";
}

} // namespace quorlan
