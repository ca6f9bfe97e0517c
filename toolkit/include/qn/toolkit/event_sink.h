#pragma once

#include "qn/toolkit/binary_messenger.h"
#include "qn/toolkit/encodable_value.h"

#include <memory>
#include <optional>
#include <string>

namespace qn {

// The host's end of one open event stream. Copies share the stream. Once the
// stream has ended, was cancelled by the listener or replaced by a new
// listen, or its channel is gone, everything sent through it is dropped.
class EventSink {
public:
    void success(const EncodableValue &event);
    void error(const std::string &code, const std::optional<std::string> &message = std::nullopt,
               const EncodableValue &details = {});
    // Ends the stream; the listener's onDone runs.
    void endOfStream();

    bool isOpen() const;

private:
    friend class EventChannel;
    struct Stream;

    static EventSink open(BinaryMessenger &messenger, const std::string &channel);
    explicit EventSink(std::shared_ptr<Stream> stream);
    void close();

    std::shared_ptr<Stream> stream_;
};

} // namespace qn
