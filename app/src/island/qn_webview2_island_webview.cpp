/*
 * Adapts one plug-in controller to the browser view interface that island hosts use. The
 * constructor relays the controller's signals as the view's own, and the calls return the
 * controller's tasks directly, so a failure reaches whoever awaits them. Surfaces made by
 * buildView draw from the same controller, which is why the view keeps track of them and deletes
 * them before the controller goes.
 */
#include "island/qn_webview2_island_webview.h"

#include "webview_client/webview_surface.h"

namespace quorlan::island {

using webview_client::WebviewController;
using webview_client::WebviewCursor;

WebviewCursor islandCursorFor(WebviewCursor cursor) {
    return cursor == WebviewCursor::click ? WebviewCursor::basic : cursor;
}

QnWebview2IslandWebview::QnWebview2IslandWebview(qn::BinaryMessenger &messenger,
                                                 qn::TextureRegistrar &textures, QObject *parent)
    : IslandWebview(parent)
    , messenger_(messenger)
    , textures_(textures)
    , controller_(messenger) {
    connect(&controller_, &WebviewController::webMessageText, this, &IslandWebview::message);
    connect(&controller_, &WebviewController::processFailed, this, &IslandWebview::processFailure);
    connect(&controller_, &WebviewController::blocked, this, &IslandWebview::blocked);
    // The controller reports a status value where hosts expect text, so this signal needs a
    // conversion; the name is converted by its length because a string_view need not end in a
    // zero.
    connect(&controller_, &WebviewController::loadError, this,
            [this](webview_client::WebErrorStatus status) {
                const std::string_view name = webview_client::memberName(status);
                emit loadError(QStringLiteral("load error: ") +
                               QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
            });
}

// Runs before the members are destroyed, so the controller still exists while its surfaces go.
// Deferred deletion would come too late for that. A surface already deleted by its parent widget
// has a null QPointer, and deleting null does nothing.
QnWebview2IslandWebview::~QnWebview2IslandWebview() {
    for (const QPointer<QWidget> &surface : surfaces_)
        delete surface.data();
}

QCoro::Task<> QnWebview2IslandWebview::initialize() {
    return controller_.initialize();
}

QCoro::Task<> QnWebview2IslandWebview::setAllowedResourceHosts(QStringList hosts) {
    return controller_.setAllowedResourceHosts(std::move(hosts));
}

QCoro::Task<> QnWebview2IslandWebview::setVisible(bool visible) {
    return controller_.setVisible(visible);
}

QCoro::Task<> QnWebview2IslandWebview::loadUrl(QString url) {
    return controller_.loadUrl(std::move(url));
}

QCoro::Task<> QnWebview2IslandWebview::post(QString json) {
    return controller_.postWebMessage(std::move(json));
}

QCoro::Task<> QnWebview2IslandWebview::moveFocus() {
    return controller_.moveFocus();
}

QCoro::Task<> QnWebview2IslandWebview::reclaimFocus() {
    // A static call that needs the messenger, which is why the view keeps a reference to it beside
    // the controller.
    return WebviewController::reclaimFocus(messenger_);
}

QCoro::Task<std::optional<QByteArray>> QnWebview2IslandWebview::capturePreview() {
    return controller_.capturePreview();
}

QCoro::Task<> QnWebview2IslandWebview::dispose() {
    return controller_.dispose();
}

QWidget *QnWebview2IslandWebview::buildView(QWidget *parent) {
    auto *surface =
        new webview_client::WebviewSurface(controller_, textures_, islandCursorFor, parent);
    // Remembered although `parent` owns it, since the view may be destroyed before the parent is.
    surfaces_.emplace_back(surface);
    return surface;
}

} // namespace quorlan::island
