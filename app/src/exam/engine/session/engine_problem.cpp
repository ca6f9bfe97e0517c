/*
 * Gives a problem as text, with the kind written by its wire name.
 */
#include "exam/engine/session/engine_problem.h"

namespace quorlan {

std::string EngineProblem::toString() const {
    std::string text = "EngineProblem(" + std::string(toWire(kind)) + ": " + message;
    if (detail)
        text += " — " + *detail;
    return text + ")";
}

} // namespace quorlan
