#pragma once

#include "island/island_webview.h"
#include "webview_client/webview_controller.h"
#include "webview_client/webview_cursor.h"

#include <QPointer>
#include <QWidget>
#include <qn/toolkit/binary_messenger.h>
#include <qn/toolkit/texture_registrar.h>
#include <vector>

namespace quorlan::island {

// One view of the web view plug-in as an island's browser view: a
// WebviewController of its own (disposed with it), shown by a web view
// surface with the island's cursors.
class QnWebview2IslandWebview final : public IslandWebview {
    Q_OBJECT

public:
    // The messenger and the registrar must outlive the view.
    QnWebview2IslandWebview(qn::BinaryMessenger &messenger, qn::TextureRegistrar &textures,
                            QObject *parent = nullptr);
    // The surfaces it built go with it: they show its controller.
    ~QnWebview2IslandWebview() override;

    webview_client::WebviewController &controller() { return controller_; }

    QCoro::Task<> initialize() override;
    QCoro::Task<> setAllowedResourceHosts(QStringList hosts) override;
    QCoro::Task<> setVisible(bool visible) override;
    QCoro::Task<> loadUrl(QString url) override;
    QCoro::Task<> post(QString json) override;
    QCoro::Task<> moveFocus() override;
    // The plug-in-wide call: not tied to this view.
    QCoro::Task<> reclaimFocus() override;
    QCoro::Task<std::optional<QByteArray>> capturePreview() override;
    QCoro::Task<> dispose() override;
    QWidget *buildView(QWidget *parent) override;

private:
    qn::BinaryMessenger &messenger_;
    qn::TextureRegistrar &textures_;
    webview_client::WebviewController controller_;
    std::vector<QPointer<QWidget>> surfaces_;
};

// Island pages never show a hand over links and buttons: the arrow instead.
webview_client::WebviewCursor islandCursorFor(webview_client::WebviewCursor cursor);

} // namespace quorlan::island
