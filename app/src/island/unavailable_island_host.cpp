/*
 * Stands in for an island host when no page can be shown, answering open with a crash event and
 * showing the reason as a notice. Messages, visibility and focus calls have no effect, and dispose
 * ends the event stream.
 */
#include "island/unavailable_island_host.h"

#include "island/island_placeholder.h"

namespace quorlan::island {

UnavailableIslandHost::UnavailableIslandHost(IslandKind kind, QObject *parent)
    : IslandHost(kind, parent) {}

QString UnavailableIslandHost::viewText() const {
    return QStringLiteral("No island build: ") + QString::fromStdString(reason_);
}

QWidget *UnavailableIslandHost::buildView(QWidget *parent) {
    auto *view = new IslandPlaceholder(IslandPlaceholderStyle::unavailable(), viewText(), parent);
    view->setObjectName(QStringLiteral("island.unavailable"));
    return view;
}

QCoro::Task<> UnavailableIslandHost::open() {
    // A disposed host stays disposed: its stream has ended.
    if (state() == IslandHostState::disposed)
        co_return;
    // The state changes before the event goes out, so a listener that reads it already finds
    // crashed. Opening again repeats the report, as only a disposed host is turned away.
    setState(IslandHostState::crashed);
    emitEvent(IslandEvent::crashedEvent(reason_));
}

void UnavailableIslandHost::post(std::shared_ptr<const IslandMessage>) {}

QCoro::Task<> UnavailableIslandHost::setVisible(bool) {
    // With nothing to await, co_return makes this a coroutine whose task is already finished.
    co_return;
}

QCoro::Task<> UnavailableIslandHost::focus() {
    co_return;
}

QCoro::Task<> UnavailableIslandHost::releaseFocus() {
    co_return;
}

QCoro::Task<std::optional<QByteArray>> UnavailableIslandHost::capturePreview() {
    co_return std::nullopt;
}

QCoro::Task<> UnavailableIslandHost::dispose() {
    // A second call stops here, so the events are closed once.
    if (state() == IslandHostState::disposed)
        co_return;
    setState(IslandHostState::disposed);
    closeEvents();
}

} // namespace quorlan::island
