/*
 * Traffic runs both ways through one object: say, crash and restart push events out through the
 * base class, while post collects what the code under test sends in. The posted list only grows by
 * post, so types, all and last read it as a history in sending order. A test can note
 * posted.size() before a step and pass it to types to see what followed. Opening goes through
 * restart, so both end in the ready state with a ReadyMessage. Disposing sets the last state
 * before it closes the event stream.
 */
#pragma once

// A content island host the review tests play: it opens at once and says
// ready, records every message (written as a real host would send it), and
// crashes, restarts and speaks when told.
#include "island/island_host.h"
#include "island/island_placeholder.h"
#include "island_messages.h"

#include <QString>
#include <string>
#include <vector>

namespace quorlan::sitting::test {

class ReviewIslandHost final : public island::IslandHost {
public:
    ReviewIslandHost()
        : IslandHost(island::IslandKind::content) {}

    std::vector<std::shared_ptr<const island::IslandMessage>> posted;
    int opened = 0;

    // The page's text, as it would arrive.
    void say(const island::IslandMessage &message) {
        // The message is encoded and handed to fromRaw, so the listener gets an event built from
        // text and not the caller's object.
        emitEvent(island::IslandEvent::fromRaw(kind(), message.encode()));
    }
    void crash() {
        setState(island::IslandHostState::crashed);
        emitEvent(island::IslandEvent::crashedEvent("render process gone"));
    }
    void restart() {
        // The state is set before the ReadyMessage goes out, so code that reacts to the message
        // finds the host already ready.
        setState(island::IslandHostState::ready);
        say(island::ReadyMessage("review-test", 1));
    }

    // The types posted since `from`, media left out unless asked for.
    std::vector<std::string> types(std::size_t from = 0, bool withMedia = false) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < posted.size(); ++i) {
            const std::string type(posted[i]->type());
            if (withMedia || type != island::MediaPutMessage::kType)
                out.push_back(type);
        }
        return out;
    }
    // The pointers are borrowed from posted and hold only while the messages stay there. The cast
    // also matches types derived from M.
    template <typename M> std::vector<const M *> all() const {
        std::vector<const M *> out;
        for (const auto &message : posted) {
            if (const auto *typed = dynamic_cast<const M *>(message.get()))
                out.push_back(typed);
        }
        return out;
    }
    // Null when no message of type M has been posted yet.
    template <typename M> const M *last() const {
        const auto found = all<M>();
        return found.empty() ? nullptr : found.back();
    }

    QWidget *buildView(QWidget *parent) override {
        auto *view = new island::IslandPlaceholder(island::IslandPlaceholderStyle::fakeIsland(),
                                                   QStringLiteral("question page"), parent);
        view->setObjectName(QStringLiteral("island.review"));
        return view;
    }
    QCoro::Task<> open() override {
        ++opened;
        restart();
        co_return;
    }
    void post(std::shared_ptr<const island::IslandMessage> message) override {
        // The encoded text is dropped. Encoding comes first so that a message whose encoding
        // throws fails here and is not recorded.
        static_cast<void>(message->encode());
        posted.push_back(std::move(message));
    }
    QCoro::Task<> setVisible(bool) override { co_return; }
    QCoro::Task<> focus() override { co_return; }
    QCoro::Task<> releaseFocus() override { co_return; }
    QCoro::Task<std::optional<QByteArray>> capturePreview() override { co_return std::nullopt; }
    QCoro::Task<> dispose() override {
        setState(island::IslandHostState::disposed);
        closeEvents();
        co_return;
    }
};

} // namespace quorlan::sitting::test
