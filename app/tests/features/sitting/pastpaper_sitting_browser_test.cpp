// The practice sitting on the real content page in the browser: a real
// practice engine on fake time, the web view plug-in's island, the student
// starting the module, answering, flagging and moving by keys, and the page
// showing each question the engine moves to.
#include "app_look.h"
#include "exam/launch/island_diagnostics.h"
#include "exam/launch/lockdown_window_controls.h"
#include "exam/runner/fullscreen_warning.h"
#include "exam/runner/more_menu_panel.h"
#include "exam/runner/question_navigator.h"
#include "exam/runner/runner_screen.h"
#include "exam/runner/runner_tools.h"
#include "exam/runner/runner_welcome_screen.h"
#include "exam/runner/runner_welcome_start_button.h"
#include "features/sitting/pastpaper_sitting_screen.h"
#include "island/island_event.h"
#include "island/texture_island_host.h"
#include "island_messages.h"
#include "pastpaper_test_fixture.h"
#include "sitting_test_bridge.h"
#include "test_output.h"
#include "webview_plugin.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <qn/toolkit/engine.h>

namespace quorlan {
namespace {

using namespace std::chrono_literals;

// Real milliseconds, since the browser does not run on the fake time.
constexpr int kBrowserLimitMs = 30000;

// A copy of the built island folder, so that the test's browser serves the
// real pages.
bool copyIsland(const QString &target) {
    const QDir source(QStringLiteral(QUORLAN_ISLAND_DIR));
    QDirIterator files(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        // The path relative to the source keeps the folder tree: a file a/b.js in the source ends
        // up as a/b.js under the target.
        const QString relative = source.relativeFilePath(files.next());
        const QString to = QDir(target).filePath(relative);
        // QFile::copy neither makes folders nor overwrites, so the parent folder comes first and
        // the target must start out without these files.
        if (!QDir().mkpath(QFileInfo(to).path()) || !QFile::copy(source.filePath(relative), to))
            return false;
        // A copy takes over the permissions of its source. Setting owner read and write keeps a
        // read-only source from leaving files that the temporary folder may be unable to remove.
        QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return true;
}

class PastpaperSittingBrowserTest : public test::PastpaperTest {
protected:
    // The order is fixed: the pages are copied first, then the engine is started on the same root,
    // and then the plug-in is registered with it and told where the pages are.
    void SetUp() override {
        test::useAppLook();
        ASSERT_TRUE(root.isValid());
        const QString island = QDir(root.path()).filePath(QStringLiteral("island"));
        ASSERT_TRUE(copyIsland(island));
        browser.emplace(root.path(), QStringList());
        webview::WebviewPlugin::registerWithRegistrar(
            browser->registrarFor(QStringLiteral("qn_webview2")), island);
    }

    void TearDown() override {
        // The screen goes first because its callbacks write to the log list, which is declared
        // after it and would otherwise be destroyed earlier. A host that was never made counts as
        // gone, so the wait ends at once when a test stops early.
        screen.reset();
        // The host's disposal runs on; let it end before the engine goes.
        EXPECT_TRUE(QTest::qWaitFor([&] { return host.isNull(); }, kBrowserLimitMs));
        browser.reset();
        test::PastpaperTest::TearDown();
    }

    // Real time for the browser, with the engine's fake time standing still.
    bool waitForPage(const std::function<bool()> &done) {
        return QTest::qWaitFor(
            [&] {
                // The drain within the check lets messages from the page reach the test while real
                // time passes. Fake time is left alone, so no exam clock runs down however slow
                // the browser is.
                qn::test::drainEvents();
                return done();
            },
            kBrowserLimitMs);
    }

    // Looks through the history of shown questions and not at the current one, so it stays true
    // after the page has moved on.
    bool shownOnPage(std::int64_t qid) const {
        return std::ranges::find(shown, qid) != shown.end();
    }

    QTemporaryDir root;
    std::optional<qn::Engine> browser;
    test::SittingTestBridge native;
    sitting::IslandDiagnostics diagnostics{
        []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }, time, time};
    // A QPointer turns null when the host is destroyed, which is how TearDown() learns that
    // disposal has ended.
    QPointer<island::IslandHost> host;
    std::vector<std::int64_t> shown;
    std::unique_ptr<PastpaperSittingScreen> screen;
    QStringList logs;
};

TEST_F(PastpaperSittingBrowserTest, TheStudentStartsAnswersFlagsAndMovesOnTheRealPage) {
    openEngine();
    // The empty deleter leaves the engine with the fixture, so dropping the screen does not free
    // it. The end of the screen is reported through onDisposed, and there the engine is disposed
    // but stays allocated.
    screen = std::make_unique<PastpaperSittingScreen>(PastpaperSittingScreen::Inputs{
        .engine = std::shared_ptr<PastpaperEngine>(engine.get(), [](PastpaperEngine *) {}),
        .native = &native,
        .islandHosts = [this](island::IslandKind kind) -> std::unique_ptr<island::IslandHost> {
            auto made = std::make_unique<island::TextureIslandHost>(
                kind, browser->appMessenger(), browser->textureRegistrar(), time, time);
            host = made.get();
            QObject::connect(made.get(), &island::IslandHost::eventEmitted,
                             [this](const island::IslandEvent &event) {
                                 const auto *message =
                                     dynamic_cast<const island::QuestionShownMessage *>(
                                         event.message().get());
                                 if (message != nullptr)
                                     shown.push_back(message->qid());
                             });
            return made;
        },
        .onExit = [](bool) {},
        .onDisposed = [this] { engine->dispose(); },
        .diagnostics = &diagnostics,
        .timers = &time,
        .log = [this](const QString &category,
                      const QString &text) { logs.push_back(category + ": " + text); },
    });
    screen->resize(1280, 800);
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    // The host is null until the screen asks for one, so that is checked before its state. If the
    // wait fails, the last log line is added to the message.
    ASSERT_TRUE(waitForPage([&] {
        return host && host->state() == island::IslandHostState::ready;
    })) << (logs.empty() ? "" : logs.back().toStdString());

    // Start: the lock is taken and the page shows the first question.
    auto *welcome = qobject_cast<sitting::WelcomeScreen *>(screen->runner()->statusScreen());
    ASSERT_NE(welcome, nullptr);
    QTest::mouseClick(welcome->startButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return serverState() == AttemptState::module1Active; }, 5s));
    EXPECT_TRUE(screen->windowControls().fullScreen());
    ASSERT_TRUE(waitForPage([&] { return shownOnPage(kChoice); }));

