#pragma once

#include "island/island_kind.h"
#include "island/island_message.h"

#include <memory>
#include <string>
#include <string_view>

namespace quorlan::island {

// What a host reports on its event stream: a page message that passed
// validation, one that did not (dropped, with the validation error), or the
// page's process failing or the island failing to start (crashed).
class IslandEvent {
public:
    enum class Kind { message, dropped, crashed };

    static IslandEvent messageEvent(std::shared_ptr<const IslandMessage> message);
    static IslandEvent droppedEvent(std::string reason);
    static IslandEvent crashedEvent(std::string reason);

    // Turns one raw text from a page into an event for the host's kind. A
    // page's text never throws out of here: whatever fails validation or
    // reading becomes a dropped event carrying the error.
    static IslandEvent fromRaw(IslandKind kind, std::string_view text);

    Kind kind() const { return kind_; }
    // The message of a message event; null for the other kinds.
    const std::shared_ptr<const IslandMessage> &message() const { return message_; }
    // The reason of a dropped or crashed event; empty for a message event.
    const std::string &reason() const { return reason_; }

    // The message's type when this is a message event of that type.
    bool isMessageOfType(std::string_view type) const;

    // "IslandMessageEvent(ready)", "IslandDroppedEvent(<reason>)",
    // "IslandCrashedEvent(<reason>)".
    std::string text() const;

private:
    IslandEvent(Kind kind, std::shared_ptr<const IslandMessage> message, std::string reason);

    Kind kind_;
    std::shared_ptr<const IslandMessage> message_;
    std::string reason_;
};

} // namespace quorlan::island
