#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <coroutine>
#include <functional>
#include <map>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace qn {

// How a modal route's barrier looks and whether a tap on it dismisses the route.
struct ModalOptions {
    bool barrierDismissible = true;
    QColor barrierColor = QColor::fromRgba(0x8A000000);
};

// The route stack: named page routes, and modal routes shown over a barrier
// above the routes beneath them. Pages and dialogs change at once, without
// transitions. Whoever pushes a route can await its result: the value given
// to pop(), or a null QVariant when the route goes any other way (dismissed
// by its barrier, cleared by resetTo(), or the navigator destroyed). Results
// reach the pusher on a later turn of the UI loop, never inside pop().
class Navigator : public QWidget {
    Q_OBJECT

public:
    // Builds a route's widget from the arguments of the push; the navigator
    // owns the widget until the route leaves the stack.
    using RouteBuilder = std::function<QWidget *(const QVariant &arguments)>;

    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    void addRoute(const QString &name, RouteBuilder builder);

    // Unknown route names throw std::invalid_argument before anything changes.
    QCoro::Task<QVariant> push(const QString &name, QVariant arguments = {});
    QCoro::Task<QVariant> pushModal(const QString &name, QVariant arguments = {},
                                    ModalOptions options = {});
    // A modal route without a name, for one-off content built by the caller
    // (a dialog): nothing is registered, and currentRouteName() is empty while
    // it is on top. The navigator takes ownership of `content`.
    QCoro::Task<QVariant> pushModal(QWidget *content, ModalOptions options = {});

    // Pops the top route with a result; false when only the first route is left.
    bool pop(QVariant result = {});
    // Clears the stack and shows the named route alone.
    void resetTo(const QString &name, QVariant arguments = {});

    int depth() const { return static_cast<int>(routes_.size()); }
    QString currentRouteName() const;
    QWidget *currentRouteWidget() const;

signals:
    void routesChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Route;
    class ResultAwaiter;

    Route &pushRoute(const QString &name, const QVariant &arguments, bool modal,
                     const ModalOptions &options);
    Route &pushContent(const QString &name, QWidget *content, bool modal,
                       const ModalOptions &options);
    void removeTop(QVariant result);
    void settle(Route &route, QVariant result);
    void layoutRoutes();

    std::map<QString, RouteBuilder> builders_;
    std::vector<std::unique_ptr<Route>> routes_;
};

} // namespace qn
