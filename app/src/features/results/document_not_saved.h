#pragma once

#include <stdexcept>
#include <string>

namespace quorlan {

// A save refused before anything was written, with a text the student can
// act on (the page shows it as it is).
class DocumentNotSaved : public std::runtime_error {
public:
    explicit DocumentNotSaved(const std::string &message)
        : std::runtime_error(message) {}
};

} // namespace quorlan
