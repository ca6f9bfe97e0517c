#pragma once

#include <optional>
#include <string>

namespace quorlan::native {

// The calling thread's last-error text. It belongs to the thread, not to a
// call: framed exports clear it when they start and set it when they fail.
class LastError {
public:
    static void clear();
    static void set(std::string text);
    static const std::optional<std::string> &get();
};

} // namespace quorlan::native
