#pragma once

#include <QImage>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace qn {
class Navigator;
}

namespace quorlan {

class AppModal;

// Dialogs over the whole window: showAppDialog pushes a modal route on the
// root navigator whose page is a blurred, darkened backdrop with the
// builder's card centred on it. A tap outside the card closes the route
// with no value; the card's own buttons close it with theirs.
class AppDialogRoute : public QWidget {
    Q_OBJECT

public:
    using Builder = std::function<QWidget *()>;

    AppDialogRoute(QWidget *card, QImage behind);

    QWidget *card() const { return card_; }
    QSize sizeHint() const override;

    // The outermost navigator above `context`, or null.
    static qn::Navigator *rootNavigator(QWidget *context);
    // Closes the top route of the navigator nearest to `inside` with `result`.
    static void close(QWidget *inside, QVariant result = {});
    // The route's result: the value it is closed with, or a null QVariant.
    static QCoro::Task<QVariant> show(QWidget *context, Builder builder);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *card_;
    QImage behind_;
};

// With a result type: none when the dialog closes without a value.
template <typename R>
QCoro::Task<std::optional<R>> showAppDialog(QWidget *context, AppDialogRoute::Builder builder) {
    const QVariant result = co_await AppDialogRoute::show(context, std::move(builder));
    if (!result.isValid() || !result.canConvert<R>())
        co_return std::nullopt;
    co_return result.value<R>();
}

} // namespace quorlan
