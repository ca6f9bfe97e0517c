// The X11 window system on a private Xvfb server: the test plays the window
// manager by setting _NET_ACTIVE_WINDOW itself.
#include "platform/linux/x11_window_system.h"
#include "power/away_detector.h"
#include "temp_env.h"
#include "virtual_monitor.h"
#include "xvfb_server.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <xcb/xcb.h>

namespace quorlan::native {
namespace {

class X11WindowSystemTest : public testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new test::XvfbServer("800x600"); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        if (server_->display().empty())
            GTEST_SKIP() << "no Xvfb";
        environment_.set("DISPLAY", server_->display());
        connection_ = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(connection_), 0);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    void TearDown() override {
        if (connection_ != nullptr)
            xcb_disconnect(connection_);
    }

    xcb_atom_t atom(const char *name) {
        auto *reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t value = reply->atom;
        std::free(reply);
        return value;
    }

    xcb_window_t makeWindow(std::optional<std::uint32_t> pid, std::optional<xcb_window_t> owner) {
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        if (pid)
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"),
                                XCB_ATOM_CARDINAL, 32, 1, &*pid);
        if (owner)
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window,
                                XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &*owner);
        xcb_flush(connection_);
        return window;
    }

    void activate(xcb_window_t window) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atom("_NET_ACTIVE_WINDOW"),
                            XCB_ATOM_WINDOW, 32, 1, &window);
        // A round trip, so that the change is in place before it is read.
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    bool awayNow() {
        X11WindowSystem windows;
        return AwayDetector(windows, getpid()).awayNow();
    }

    static test::XvfbServer *server_;
    test::ScopedEnvironment environment_;
    xcb_connection_t *connection_ = nullptr;
    xcb_window_t root_ = 0;
};

test::XvfbServer *X11WindowSystemTest::server_ = nullptr;

TEST_F(X11WindowSystemTest, ReadsTheActiveWindowAndItsProcess) {
    const xcb_window_t exam = makeWindow(static_cast<std::uint32_t>(getpid()), std::nullopt);
    activate(exam);
    X11WindowSystem windows;
    EXPECT_EQ(windows.activeWindow(), exam);
    EXPECT_EQ(windows.windowProcess(exam), getpid());
    EXPECT_EQ(windows.windowOwner(exam), std::nullopt);
    EXPECT_EQ(windows.monitorCount(), 1);
}

TEST_F(X11WindowSystemTest, AwayByWhatIsInFront) {
    const xcb_window_t exam = makeWindow(static_cast<std::uint32_t>(getpid()), std::nullopt);
    const xcb_window_t dialog = makeWindow(std::nullopt, exam);
    const xcb_window_t other = makeWindow(1, std::nullopt);
    const xcb_window_t gone = makeWindow(static_cast<std::uint32_t>(getpid()), std::nullopt);

    activate(exam);
    EXPECT_FALSE(awayNow());
    activate(dialog);
    EXPECT_FALSE(awayNow());
    activate(other);
    EXPECT_TRUE(awayNow());
    activate(XCB_WINDOW_NONE);
    EXPECT_TRUE(awayNow());
    // The active window vanished before it could be examined.
    xcb_destroy_window(connection_, gone);
    activate(gone);
    EXPECT_TRUE(awayNow());
}

TEST_F(X11WindowSystemTest, ASecondMonitorIsAway) {
    const xcb_window_t exam = makeWindow(static_cast<std::uint32_t>(getpid()), std::nullopt);
    activate(exam);
    {
        test::VirtualMonitor second;
        ASSERT_TRUE(second.added());
        EXPECT_EQ(X11WindowSystem().monitorCount(), 2);
        EXPECT_TRUE(awayNow());
    }
    EXPECT_EQ(X11WindowSystem().monitorCount(), 1);
    EXPECT_FALSE(awayNow());
}

TEST(X11WindowSystemWithoutDisplay, UnreachableWithNothingInFrontAndOneMonitor) {
    test::ScopedEnvironment environment;
    environment.set("DISPLAY", ":999");
    X11WindowSystem windows;
    EXPECT_FALSE(windows.reachable());
    EXPECT_EQ(windows.activeWindow(), std::nullopt);
    EXPECT_EQ(windows.monitorCount(), 1);
    EXPECT_FALSE(AwayDetector(windows, getpid()).awayNow());
}

} // namespace
} // namespace quorlan::native
