#pragma once

#include "exam/engine/midterm/midterm_block_reason.h"

#include <exception>
#include <optional>
#include <string>

namespace quorlan {

// The sitting cannot go on for `reason`; the message is the backend's detail
// when it gave one.
class MidtermBlocked : public std::exception {
public:
    explicit MidtermBlocked(MidtermBlockReason reason,
                            std::optional<std::string> message = std::nullopt);

    MidtermBlockReason reason() const { return reason_; }
    const std::optional<std::string> &message() const { return message_; }

    // "MidtermBlocked(<reason>: <message>)", the message part only with one;
    // what() gives the same.
    const std::string &toString() const noexcept { return text_; }
    const char *what() const noexcept override { return text_.c_str(); }

private:
    MidtermBlockReason reason_;
    std::optional<std::string> message_;
    std::string text_;
};

// The backend asks for the access code before the sitting opens.
class MidtermCodeRequired : public std::exception {
public:
    const char *what() const noexcept override { return "MidtermCodeRequired"; }
};

} // namespace quorlan