    // Keys answer and move; the page follows the engine.
    screen->runner()->setFocus();
    QTest::keyClick(screen->runner(), Qt::Key_B);
    EXPECT_EQ(engine->answerFor(kChoice), "B");
    QTest::keyClick(screen->runner(), Qt::Key_Right);
    ASSERT_TRUE(waitForPage([&] { return shownOnPage(kTyped); }));
    // The fake clock has stood still since the last move, so without this step the second Right
    // would still fall into the cooldown.
    time.advance(sitting::RunnerTools::kNavigationCooldown);
    QTest::keyClick(screen->runner(), Qt::Key_Right);
    ASSERT_TRUE(waitForPage([&] { return shownOnPage(kFlagged); }));
    QTest::keyClick(screen->runner(), Qt::Key_M);
    EXPECT_TRUE(engine->isFlagged(kFlagged));

    // The picture is taken once the page has drawn the question.
    QWidget *view = screen->runner()->islandBox();
    // Samples every eighth pixel in both directions and counts those in neither of two very light
    // colours. A view of 800 by 600 gives 100 × 75 = 7500 samples, and more than 50 of them must
    // differ, so a plain page in either colour does not pass.
    const auto drawn = [&] {
        const QImage shot = view->grab().toImage();
        int coloured = 0;
        for (int y = 0; y < shot.height(); y += 8) {
            for (int x = 0; x < shot.width(); x += 8)
                coloured +=
                    shot.pixel(x, y) != 0xFFFFFFFF && shot.pixel(x, y) != 0xFFF8FAFC ? 1 : 0;
        }
        return coloured > 50;
    };
    EXPECT_TRUE(QTest::qWaitFor(drawn, kBrowserLimitMs));
    EXPECT_TRUE(
        screen->grab().save(qn::test::testOutputPath(QStringLiteral("sitting_real_island.png"))));
    for (const QString &line : logs)
        EXPECT_FALSE(line.startsWith(QStringLiteral("island:"))) << line.toStdString();
}

} // namespace
} // namespace quorlan
