#pragma once

#include "qn/toolkit/binary_messenger.h"
#include "qn/toolkit/encodable_value.h"
#include "qn/toolkit/method_call.h"
#include "qn/toolkit/method_response.h"
#include "qn/toolkit/method_result.h"

#include <functional>
#include <memory>
#include <string>

namespace qn {

// Named method calls over one end of a messenger, encoded with the standard
// method codec. Calls and answers travel as bytes, so every argument and
// result arrives as its own decoded copy. The messenger must outlive the
// channel.
class MethodChannel {
public:
    using ResponseCallback = std::function<void(MethodResponse response)>;
    using MethodCallHandler =
        std::function<void(MethodCall call, std::unique_ptr<MethodResult> result)>;

    MethodChannel(BinaryMessenger &messenger, std::string name);
    // The handler set here stops answering (callers hear "not implemented");
    // replies still on their way reach their callbacks.
    ~MethodChannel();
    MethodChannel(const MethodChannel &) = delete;
    MethodChannel &operator=(const MethodChannel &) = delete;

    const std::string &name() const { return name_; }

    // Sends the call; the callback, if any, runs once on the UI loop with the
    // answer. An empty reply means nobody handles the channel: not implemented.
    void invokeMethod(const std::string &method, const EncodableValue &arguments = {},
                      ResponseCallback callback = {});

    // Replaces the handler of calls arriving on this channel; an empty
    // handler removes it. A call that cannot be decoded is answered with a
    // kMalformedCallCode error without reaching the handler.
    void setMethodCallHandler(MethodCallHandler handler);

private:
    BinaryMessenger &messenger_;
    std::string name_;
    // Shared with the messenger's handler, which holds it weakly.
    std::shared_ptr<MethodCallHandler> handler_;
};

} // namespace qn
