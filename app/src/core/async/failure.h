#pragma once

#include <exception>
#include <functional>
#include <string>

namespace quorlan {

// Receives the failure of work nobody awaits (a detached task, a queued job),
// typically to log it.
using FailureHandler = std::function<void(std::exception_ptr)>;

// Calls the handler, if there is one. A handler that throws is ignored:
// there is nowhere left to report to, and nothing may reach the event loop.
void reportFailure(const FailureHandler &handler, std::exception_ptr failure) noexcept;

// One line for a log: the exception's what(), or a note for a non-standard one.
std::string describeFailure(std::exception_ptr failure);

} // namespace quorlan
