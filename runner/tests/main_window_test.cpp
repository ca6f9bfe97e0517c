/*
 * Checks how the main window chooses, applies and saves its placement, using real windows and a
 * real settings file. A test may seed the file through save(), then opens a window on it, moves,
 * maximises, minimises or closes that window, and compares the resulting state, the signals
 * gathered in reported or what the store now holds. Window state changes settle on the event loop,
 * so the tests drain it before they check an outcome that arrives late. The store belongs to the
 * fixture and outlives each window, which lets one window leave a place for the next to find.
 */
#include "main_window.h"
#include "placement_store.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <event_loop.h>
#include <gtest/gtest.h>

namespace quorlan::runner {
namespace {

using namespace std::chrono_literals;
using qn::test::drainEvents;
using qn::test::drainUntil;

// The window on the offscreen platform with its placement in a temporary
// settings file; moves and resizes settle on the next turn of the loop.
class MainWindowTest : public ::testing::Test {
protected:
    // The slot captures the fixture and appends to reported, so the window must not outlive the
    // test body; the tests keep it in a local variable for that.
    std::unique_ptr<MainWindow> openWindow() {
        auto window = std::make_unique<MainWindow>(new QWidget, store, 0ms);
        QObject::connect(window.get(), &MainWindow::placementChanged,
                         [this](const NormalPlacement &p) { reported.push_back(p); });
        return window;
    }

    void save(const QRect &rect, std::int32_t showCmd) {
        WindowPlacement placement;
        placement.showCmd = showCmd;
        placement.normal = rect;
        store.save(placement);
    }

    // The top left corner is taken before the size is raised to the minimum, so a rectangle that
    // has to grow does so to the right and downwards and is no longer centred. Width and height
    // are raised separately: 800 by 700 against a minimum of 1000 by 640 would give 1000 by 700.
    static QRect defaultRect() {
        const QRect fitted =
            fitCentredInWorkArea(QGuiApplication::primaryScreen()->availableGeometry());
        return QRect(fitted.topLeft(), fitted.size().expandedTo(kMinimumWindowSize));
    }

