#pragma once

#include "qn/toolkit/binary_messenger.h"
#include "qn/toolkit/encodable_value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qn {

// The answer a method handler owes its caller, given once: now or later
// (keep the object and answer from a callback or coroutine). Answers after
// the first are ignored. A result let go without an answer answers the
// caller with a kNoReplyCode error, so no caller waits for ever.
class MethodResult {
public:
    ~MethodResult();
    MethodResult(const MethodResult &) = delete;
    MethodResult &operator=(const MethodResult &) = delete;

    void success(const EncodableValue &result = {});
    void error(const std::string &code, const std::optional<std::string> &message = std::nullopt,
               const EncodableValue &details = {});
    void notImplemented();

    bool isAnswered() const;

private:
    friend class MethodChannel;
    struct Reply;

    explicit MethodResult(std::shared_ptr<Reply> reply);

    // Runs a handler with a fresh result for the reply. A handler that
    // throws answers a kHandlerExceptionCode error unless it answered first.
    static void dispatch(BinaryReply reply,
                         const std::function<void(std::unique_ptr<MethodResult>)> &handler);

    std::shared_ptr<Reply> reply_;
};

} // namespace qn
