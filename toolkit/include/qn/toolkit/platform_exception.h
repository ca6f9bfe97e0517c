#pragma once

#include "qn/toolkit/method_error.h"

#include <stdexcept>
#include <string>

namespace qn {

// A method call that the other end answered with an error.
class PlatformException : public std::runtime_error {
public:
    explicit PlatformException(MethodError error);

    const std::string &code() const { return m_error.code; }
    const std::optional<std::string> &message() const { return m_error.message; }
    const EncodableValue &details() const { return m_error.details; }
    const MethodError &error() const { return m_error; }

private:
    MethodError m_error;
};

// A method call that nobody on the other end implements.
class MissingPluginException : public std::runtime_error {
public:
    MissingPluginException(const std::string &channel, const std::string &method);

    const std::string &channel() const { return m_channel; }
    const std::string &method() const { return m_method; }

private:
    std::string m_channel;
    std::string m_method;
};

} // namespace qn
