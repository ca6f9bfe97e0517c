/*
 * Places a WebviewSurface in a real window and checks what it tells the plug-in and what it shows.
 * Geometry changes go through the controller to the fake as setSize calls, cursor events come back
 * as the widget's cursor, and focus changes and mouse presses lead to reclaimFocus calls. The
 * tests act on the widgets, let the event loop run and then read the fake's record. Bounds are
 * relative to the window, not to the surface's parent.
 */
#include "fake_webview_plugin.h"
#include "webview_client/webview_controller.h"
#include "webview_client/webview_focus_coordinator.h"
#include "webview_client/webview_surface.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <event_loop.h>
#include <gtest/gtest.h>
#include <memory>

namespace quorlan::webview_client {
namespace {

using qn::EncodableList;
using qn::EncodableValue;
using qn::test::await;
using qn::test::drainEvents;
using qn::test::drainUntil;
using test::FakeWebviewPlugin;

class WebviewSurfaceTest : public ::testing::Test {
protected:
    WebviewSurfaceTest() {
        window.resize(640, 480);
        // A level between window and surface, so that a test can move the surface's parent without
        // touching the surface.
        container = new QWidget(&window);
        container->setGeometry(0, 0, 640, 480);
    }

    std::vector<EncodableValue> sizesSent() const {
        std::vector<EncodableValue> sizes;
        for (const qn::MethodCall &call : plugin.viewCalls) {
            if (call.method == "setSize")
                sizes.push_back(call.arguments);
        }
        return sizes;
    }

    // Counts from the start of the test, so the tests compare running totals: a second check for 1
    // means that nothing was added.
    int reclaims() const {
        return static_cast<int>(std::count_if(
            plugin.pluginCalls.begin(), plugin.pluginCalls.end(),
            [](const qn::MethodCall &call) { return call.method == "reclaimFocus"; }));
    }

    // In the order of the setSize argument: width, height, scale, left, top. The scale is fixed at
    // 1.0, so the expectations need a display without scaling.
    static EncodableValue bounds(double w, double h, double left, double top) {
        return EncodableList{w, h, 1.0, left, top};
    }

    qn::MessengerLink link;
    FakeWebviewPlugin plugin{link.host()};
    WebviewController controller{link.app()};
    qn::TextureRegistrar textures;
    // Declared after the controller and the texture registrar and so destroyed before them: the
    // surfaces inside the window hold on to both.
    QWidget window;
    QWidget *container = nullptr;
};

TEST_F(WebviewSurfaceTest, BoundsGoAfterInitialisationThenOnEveryChangeAndNeverTwice) {
    auto *surface = new WebviewSurface(controller, textures, {}, container);
    surface->setGeometry(10, 20, 300, 200);
    window.show();
    drainEvents();
    surface->resize(400, 200);
    drainEvents();
    EXPECT_TRUE(plugin.viewCalls.empty());

    // Both sends made before the view existed arrive, in order, right after.
    await(controller.initialize());
    ASSERT_TRUE(drainUntil([&] { return sizesSent().size() == 2; }));
    EXPECT_EQ(sizesSent(), (std::vector{bounds(300, 200, 10, 20), bounds(400, 200, 10, 20)}));
    ASSERT_NE(surface->texture(), nullptr);
    EXPECT_EQ(surface->texture()->textureId(), 7);

    // The rows build on each other. With the surface at (30, 40) in the container, moving the
    // container to (5, 6) gives (35, 46), and the last row keeps that position. Qt sends a child
    // no move event when its parent moves, so that row needs the surface to follow its ancestors.
    const struct {
        const char *change;
        std::function<void()> apply;
        std::optional<EncodableValue> sent;
    } cases[] = {
        {"moved in its parent", [&] { surface->move(30, 40); }, bounds(400, 200, 30, 40)},
        {"parent moved in the window", [&] { container->move(5, 6); }, bounds(400, 200, 35, 46)},
        {"repainted only", [&] { surface->repaint(); }, std::nullopt},
        {"window resized, surface untouched", [&] { window.resize(700, 500); }, std::nullopt},
        {"resized", [&] { surface->resize(410, 210); }, bounds(410, 210, 35, 46)},
    };
    for (const auto &[change, apply, sent] : cases) {
        SCOPED_TRACE(change);
        plugin.viewCalls.clear();
        apply();
        drainEvents();
        // A second pass, so that a call queued late in the first still reaches the fake. It also
        // gives an unwanted duplicate time to appear.
        drainEvents();
        if (sent)
            EXPECT_EQ(sizesSent(), std::vector{*sent});
        else
            EXPECT_TRUE(sizesSent().empty());
    }
}

TEST_F(WebviewSurfaceTest, ShowsThePagesCursorThroughItsMapping) {
    // The island's mapping: no hand over links and buttons.
    auto *surface = new WebviewSurface(
        controller, textures,
        [](WebviewCursor c) { return c == WebviewCursor::click ? WebviewCursor::basic : c; },
        container);
    await(controller.initialize());
    ASSERT_TRUE(drainUntil([&] { return plugin.isListening(); }));
    // `shown` is the cursor after the mapping and `shape` is what Qt displays for it: "click" is
    // mapped to basic and gives the arrow. A name that is not known also ends as basic.
    const struct {
        const char *asked;
        WebviewCursor shown;
        Qt::CursorShape shape;
    } cases[] = {
        {"text", WebviewCursor::text, Qt::IBeamCursor},
        {"click", WebviewCursor::basic, Qt::ArrowCursor},
        {"resizeUpDown", WebviewCursor::resizeUpDown, Qt::SizeVerCursor},
        {"someImage", WebviewCursor::basic, Qt::ArrowCursor},
    };
    for (const auto &[asked, shown, shape] : cases) {
        SCOPED_TRACE(asked);
        // Two rows expect the arrow, which could simply be left over from before. Going through
        // the wait cursor first makes each row a visible change.
        plugin.sendEvent("cursorChanged", "wait");
        ASSERT_TRUE(drainUntil([&] { return surface->cursor().shape() == Qt::WaitCursor; }));
        plugin.sendEvent("cursorChanged", asked);
        ASSERT_TRUE(drainUntil([&] { return surface->cursor().shape() != Qt::WaitCursor; }));
        EXPECT_EQ(surface->shownCursor(), shown);
        EXPECT_EQ(surface->cursor().shape(), shape);
    }
}

class WebviewFocusTest : public WebviewSurfaceTest {
protected:
    void SetUp() override {
        surface = new WebviewSurface(controller, textures, {}, container);
        // The surface ends at x = 300 and the other widgets start at 320, so a click lands on
        // exactly one of them.
        surface->setGeometry(0, 0, 300, 300);
        field = new QLineEdit(container);
        field->setGeometry(320, 10, 200, 30);
        button = new QPushButton("Next", container);
        button->setGeometry(320, 60, 100, 30);
        window.show();
        // Qt gives keyboard focus only to widgets of the active window, so without this the
        // setFocus calls would have no effect yet.
        QApplication::setActiveWindow(&window);
        // Not the text field: it would take the focus as the first in the chain.
        button->setFocus();
        drainEvents();
        await(controller.initialize());
        ASSERT_TRUE(drainUntil([&] { return plugin.isListening(); }));
    }

