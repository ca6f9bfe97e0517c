#pragma once

#include <QWidget>

namespace quorlan {

struct SignInStyle;

// The sign-in screen's left half on wide windows: the wordmark, a headline
// and the three things the app offers, on a blue gradient with soft
// circles. Decoration only: no state, nothing to press.
class BrandPanel : public QWidget {
    Q_OBJECT

public:
    static inline const QString kHeadline = QStringLiteral("Practice like it's exam day.");

    explicit BrandPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const SignInStyle &style_;
};

} // namespace quorlan
