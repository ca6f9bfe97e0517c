#pragma once

namespace quorlan {

// How the sitting screen of an attempt was last laid out.
struct ViewState {
    bool highlighter = false;
    double split = 0;
    double zoom = 0;

    bool operator==(const ViewState &) const = default;
};

} // namespace quorlan
