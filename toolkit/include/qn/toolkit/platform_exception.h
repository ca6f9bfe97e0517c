#pragma once

#include "qn/toolkit/method_error.h"

#include <stdexcept>
#include <string>

namespace qn {

// A method call that the other end answered with an error.
class PlatformException : public std::runtime_error {
public:
    explicit PlatformException(MethodError error);

    const std::string &code() const { return error_.code; }
    const std::optional<std::string> &message() const { return error_.message; }
    const EncodableValue &details() const { return error_.details; }
    const MethodError &error() const { return error_; }

private:
    MethodError error_;
};

// A method call that nobody on the other end implements.
class MissingPluginException : public std::runtime_error {
public:
    MissingPluginException(const std::string &channel, const std::string &method);

    const std::string &channel() const { return channel_; }
    const std::string &method() const { return method_; }

private:
    std::string channel_;
    std::string method_;
};

} // namespace qn
