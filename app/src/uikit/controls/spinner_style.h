#pragma once

#include <chrono>

namespace quorlan {

// How the kit's spinner turns: an open arc of `sweepDegrees` drawn with
// `stroke`, once round every `turn`.
struct SpinnerStyle {
    double stroke;
    int sweepDegrees;
    std::chrono::milliseconds turn;

    static const SpinnerStyle &standard();
};

} // namespace quorlan