    // Declaration order matters: file is built from folder and store from file. Destruction runs
    // in reverse, so the temporary folder is removed last.
    QTemporaryDir folder;
    QString file = folder.filePath("Quorlan/Exam.ini");
    PlacementStore store{file};
    std::vector<NormalPlacement> reported;
};

TEST_F(MainWindowTest, OpensWhereItWasClosed) {
    const QRect rect(10, 20, 1100, 700);
    {
        // The inner block destroys the first window before the second opens, so the geometry below
        // can only have come through the store.
        auto window = openWindow();
        window->showAtPlacement();
        window->setGeometry(rect);
        ASSERT_TRUE(drainUntil([&] { return !reported.empty(); }));
        EXPECT_EQ(reported.back(), (NormalPlacement{rect, false}));
        window->close();
    }
    auto window = openWindow();
    // Checked before any show: the saved rectangle is already in place once the window is
    // constructed.
    EXPECT_EQ(window->geometry(), rect);
    EXPECT_EQ(window->minimumSize(), kMinimumWindowSize);
    EXPECT_EQ(window->windowTitle(), "Quorlan");
    ASSERT_TRUE(store.load().has_value());
    EXPECT_EQ(store.load()->showCmd, WindowPlacement::kShowNormal);
}

TEST_F(MainWindowTest, OpensAtTheCentredDefaultWhenTheSavedPlaceIsUnusable) {
    // Each setUp prepares the file for one case, and each case must end at the same default
    // rectangle. The width of 999 is one short of the 1000 that other tests here see accepted.
    const struct {
        const char *name;
        std::function<void()> setUp;
    } cases[] = {
        {"nothing saved", [] {}},
        {"off every screen", [&] { save(QRect(9000, 9000, 1100, 700), 1); }},
        {"too small", [&] { save(QRect(0, 0, 999, 700), 1); }},
        {"garbage file",
         [&] {
             // A failed ASSERT here leaves only the lambda; the case then still runs, with the
             // failure recorded.
             QFile out(file);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
             // The doubled backslash writes a backslash and a 0. A real NUL would end the text
             // early, as this write() stops at the first one.
             out.write("\x01\x02[WindowPlacement\n=@ByteArray(\\0\n\xff\xfe");
         }},
        {"a text instead of the record",
         [&] { QSettings(file, QSettings::IniFormat).setValue("WindowPlacement", "1,2,3"); }},
    };
    // QFile does not create missing folders, so the garbage case could not open its file without
    // this.
    ASSERT_TRUE(QDir().mkpath(folder.filePath("Quorlan")));
    for (const auto &[name, setUp] : cases) {
        SCOPED_TRACE(name);
        // The previous window was local to its iteration and is already gone, so nothing it left
        // in the file reaches this case.
        QFile::remove(file);
        setUp();
        auto window = openWindow();
        EXPECT_EQ(window->geometry(), defaultRect());
        window->showAtPlacement();
        EXPECT_FALSE(window->isMaximized());
    }
}

TEST_F(MainWindowTest, ReopensMaximisedAndKeepsTheRestoredRectangle) {
    const QRect rect(30, 40, 1000, 640);
    save(rect, WindowPlacement::kShowMaximized);
    auto window = openWindow();
    window->showAtPlacement();
    ASSERT_TRUE(drainUntil([&] { return window->isMaximized(); }));
    window->close();
    const auto saved = store.load();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->showCmd, WindowPlacement::kShowMaximized);
    // Closing while maximised must keep the rectangle to return to, not the size that fills the
    // screen.
    EXPECT_EQ(saved->normal, rect);
}

TEST_F(MainWindowTest, FullScreenSavesNothingAndReturnsToThePlaceBefore) {
    const QRect rect(50, 60, 1100, 700);
    auto window = openWindow();
    window->showAtPlacement();
    window->setGeometry(rect);
    ASSERT_TRUE(drainUntil([&] { return !reported.empty(); }));

    // Lets late reports of the move above arrive before the list is cleared; otherwise one could
    // be mistaken for a report of the full-screen resize.
    drainEvents();
    reported.clear();
    ASSERT_TRUE(window->enterFullscreen());
    ASSERT_TRUE(drainUntil([&] { return window->isFullScreen(); }));
    drainEvents();
    EXPECT_TRUE(reported.empty()) << "the full-screen resize is not reported";
    EXPECT_FALSE(window->normalPlacement().has_value());
    EXPECT_FALSE(window->enterFullscreen()) << "no title bar to lose";
    EXPECT_FALSE(window->restorePlacement({QRect(0, 0, 1000, 640), false}));
    window->close();
    EXPECT_EQ(store.load()->normal, rect) << "closing in full screen keeps the place before";

    // close() left the object alive, so the same window is shown again and still knows the place
    // it had before full screen.
    window->show();
    ASSERT_TRUE(window->exitFullscreen());
    ASSERT_TRUE(drainUntil([&] { return !window->isFullScreen(); }));
    EXPECT_EQ(window->geometry(), rect);
    EXPECT_FALSE(window->exitFullscreen()) << "nothing saved to go back to";
}

TEST_F(MainWindowTest, RestoresOnlyUsablePlacements) {
    auto window = openWindow();
    window->showAtPlacement();
    // One rectangle is refused for its position and the next for its width, 999 against the 1000
    // accepted below.
    EXPECT_FALSE(window->restorePlacement({QRect(9000, 0, 1000, 640), false}));
    EXPECT_FALSE(window->restorePlacement({QRect(0, 0, 999, 640), false}));
    const QRect rect(5, 6, 1000, 640);
    ASSERT_TRUE(window->restorePlacement({rect, false}));
    EXPECT_EQ(window->geometry(), rect);
    ASSERT_TRUE(window->restorePlacement({rect, true}));
    ASSERT_TRUE(drainUntil([&] { return window->isMaximized(); }));
    // While maximised, the normal placement still gives the rectangle to return to, with the flag
    // set beside it. An empty result would fail the comparison too.
    EXPECT_EQ(window->normalPlacement(), (NormalPlacement{rect, true}));
}

TEST_F(MainWindowTest, FocusBringsBackAMinimisedWindowAndLeavesAHiddenOneAlone) {
    auto window = openWindow();
    window->focusWindow();
    EXPECT_FALSE(window->isVisible()) << "a window not yet shown stays hidden";
    window->showAtPlacement();
    window->showMinimized();
    ASSERT_TRUE(drainUntil([&] { return window->isMinimized(); }));
    window->focusWindow();
    ASSERT_TRUE(drainUntil([&] { return !window->isMinimized(); }));
    EXPECT_TRUE(window->isVisible());
}

} // namespace
} // namespace quorlan::runner
