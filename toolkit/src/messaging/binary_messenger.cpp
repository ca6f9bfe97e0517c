#include "qn/toolkit/binary_messenger.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <map>

namespace qn {

namespace {

class End : public BinaryMessenger {
public:
    explicit End(QObject &poster)
        : m_poster(poster) {}

    void connectTo(End &peer) { m_peer = &peer; }

    void send(const std::string &channel, ByteBuffer message, BinaryReply reply) override {
        post([this, channel, message = std::move(message), reply = std::move(reply)]() mutable {
            m_peer->deliver(channel, std::move(message), std::move(reply));
        });
    }

    void setMessageHandler(const std::string &channel, BinaryMessageHandler handler) override {
        if (handler)
            m_handlers[channel] = std::move(handler);
        else
            m_handlers.erase(channel);
    }

private:
    // Runs on the UI loop: hands the message to this end's handler and posts
    // the reply back to the sender.
    void deliver(const std::string &channel, ByteBuffer message, BinaryReply reply) {
        // A handler may keep the reply past the link's life; it is dropped then.
        auto answer = [poster = QPointer<QObject>(&m_poster),
                       reply = std::move(reply)](ByteBuffer bytes) {
            if (!reply || !poster)
                return;
            QMetaObject::invokeMethod(
                poster.data(),
                [reply, bytes = std::move(bytes)]() mutable { reply(std::move(bytes)); },
                Qt::QueuedConnection);
        };
        const auto it = m_handlers.find(channel);
        if (it == m_handlers.end()) {
            answer({});
            return;
        }
        // A copy: the handler may replace itself while it runs.
        BinaryMessageHandler handler = it->second;
        handler(std::move(message), std::move(answer));
    }

    template <typename F> void post(F &&work) {
        QMetaObject::invokeMethod(&m_poster, std::forward<F>(work), Qt::QueuedConnection);
    }

    QObject &m_poster;
    End *m_peer = nullptr;
    std::map<std::string, BinaryMessageHandler> m_handlers;
};

} // namespace

struct MessengerLink::State {
    // Deleting the poster drops every delivery and reply still queued.
    QObject poster;
    End host{poster};
    End app{poster};
};

MessengerLink::MessengerLink()
    : m_state(std::make_unique<State>()) {
    m_state->host.connectTo(m_state->app);
    m_state->app.connectTo(m_state->host);
}

MessengerLink::~MessengerLink() = default;

BinaryMessenger &MessengerLink::host() {
    return m_state->host;
}

BinaryMessenger &MessengerLink::app() {
    return m_state->app;
}

} // namespace qn
