/*
 * Gives a method call at most one answer. A MethodResult passes its answer to a Reply shared with
 * dispatch(), and the first one is sent. dispatch() runs the handler and turns an exception into
 * an error answer; a result destroyed unanswered is answered with an error too. A handler may keep
 * the result and answer after dispatch() has returned.
 */
#include "qn/toolkit/method_result.h"

#include "qn/toolkit/method_error.h"
#include "qn/toolkit/standard_method_codec.h"

#include <QtGlobal>
#include <utility>

namespace qn {

struct MethodResult::Reply {
    BinaryReply send;
    bool answered = false;
    // While the handler runs, a result let go unanswered is only noted:
    // the handler may still be unwinding from an exception, whose error is
    // the better answer.
    bool inHandler = true;
    bool dropped = false;

    void answer(ByteBuffer bytes) {
        if (answered) {
            qWarning("qn: a method result was answered twice; the second answer is dropped");
            return;
        }
        // Set before the reply runs, so an answer made from inside the reply callback counts as a
        // second one and is dropped.
        answered = true;
        const BinaryReply reply = std::exchange(send, {});
        if (reply)
            reply(std::move(bytes));
    }

    void answerError(const char *code, std::string message) {
        answer(StandardMethodCodec::encodeErrorEnvelope({code, std::move(message), {}}));
    }

    void answerDropped() {
        answerError(kNoReplyCode, "the handler let go of the call without answering it");
    }
};

MethodResult::MethodResult(std::shared_ptr<Reply> reply)
    : reply_(std::move(reply)) {}

MethodResult::~MethodResult() {
    if (reply_->answered)
        return;
    // During the handler dispatch() decides on the answer; afterwards nobody else will, so the
    // destructor sends the error itself.
    if (reply_->inHandler)
        reply_->dropped = true;
    else
        reply_->answerDropped();
}

void MethodResult::success(const EncodableValue &result) {
    reply_->answer(StandardMethodCodec::encodeSuccessEnvelope(result));
}

void MethodResult::error(const std::string &code, const std::optional<std::string> &message,
                         const EncodableValue &details) {
    reply_->answer(StandardMethodCodec::encodeErrorEnvelope({code, message, details}));
}

void MethodResult::notImplemented() {
    // Empty bytes stand for "not implemented"; an envelope has at least its first byte.
    reply_->answer({});
}

bool MethodResult::isAnswered() const {
    return reply_->answered;
}

void MethodResult::dispatch(BinaryReply reply,
                            const std::function<void(std::unique_ptr<MethodResult>)> &handler) {
    const auto state = std::make_shared<Reply>(std::move(reply));
    try {
        handler(std::unique_ptr<MethodResult>(new MethodResult(state)));
    } catch (const std::exception &exception) {
        state->inHandler = false;
        // An exception thrown after the handler has answered is swallowed, as the caller already
        // has its reply.
        if (!state->answered)
            state->answerError(kHandlerExceptionCode, exception.what());
        return;
    } catch (...) {
        state->inHandler = false;
        if (!state->answered)
            state->answerError(kHandlerExceptionCode, "unknown exception");
        return;
    }
    // From here on a result the handler kept answers for itself when destroyed. One already
    // destroyed unanswered was only noted, and gets its error now.
    state->inHandler = false;
    if (state->dropped)
        state->answerDropped();
}

} // namespace qn
