#pragma once

#include "exam/runner/runner_toast_list.h"
#include "exam/runner/runner_toast_style.h"

#include <QRectF>
#include <QWidget>

namespace quorlan::sitting {

// The widgets leave RunnerToastStyle::shadowRoom around their card for
// the shadow.

// One toast: a title after its tone ("Notice" or "Error") over the message,
// on a card coloured by the tone. Key "toast." + id; its message is keyed
// "toast.message". Announced when shown; clicks pass through.
class NoticeCard : public QWidget {
    Q_OBJECT

public:
    NoticeCard(const RunnerToast &toast, const RunnerToastStyle &style, QWidget *parent = nullptr);

    const RunnerToast &toast() const { return toast_; }
    QString title() const;
    // The card's height at `width`, the message wrapped (shadow room not
    // included).
    int cardHeight(int width) const;
    // The card inside the widget: the widget leaves room for the shadow.
    QRectF cardRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    RunnerToast toast_;
    const RunnerToastStyle &style_;
};

// The dark remaining-time banner, key "toast.timer". Announced when shown;
// clicks pass through.
class TimerBannerCard : public QWidget {
    Q_OBJECT

public:
    TimerBannerCard(const QString &text, const RunnerToastStyle &style, QWidget *parent = nullptr);

    const QString &text() const { return text_; }
    // The card's size (shadow room not included).
    QSize cardSize() const;
    QRectF cardRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString text_;
    const RunnerToastStyle &style_;
};

} // namespace quorlan::sitting
