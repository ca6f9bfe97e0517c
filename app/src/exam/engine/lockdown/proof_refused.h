#pragma once

#include <exception>
#include <string>

namespace quorlan {

// The native library could not make the lockdown proof.
class ProofRefused : public std::exception {
public:
    explicit ProofRefused(std::string message);

    const std::string &message() const { return message_; }

    // "ProofRefused(<message>)"; what() gives the same.
    const std::string &toString() const noexcept { return text_; }
    const char *what() const noexcept override { return text_.c_str(); }

private:
    std::string message_;
    std::string text_;
};

} // namespace quorlan
