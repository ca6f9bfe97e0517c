#pragma once

#include <string>

namespace quorlan::native {

// The calling thread's last-error text. It belongs to the thread, not to a
// call: framed exports clear it when they start and set it when they fail.
//
// Kept under a pthread key rather than in a thread_local: the library is
// loaded with dlopen, and dynamic TLS of dlopen'ed copies trips up
// LeakSanitizer's scan in the tests.
class LastError {
public:
    static void clear();
    static void set(std::string text);
    // The text, or nullptr when the thread has none.
    static const std::string *get();
};

} // namespace quorlan::native
