#pragma once

#include "core/async/life_guard.h"
#include "core/clock/timer_scheduler.h"
#include "core/models/json_reader.h"
#include "island/island_host.h"

#include <QString>
#include <optional>
#include <string_view>
#include <vector>

namespace quorlan::island {

// An island host without a web view and without a page, used for every
// island under the toolkit's test mode. It answers the few messages that
// expect an answer as a page would, records everything it is given, and
// shows a plain status panel where the page would be. Replies and the
// "ready" of open() go through the same reading and validation as a page's
// text, so a reply is always a valid message of its island; listeners get
// them synchronously, inside the post() that caused them.
//
// open() waits one turn of `turns` (a zero delay) between loading and
// ready, so tests drive it with fake time. It never crashes and has no
// problem text.
class FakeIslandHost final : public IslandHost {
    Q_OBJECT

public:
    // `turns` must outlive the host's open() calls.
    FakeIslandHost(IslandKind kind, TimerScheduler &turns, QObject *parent = nullptr);

    // What capturePreview gives; none unless set.
    const std::optional<QByteArray> &preview() const { return preview_; }
    void setPreview(std::optional<QByteArray> preview) { preview_ = std::move(preview); }

    // The page build label reported in "ready".
    const std::string &buildLabel() const { return buildLabel_; }
    void setBuildLabel(std::string label) { buildLabel_ = std::move(label); }

    // Every message it accepted, and every one it refused, in order.
    const std::vector<std::shared_ptr<const IslandMessage>> &posted() const { return posted_; }
    const std::vector<std::shared_ptr<const IslandMessage>> &refused() const { return refused_; }

    // One line on what the fake page would show now.
    ValueNotifier<QString> &label() { return label_; }
    int openCount() const { return openCount_; }
    // The calculator state given by the last "desmos.init".
    const std::optional<Json> &desmosState() const { return desmosState_; }

    // Delivers `text` as if the page had sent it: read and validated like a
    // page's text, so an invalid one arrives as a dropped event. Nothing is
    // delivered once the host is disposed.
    void receive(std::string_view text);

    // The panel's text for the current label.
    QString viewText() const;

    QWidget *buildView(QWidget *parent) override;
    QCoro::Task<> open() override;
    // Accepts any message of this island while not disposed (before open
    // too); the rest goes to refused(). A message that the JSON writer
    // cannot write throws the writer's error before anything is recorded.
    void post(std::shared_ptr<const IslandMessage> message) override;
    QCoro::Task<> setVisible(bool visible) override;
    QCoro::Task<> focus() override;
    QCoro::Task<> releaseFocus() override;
    QCoro::Task<std::optional<QByteArray>> capturePreview() override;
    QCoro::Task<> dispose() override;

private:
    void answer(const IslandMessage &message);
    // Emits the reply as the page's text would arrive.
    void reply(const IslandMessage &message);
    std::int64_t lastShownQuestion() const;

    TimerScheduler &turns_;
    std::optional<QByteArray> preview_;
    std::string buildLabel_ = "fake-island";
    std::vector<std::shared_ptr<const IslandMessage>> posted_;
    std::vector<std::shared_ptr<const IslandMessage>> refused_;
    ValueNotifier<QString> label_;
    int openCount_ = 0;
    std::optional<Json> desmosState_;
    LifeGuard guard_;
};

} // namespace quorlan::island
