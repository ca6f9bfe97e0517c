#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <qn/toolkit/binary_messenger.h>
#include <qn/toolkit/method_channel.h>
#include <quorlan_runner/channel_contract.h>

namespace quorlan {

// The application's end of the program's launch channel "quorlan/launch".
// The program queues the `quorlan:` links it receives (on its command line
// or from a second start) until the application takes them, and sends later
// ones at once. Each link is published on `links`, each bare second start on
// `activations`; both are broadcasts: every current subscriber hears the
// event, and an event nobody listens to is lost.
class LaunchLinks : public QObject {
    Q_OBJECT

public:
    static constexpr const char *kChannel = channel_contract::launch::kChannel;

    // The messenger must outlive this object.
    explicit LaunchLinks(qn::BinaryMessenger &messenger, QObject *parent = nullptr);

    // The links the program queued, oldest first; from then on the program
    // sends new ones with "open", so this is meant to be called once. An
    // answer's elements that are not texts are dropped; a program without the
    // channel, or one that answers with an error (logged), gives an empty
    // list. Other failures propagate.
    QCoro::Task<QStringList> takePending();

signals:
    void links(const QString &link);
    void activations();

private:
    void handle(const qn::MethodCall &call);

    qn::MethodChannel channel_;
};

} // namespace quorlan
