#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace quorlan::native::test {

// The full path of an installed program found on PATH.
std::optional<std::string> findProgram(const std::string &name);

// A private Xvfb server on a display number it picks itself, stopped when
// the object goes. display() is empty when Xvfb is missing or did not start.
class XvfbServer {
public:
    explicit XvfbServer(const std::string &screenSize);
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    // ":N", ready for clients.
    const std::string &display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace quorlan::native::test
