#pragma once

#include "core/http/api_exception.h"
#include "exam/engine/outbox/outbox_failure.h"
#include "exam/engine/outbox/outbox_reply.h"
#include "exam/engine/store/outbox_item.h"

#include <chrono>

namespace quorlan {

// The engine that owns an attempt hears from its sender through this. The
// instants are the monotonic clock's readings just before the request and
// just after its reply or failure. Called on the UI thread, never after the
// sender was closed; a listener must not throw.
class OutboxListener {
public:
    virtual ~OutboxListener() = default;

    virtual void onItemSending(const OutboxItem &item) = 0;
    virtual void onItemSent(const OutboxItem &item, const OutboxReply &reply,
                            std::chrono::microseconds sentAt,
                            std::chrono::microseconds receivedAt) = 0;
    virtual void onItemFailed(const OutboxItem &item, const ApiException &error,
                              OutboxFailure failure, std::chrono::microseconds sentAt,
                              std::chrono::microseconds receivedAt) = 0;
    // A lane found nothing left to send.
    virtual void refreshPending() = 0;
};

} // namespace quorlan
