#pragma once

#include "qn/toolkit/encodable_value.h"
#include "qn/toolkit/method_error.h"

#include <iosfwd>
#include <variant>

namespace qn {

// What the caller of a method hears back: a success value, an error, or
// that nobody implements the method.
class MethodResponse {
public:
    static MethodResponse success(EncodableValue value = {});
    static MethodResponse error(MethodError error);
    static MethodResponse notImplemented();

    bool isSuccess() const { return outcome_.index() == 0; }
    bool isError() const { return outcome_.index() == 1; }
    bool isNotImplemented() const { return outcome_.index() == 2; }

    // The success value, or null for any other outcome.
    const EncodableValue *value() const { return std::get_if<0>(&outcome_); }
    // The error, or null for any other outcome.
    const MethodError *error() const { return std::get_if<1>(&outcome_); }

    std::string toDebugString() const;
    friend bool operator==(const MethodResponse &, const MethodResponse &) = default;

private:
    struct NotImplemented {
        friend bool operator==(NotImplemented, NotImplemented) = default;
    };
    using Outcome = std::variant<EncodableValue, MethodError, NotImplemented>;

    explicit MethodResponse(Outcome outcome)
        : outcome_(std::move(outcome)) {}

    Outcome outcome_;
};

// Also what GoogleTest prints for a response.
std::ostream &operator<<(std::ostream &out, const MethodResponse &response);

} // namespace qn
