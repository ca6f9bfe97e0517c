#pragma once

#include "qn/toolkit/encodable_value.h"

#include <string>

namespace qn {

// A named method with its arguments, as a method channel carries it.
struct MethodCall {
    std::string method;
    EncodableValue arguments;

    friend bool operator==(const MethodCall &, const MethodCall &) = default;
};

} // namespace qn
