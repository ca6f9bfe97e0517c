#pragma once

#include "exam/runner/runner_status_content.h"

#include <QWidget>
#include <functional>

namespace quorlan::sitting {

// The common layout of the status screens: centred on a white page, at most
// 448 px wide, a spinner or glyph, then the title, body and extra line, then
// an action when given. Holds no state; the runner makes a new one when its
// inputs change. Keys: the screen's own, "status.title", "status.body",
// "status.extra".
class StatusScreen : public QWidget {
    Q_OBJECT

public:
    // `action`, when given, is placed under the texts and owned by the
    // screen.
    explicit StatusScreen(const StatusScreenContent &content, QWidget *action = nullptr,
                          QWidget *parent = nullptr);

    const StatusScreenContent &content() const { return content_; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    StatusScreenContent content_;
    QWidget *column_ = nullptr;
};

// The screens as the runner and the sittings show them.
StatusScreen *makeLoadingScreen(const QString &message, const QString &key = {},
                                QWidget *parent = nullptr);
StatusScreen *makeModuleTransitionScreen(std::int64_t nextModule, const QString &body,
                                         bool announced, bool online, QWidget *parent = nullptr);
StatusScreen *makeSubmittingScreen(bool online, QWidget *parent = nullptr);
StatusScreen *makeOfflineWaitingScreen(QWidget *parent = nullptr);
// Its only control is "Back to Home", which calls `onContinue` on every tap.
StatusScreen *makeSavedOfflineExitScreen(std::function<void()> onContinue,
                                         QWidget *parent = nullptr);

} // namespace quorlan::sitting
