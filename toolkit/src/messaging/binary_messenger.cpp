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
        : poster_(poster) {}

    void connectTo(End &peer) { peer_ = &peer; }

    void send(const std::string &channel, ByteBuffer message, BinaryReply reply) override {
        post([this, channel, message = std::move(message), reply = std::move(reply)]() mutable {
            peer_->deliver(channel, std::move(message), std::move(reply));
        });
    }

    void setMessageHandler(const std::string &channel, BinaryMessageHandler handler) override {
        if (handler)
            handlers_[channel] = std::move(handler);
        else
            handlers_.erase(channel);
    }

private:
    // Runs on the UI loop: hands the message to this end's handler and posts
    // the reply back to the sender.
    void deliver(const std::string &channel, ByteBuffer message, BinaryReply reply) {
        // A handler may keep the reply past the link's life; it is dropped then.
        auto answer = [poster = QPointer<QObject>(&poster_),
                       reply = std::move(reply)](ByteBuffer bytes) {
            if (!reply || !poster)
                return;
            QMetaObject::invokeMethod(
                poster.data(),
                [reply, bytes = std::move(bytes)]() mutable { reply(std::move(bytes)); },
                Qt::QueuedConnection);
        };
        const auto it = handlers_.find(channel);
        if (it == handlers_.end()) {
            answer({});
            return;
        }
        // A copy: the handler may replace itself while it runs.
        BinaryMessageHandler handler = it->second;
        handler(std::move(message), std::move(answer));
    }

    template <typename F> void post(F &&work) {
        QMetaObject::invokeMethod(&poster_, std::forward<F>(work), Qt::QueuedConnection);
    }

    QObject &poster_;
    End *peer_ = nullptr;
    std::map<std::string, BinaryMessageHandler> handlers_;
};

} // namespace

struct MessengerLink::State {
    // Deleting the poster drops every delivery and reply still queued.
    QObject poster;
    End host{poster};
    End app{poster};
};

MessengerLink::MessengerLink()
    : state_(std::make_unique<State>()) {
    state_->host.connectTo(state_->app);
    state_->app.connectTo(state_->host);
}

MessengerLink::~MessengerLink() = default;

BinaryMessenger &MessengerLink::host() {
    return state_->host;
}

BinaryMessenger &MessengerLink::app() {
    return state_->app;
}

} // namespace qn
