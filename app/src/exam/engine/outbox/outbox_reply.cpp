/*
 * Reduces a reply to the attempt and applied flag that the store keeps; an annotation's true or a
 * report reply matches no branch and gives empty facts.
 */
#include "exam/engine/outbox/outbox_reply.h"

namespace quorlan {

ReplyFacts replyFacts(const OutboxReply &reply) {
    if (const auto *envelope = std::get_if<AttemptEnvelope>(&reply))
        return {envelope->attempt, false};
    if (const auto *write = std::get_if<WriteOutcome>(&reply))
        return {write->attempt, write->applied};
    if (const auto *submit = std::get_if<SubmitOutcome>(&reply))
        return {submit->attempt, submit->applied};
    if (const auto *offscreen = std::get_if<OffscreenOutcome>(&reply))
        return {offscreen->attempt, false};
    return {};
}

} // namespace quorlan
