#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

namespace quorlan {

// A native export answered with a non-zero status.
class NativeBridgeException : public std::exception {
public:
    NativeBridgeException(std::int32_t code, std::string op, std::optional<std::string> message);

    std::int32_t code() const { return code_; }
    // The export as the binding names it ("qn_lock_enter", not the "_ex" form).
    const std::string &op() const { return op_; }
    // The library's last-error text, or the pre-check JSON of a refused lock.
    const std::optional<std::string> &message() const { return message_; }

    // "NativeBridgeException(op: code, message)"; what() gives the same.
    const std::string &toString() const noexcept { return text_; }
    const char *what() const noexcept override { return text_.c_str(); }

private:
    std::int32_t code_;
    std::string op_;
    std::optional<std::string> message_;
    std::string text_;
};

// The binding itself failed: the library could not be opened on a worker, an
// export is missing, or a call that succeeded handed over nothing to read.
class NativeBindingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace quorlan
