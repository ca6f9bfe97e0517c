#pragma once

#include "island/island_host.h"

namespace quorlan::island {

// The host of a copy that cannot show island pages (the pages or the web
// view plug-in are missing). Opening it reports a crash with a fixed reason
// at once, so the sitting can show its unavailable page instead of a blank
// island; everything else does nothing.
class UnavailableIslandHost final : public IslandHost {
    Q_OBJECT

public:
    static constexpr const char *kReason =
        "this copy of Quorlan has no question pages inside it; install it again";

    explicit UnavailableIslandHost(IslandKind kind, QObject *parent = nullptr);

    const std::string &reason() const { return reason_; }
    // "No island build: " followed by the reason.
    QString viewText() const;

    QWidget *buildView(QWidget *parent) override;
    // Becomes crashed and emits the crash; never throws.
    QCoro::Task<> open() override;
    void post(std::shared_ptr<const IslandMessage> message) override;
    QCoro::Task<> setVisible(bool visible) override;
    QCoro::Task<> focus() override;
    QCoro::Task<> releaseFocus() override;
    QCoro::Task<std::optional<QByteArray>> capturePreview() override;
    QCoro::Task<> dispose() override;

private:
    std::string reason_ = kReason;
};

} // namespace quorlan::island
