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
    : m_reply(std::move(reply)) {}

MethodResult::~MethodResult() {
    if (m_reply->answered)
        return;
    if (m_reply->inHandler)
        m_reply->dropped = true;
    else
        m_reply->answerDropped();
}

void MethodResult::success(const EncodableValue &result) {
    m_reply->answer(StandardMethodCodec::encodeSuccessEnvelope(result));
}

void MethodResult::error(const std::string &code, const std::optional<std::string> &message,
                         const EncodableValue &details) {
    m_reply->answer(StandardMethodCodec::encodeErrorEnvelope({code, message, details}));
}

void MethodResult::notImplemented() {
    m_reply->answer({});
}

bool MethodResult::isAnswered() const {
    return m_reply->answered;
}

void MethodResult::dispatch(BinaryReply reply,
                            const std::function<void(std::unique_ptr<MethodResult>)> &handler) {
    const auto state = std::make_shared<Reply>(std::move(reply));
    try {
        handler(std::unique_ptr<MethodResult>(new MethodResult(state)));
    } catch (const std::exception &exception) {
        state->inHandler = false;
        if (!state->answered)
            state->answerError(kHandlerExceptionCode, exception.what());
        return;
    } catch (...) {
        state->inHandler = false;
        if (!state->answered)
            state->answerError(kHandlerExceptionCode, "unknown exception");
        return;
    }
    state->inHandler = false;
    if (state->dropped)
        state->answerDropped();
}

} // namespace qn
