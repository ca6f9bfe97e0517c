#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <qn/toolkit/binary_messenger.h>
#include <qn/toolkit/method_channel.h>
#include <quorlan_runner/channel_contract.h>

namespace quorlan {

// The window's normal place on the desktop, in desktop pixels.
struct WindowPlacement {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool maximized = false;

    bool operator==(const WindowPlacement &) const = default;
};

// The application's end of the program's window channel "quorlan/window":
// the program's own full screen and the window's placement. The program
// answers each request with whether it held; it reports every change of the
// normal placement with "placementChanged", which is published on
// `placementChanged` (a broadcast: a report nobody listens to is lost).
class WindowChannel : public QObject {
    Q_OBJECT

public:
    static constexpr const char *kChannel = channel_contract::window::kChannel;

    // The messenger must outlive this object.
    explicit WindowChannel(qn::BinaryMessenger &messenger, QObject *parent = nullptr);

    // Puts the program's window into full screen or back. False when the
    // window refused (a window the lockdown restyled has no caption to
    // give up), when the program has no window channel, or when it answered
    // with an error (logged). An answer that is not a bool is a failure.
    QCoro::Task<bool> setFullscreen(bool on);
    // Puts the window back where it was; false when the place fits no
    // monitor, the window is full screen, or the program could not be asked.
    QCoro::Task<bool> restorePlacement(WindowPlacement placement);

signals:
    void placementChanged(const quorlan::WindowPlacement &placement);

private:
    QCoro::Task<bool> ask(std::string method, qn::EncodableValue arguments);
    void handle(const qn::MethodCall &call, qn::MethodResult &result);

    qn::MethodChannel channel_;
};

} // namespace quorlan
