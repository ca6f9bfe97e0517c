#pragma once

#include "exam/engine/session/value_notifier.h"
#include "island/island_event.h"
#include "island/island_host_state.h"
#include "island/island_kind.h"
#include "island/island_message.h"

#include <QByteArray>
#include <QObject>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

class QWidget;

namespace quorlan::island {

// An operation that the host's state does not allow (opening a disposed or
// an already open host). The text names the host's class.
class IslandHostStateError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// One island: a local page (the content page or the graphing calculator)
// shown inside the application. Everything that drives an island does so
// through this contract; which host stands behind it is decided once by the
// island host factory. Expected order of use: construct, connect to the
// events and the state, open, then post and the rest, dispose last.
//
// Every host keeps its state and its event stream here. Events are
// messages from the page that passed validation, dropped messages (with the
// validation error) and crashes; when the host is disposed the stream ends
// (eventsEnded) and nothing is emitted after it. UI thread only.
class IslandHost : public QObject {
    Q_OBJECT

public:
    ~IslandHost() override;

    IslandKind kind() const { return kind_; }

    // Listeners are told of every change of state.
    ValueNotifier<IslandHostState> &stateListenable() { return state_; }
    IslandHostState state() const { return state_.value(); }

    bool eventsClosed() const { return eventsClosed_; }

    // Whether the message is meant for this host's island kind; a message
    // for the other kind never reaches the page.
    bool accepts(const IslandMessage &message) const;

    // The element that shows the island, placed where the page should
    // appear; the caller owns it (through `parent`).
    virtual QWidget *buildView(QWidget *parent) = 0;

    // Starts the island.
    virtual QCoro::Task<> open() = 0;
    // Sends one message to the page; synchronous, never waits.
    virtual void post(std::shared_ptr<const IslandMessage> message) = 0;
    virtual QCoro::Task<> setVisible(bool visible) = 0;
    // Gives keyboard focus to the page.
    virtual QCoro::Task<> focus() = 0;
    // Takes keyboard focus back from the page to the application.
    virtual QCoro::Task<> releaseFocus() = 0;
    // A PNG snapshot of the page, or nothing.
    virtual QCoro::Task<std::optional<QByteArray>> capturePreview() = 0;
    // Ends the island for good; a second call does nothing.
    virtual QCoro::Task<> dispose() = 0;

signals:
    // One event of the stream, delivered to every listener.
    void eventEmitted(const quorlan::island::IslandEvent &event);
    // The stream ended: the host was disposed.
    void eventsEnded();

protected:
    explicit IslandHost(IslandKind kind, QObject *parent = nullptr);

    void setState(IslandHostState state) { state_.set(state); }
    // Ignored once the stream has ended.
    void emitEvent(const IslandEvent &event);
    // Ends the stream once; listeners hear eventsEnded before this returns.
    void closeEvents();

private:
    IslandKind kind_;
    ValueNotifier<IslandHostState> state_{IslandHostState::idle};
    bool eventsClosed_ = false;
};

} // namespace quorlan::island
