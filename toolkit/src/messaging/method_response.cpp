/*
 * Builds the three outcomes of a method call and prints them for debugging. The alternative is
 * picked by index: 0 for success, 1 for an error, 2 for not implemented, so the order in Outcome
 * must match.
 */
#include "qn/toolkit/method_response.h"

#include <ostream>

namespace qn {

MethodResponse MethodResponse::success(EncodableValue value) {
    return MethodResponse(Outcome(std::in_place_index<0>, std::move(value)));
}

MethodResponse MethodResponse::error(MethodError error) {
    return MethodResponse(Outcome(std::in_place_index<1>, std::move(error)));
}

MethodResponse MethodResponse::notImplemented() {
    return MethodResponse(Outcome(std::in_place_index<2>));
}

std::string MethodResponse::toDebugString() const {
    if (const auto *result = value())
        return "success(" + result->toDebugString() + ")";
    if (const auto *failure = error()) {
        // A missing message is printed as a null value, so the code, message and details keep
        // their places.
        const EncodableValue message =
            failure->message ? EncodableValue(*failure->message) : EncodableValue();
        return "error(" + EncodableValue(failure->code).toDebugString() + ", " +
               message.toDebugString() + ", " + failure->details.toDebugString() + ")";
    }
    return "notImplemented";
}

std::ostream &operator<<(std::ostream &out, const MethodResponse &response) {
    return out << response.toDebugString();
}

} // namespace qn
