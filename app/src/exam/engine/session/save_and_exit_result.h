#pragma once

namespace quorlan {

struct SaveAndExitResult {
    // The server paused the module clock before the student left; when not,
    // the runner says the module timer keeps running meanwhile.
    bool paused = false;
};

} // namespace quorlan
