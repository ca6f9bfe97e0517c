#pragma once

#include "core/async/life_guard.h"
#include "webview_client/webview_cursor.h"

#include <QCoro/QCoroTask>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <optional>
#include <qn/toolkit/texture_registrar.h>
#include <vector>

namespace quorlan::webview_client {

class WebviewController;

// Shows one web view where the page should appear: once its controller is
// initialised, the view's texture (the plug-in's live view widget) fills it.
// The live widget takes the window's pointer and keys itself; the surface
// keeps the plug-in told of the view's bounds in the window (after
// initialisation, then on every change of size, position or pixel ratio, in
// the order they happened) and shows the cursor the page asks for.
class WebviewSurface : public QWidget {
    Q_OBJECT

public:
    using CursorMapping = std::function<WebviewCursor(WebviewCursor)>;

    // The controller and the registrar must outlive the surface. Without a
    // mapping the page's cursor is shown as asked.
    WebviewSurface(WebviewController &controller, qn::TextureRegistrar &textures,
                   CursorMapping cursorMapping = {}, QWidget *parent = nullptr);
    ~WebviewSurface() override;

    WebviewController &controller() const { return controller_; }
    WebviewCursor shownCursor() const { return cursor_; }
    // The texture widget, or null until the controller is initialised.
    qn::Texture *texture() const { return texture_; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Geometry {
        QSizeF size;
        QPointF position;
        double devicePixelRatio = 1;
        friend bool operator==(const Geometry &, const Geometry &) = default;
    };

    void attachTexture();
    void showCursor(WebviewCursor asked);
    void watchAncestors();
    void checkGeometry();
    QCoro::Task<> sendGeometry(Geometry geometry);

    WebviewController &controller_;
    QPointer<qn::TextureRegistrar> textures_;
    CursorMapping cursorMapping_;
    QPointer<qn::Texture> texture_;
    WebviewCursor cursor_ = WebviewCursor::basic;
    std::optional<Geometry> lastGeometry_;
    std::vector<QPointer<QWidget>> watchedAncestors_;
    LifeGuard guard_;
};

} // namespace quorlan::webview_client
