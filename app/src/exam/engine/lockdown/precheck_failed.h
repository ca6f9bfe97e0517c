#pragma once

#include "core/native_bridge/native_records.h"

#include <exception>
#include <string>

namespace quorlan {

// The pre-check refused to enter the lockdown; the report names what blocks.
class PrecheckFailed : public std::exception {
public:
    PrecheckFailed(PrecheckReport report, std::string rawJson);

    const PrecheckReport &report() const { return report_; }
    // The pre-check document as the native library wrote it.
    const std::string &rawJson() const { return rawJson_; }

    // "PrecheckFailed(<raw JSON>)"; what() gives the same.
    const std::string &toString() const noexcept { return text_; }
    const char *what() const noexcept override { return text_.c_str(); }

private:
    PrecheckReport report_;
    std::string rawJson_;
    std::string text_;
};

} // namespace quorlan
