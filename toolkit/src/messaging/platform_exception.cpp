/*
 * Builds the exceptions for failed method calls, with texts that name the error or the missing
 * method.
 */
#include "qn/toolkit/platform_exception.h"

namespace qn {

// The base is initialised before error_, so the text is built while error is still whole.
PlatformException::PlatformException(MethodError error)
    : std::runtime_error(error.message ? error.code + ": " + *error.message : error.code)
    , error_(std::move(error)) {}

MissingPluginException::MissingPluginException(const std::string &channel,
                                               const std::string &method)
    : std::runtime_error("no implementation of method " + method + " on channel " + channel)
    , channel_(channel)
    , method_(method) {}

} // namespace qn
