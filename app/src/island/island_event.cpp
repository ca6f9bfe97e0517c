/*
 * Wraps what happened to a page into a value holding a kind plus either a message or a reason. Raw
 * text goes first through validation and then through decoding, and the first step that fails
 * decides the reason of the dropped event. The constructor is private, so the named makers keep
 * kind, message and reason in step.
 */
#include "island/island_event.h"

#include "island/island_validation.h"

#include <utility>

namespace quorlan::island {

IslandEvent::IslandEvent(Kind kind, std::shared_ptr<const IslandMessage> message,
                         std::string reason)
    : kind_(kind)
    , message_(std::move(message))
    , reason_(std::move(reason)) {}

// The pointer must not be null, because text() reads through it for this kind.
IslandEvent IslandEvent::messageEvent(std::shared_ptr<const IslandMessage> message) {
    return IslandEvent(Kind::message, std::move(message), {});
}

IslandEvent IslandEvent::droppedEvent(std::string reason) {
    return IslandEvent(Kind::dropped, nullptr, std::move(reason));
}

IslandEvent IslandEvent::crashedEvent(std::string reason) {
    return IslandEvent(Kind::crashed, nullptr, std::move(reason));
}

IslandEvent IslandEvent::fromRaw(IslandKind kind, std::string_view text) {
    if (auto error = validateIslandText(kind, text)) {
        return droppedEvent(std::move(*error));
    }
    std::shared_ptr<const IslandMessage> message = IslandMessage::tryDecode(text, kind);
    if (!message) {
        // Valid by the schema yet unreadable: the schema and the generated
        // readers disagree. Still only a dropped message, never a throw.
        return droppedEvent("unreadable message");
    }
    return messageEvent(std::move(message));
}

// The null test comes first because dropped and crashed events hold no message.
bool IslandEvent::isMessageOfType(std::string_view type) const {
    return message_ && message_->type() == type;
}

std::string IslandEvent::text() const {
    switch (kind_) {
    case Kind::message:
        return "IslandMessageEvent(" + std::string(message_->type()) + ")";
    case Kind::dropped:
        return "IslandDroppedEvent(" + reason_ + ")";
    case Kind::crashed:
        return "IslandCrashedEvent(" + reason_ + ")";
    }
    return {};
}

} // namespace quorlan::island