    // Plays the view gaining or losing the keyboard. The last drain lets a reclaim that this
    // triggers reach the fake before the caller counts. A failed ASSERT here leaves only this
    // helper, not the test that called it.
    void viewFocus(bool focused) {
        plugin.sendEvent("focus", focused);
        ASSERT_TRUE(drainUntil([&] { return controller.hasNativeFocus() == focused; }));
        drainEvents();
    }

    WebviewSurface *surface = nullptr;
    QLineEdit *field = nullptr;
    QPushButton *button = nullptr;
};

TEST_F(WebviewFocusTest, FocusingATextFieldTakesTheKeyboardBackFromTheView) {
    viewFocus(true);
    // The button has the Qt focus at this point, and a button takes no typing, so the view may
    // keep the keyboard.
    EXPECT_EQ(reclaims(), 0);
    field->setFocus();
    ASSERT_TRUE(drainUntil([&] { return reclaims() == 1; }));
}

TEST_F(WebviewFocusTest, AViewThatTakesTheKeyboardFromAFocusedTextFieldGivesItBack) {
    field->setFocus();
    drainEvents();
    // The view does not hold the keyboard yet, so there is nothing to take back.
    EXPECT_EQ(reclaims(), 0);
    viewFocus(true);
    ASSERT_TRUE(drainUntil([&] { return reclaims() == 1; }));
    // Losing it asks for nothing.
    viewFocus(false);
    EXPECT_EQ(reclaims(), 1);
}

TEST_F(WebviewFocusTest, APressOutsideTheViewTakesTheKeyboardBackAndOneOnItDoesNot) {
    viewFocus(true);
    QTest::mouseClick(surface, Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(reclaims(), 0);
    // The button is not a text field, so it is the press itself that must cause the request.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(drainUntil([&] { return reclaims() == 1; }));
    // Without a view holding the keyboard a press asks for nothing.
    viewFocus(false);
    QTest::mouseClick(button, Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(reclaims(), 1);
}

TEST_F(WebviewFocusTest, TheCoordinatorLeavesWithTheLastSurface) {
    EXPECT_TRUE(WebviewFocusCoordinator::isInstalled());
    // Has no parent, so the test owns it and decides when it goes.
    auto second = std::make_unique<WebviewSurface>(controller, textures);
    // Deleting a child also removes it from its parent, so the window will not delete it a second
    // time.
    delete surface;
    EXPECT_TRUE(WebviewFocusCoordinator::isInstalled());
    second.reset();
    // The state is asked of the class and not of an object, so it is shared by the whole process:
    // a surface left over from elsewhere would make this fail.
    EXPECT_FALSE(WebviewFocusCoordinator::isInstalled());
}

} // namespace
} // namespace quorlan::webview_client
