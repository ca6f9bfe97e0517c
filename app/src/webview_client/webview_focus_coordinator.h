#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace quorlan::webview_client {

class WebviewSurface;

// Settles the keyboard between the application's text fields and the web
// views, which the browser may focus on its own. One for the process, made by
// the first surface and removed with the last:
// - a text field that the application focuses takes the keyboard back from a
//   view that holds it;
// - a view that takes the keyboard while a text field has it gives it back;
// - a press anywhere in the application outside a view takes the keyboard
//   back from the view that holds it.
class WebviewFocusCoordinator : public QObject {
    Q_OBJECT

public:
    static void add(WebviewSurface *surface);
    static void remove(WebviewSurface *surface);
    // Whether one exists now (tests).
    static bool isInstalled();

    // Whether the application's focus lies in an editable text field of its
    // own (not inside a web view surface).
    static bool applicationTextFieldHasFocus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WebviewFocusCoordinator();
    ~WebviewFocusCoordinator() override;

    void onNativeFocus(bool focused);
    void onApplicationFocus(QWidget *now);
    void onPress(QWidget *target);
    // The surface whose view holds the keyboard, if any.
    WebviewSurface *surfaceWithNativeFocus() const;
    void reclaimFocusFrom(WebviewSurface *surface);
    static WebviewSurface *surfaceAround(QWidget *widget);

    std::vector<QPointer<WebviewSurface>> surfaces_;
    // The last press handled: one press reaches the filter once per widget
    // it propagates through.
    struct PressKey {
        std::uint64_t timestamp = 0;
        QPointF globalPosition;
        friend bool operator==(const PressKey &, const PressKey &) = default;
    };
    PressKey lastPress_;
};

} // namespace quorlan::webview_client
