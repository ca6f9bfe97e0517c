#include "qn/toolkit/platform_exception.h"

namespace qn {

PlatformException::PlatformException(MethodError error)
    : std::runtime_error(error.message ? error.code + ": " + *error.message : error.code)
    , m_error(std::move(error)) {}

MissingPluginException::MissingPluginException(const std::string &channel,
                                               const std::string &method)
    : std::runtime_error("no implementation of method " + method + " on channel " + channel)
    , m_channel(channel)
    , m_method(method) {}

} // namespace qn
