#pragma once

#include <stdexcept>
#include <string>

namespace quorlan::native {

// A failure of the updater. The kinds are the ones callers tell apart: a copy
// that was not installed by our installer (the text is the detail of why),
// an operation this installation cannot do, and everything else.
class UpdaterError : public std::runtime_error {
public:
    enum class Kind { kNotInstalled, kNotSupported, kOther };

    UpdaterError(Kind kind, const std::string &text)
        : std::runtime_error(text)
        , kind_(kind) {}

    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

} // namespace quorlan::native
