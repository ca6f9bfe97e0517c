// The review on the real content page in the browser: the page comes up,
// is told the module and the question in review, answers that it showed it,
// and a picture shows the whole screen.
#include "app_look.h"
#include "event_loop.h"
#include "exam/launch/island_diagnostics.h"
#include "exam/launch/pastpaper_review_page.h"
#include "exam/launch/pastpaper_review_screen.h"
#include "fake_time.h"
#include "island/island_event.h"
#include "island/texture_island_host.h"
#include "island_messages.h"
#include "review_test_data.h"
#include "test_output.h"
#include "unused_native_bridge.h"
#include "unused_v1_api.h"
#include "webview_plugin.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <qn/toolkit/engine.h>

namespace quorlan::sitting {
namespace {

using namespace test;

// Thirty seconds for each wait on its own: the first shown question, the finished drawing and the
// host's disposal. A wait ends as soon as its condition holds, so a quick machine does not pay for
// the limit.
constexpr int kBrowserLimitMs = 30000;

// A copy of the built island folder, so that the test's browser serves the
// real pages.
bool copyIsland(const QString &target) {
    const QDir source(QStringLiteral(QUORLAN_ISLAND_DIR));
    QDirIterator files(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        // The path relative to the source keeps the folder layout, so links between the built
        // files still resolve in the copy. The folder is made first because QFile::copy does not
        // create missing ones.
        const QString relative = source.relativeFilePath(files.next());
        const QString to = QDir(target).filePath(relative);
        if (!QDir().mkpath(QFileInfo(to).path()) || !QFile::copy(source.filePath(relative), to))
            return false;
        // QFile::copy takes over the permissions of the source, so owner read and write are set to
        // keep a read-only build folder from leaving read-only copies in the temporary one.
        QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return true;
}

// A question with a formula, so that the picture shows the page's own
// drawing of it.
PastpaperResult mathResult() {
    PastpaperResult result = twoModuleResult();
    Question question = reviewQuestion(101, 1, "MATH");
    question.questionText = "<p>If $3x + 5 = 20$, what is the value of $x$?</p>";
    OrderedMap<std::string, QuestionOption> options;
    options.insertOrAssign("A", QuestionOption{"$3$", std::nullopt});
    options.insertOrAssign("B", QuestionOption{"$5$", std::nullopt});
    options.insertOrAssign("C", QuestionOption{"$15$", std::nullopt});
    options.insertOrAssign("D", QuestionOption{"$25$", std::nullopt});
    question.options = std::move(options);
    // The module's content is copied, changed and put back under the same key, which replaces the
    // old entry.
    ResultContent content = result.content.at(10);
    content.questions->front() = question;
    result.content.insertOrAssign(10, content);
    // The student picked C, which is 15, where B is right: 3x = 20 - 5 = 15, so x = 5. The page
    // thus has a wrong and a correct option to mark.
    result.questions[1] = reviewResult(101, 10, 1, "C", false);
    result.questions[1].correctAnswers = "B";
    // No image is wanted here, so the media list is emptied to match the fetchMedia below, which
    // returns no bytes.
    result.media.clear();
    return result;
}

// Holds the engine, the copied pages and the screen. The folder must be filled before the plugin
// is registered with it, and the screen must go before the engine whose messenger and textures its
// host uses.
class PastpaperReviewBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        const QString island = QDir(root_.path()).filePath(QStringLiteral("island"));
        ASSERT_TRUE(copyIsland(island));
        engine_.emplace(root_.path(), QStringList());
        webview::WebviewPlugin::registerWithRegistrar(
            engine_->registrarFor(QStringLiteral("qn_webview2")), island);
    }

    void TearDown() override {
        // The screen goes first because its host was handed over to it; the wait below depends on
        // that host being destroyed.
        screen_.reset();
        // The host's disposal runs on; let it end before the engine goes.
        QTest::qWaitFor([&] { return host_.isNull(); }, kBrowserLimitMs);
        engine_.reset();
    }

    QTemporaryDir root_;
    std::optional<qn::Engine> engine_;
    quorlan::test::FakeTime time_;
    IslandDiagnostics diagnostics_{
        []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }, time_, time_};
    quorlan::test::UnusedV1Api api_;
    quorlan::test::UnusedNativeBridge native_;
    // Does not own the host. It turns null by itself when the host is destroyed, which is how
    // TearDown knows that disposal has ended.
    QPointer<island::IslandHost> host_;
    // One entry for each message in which the page says it showed a question; the test waits for
    // the first.
    std::vector<std::string> shown_;
    std::unique_ptr<PastpaperReviewScreen> screen_;
};

TEST_F(PastpaperReviewBrowserTest, TheRealPageShowsAQuestionInReview) {
    std::vector<QString> logs;
    screen_ = std::make_unique<PastpaperReviewScreen>(
        ReviewRequest{.result = mathResult(), .paper = reviewPaper("MATH")},
        ReviewServices{
            .makeHost = [this](island::IslandKind kind) -> std::unique_ptr<island::IslandHost> {
                auto host = std::make_unique<island::TextureIslandHost>(
                    kind, engine_->appMessenger(), engine_->textureRegistrar(), time_, time_);
                host_ = host.get();
                QObject::connect(host.get(), &island::IslandHost::eventEmitted,
                                 [this](const island::IslandEvent &event) {
                                     if (event.isMessageOfType(island::QuestionShownMessage::kType))
                                         shown_.push_back(event.text());
                                 });
                return host;
            },
            .fetchMedia = [](QUrl) -> QCoro::Task<QByteArray> { co_return QByteArray(); },
            .onExit = [] {},
            .runtime = nullptr,
            .api = api_,
            .native = native_,
            .diagnostics = diagnostics_,
            .log = [&logs](const QString &category,
                           const QString &text) { logs.push_back(category + ": " + text); },
            .timers = time_,
            .wallClock = time_,
        });
    quorlan::test::useAppLook();
    screen_->resize(1280, 800);
    screen_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen_.get()));

    // On a timeout the last log line is printed, since it is the best hint at why the page did not
    // answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown_.empty(); }, kBrowserLimitMs))
        << (logs.empty() ? "" : logs.back().toStdString());
    EXPECT_TRUE(screen_->islandReady());
    EXPECT_EQ(screen_->page(), PastpaperReviewScreen::Page::questions);

    // The picture is taken once the page has drawn the question.
    QWidget *view = screen_->questionsPage()->islandView();
    // Looks at every eighth pixel in both directions and counts those that are not opaque white.
    // An area of 1280 by 800 pixels would give 160 x 100 = 16000 samples, of which more than 50
    // must be coloured. A blank page gives none, and an empty grab has no rows to count, so both
    // keep the wait going.
    const auto drawn = [&] {
        const QImage shot = view->grab().toImage();
        int coloured = 0;
        for (int y = 0; y < shot.height(); y += 8) {
            for (int x = 0; x < shot.width(); x += 8)
                coloured += shot.pixel(x, y) != 0xFFFFFFFF ? 1 : 0;
        }
        return coloured > 50;
    };
    EXPECT_TRUE(QTest::qWaitFor(drawn, kBrowserLimitMs));
    EXPECT_TRUE(
        screen_->grab().save(qn::test::testOutputPath(QStringLiteral("review_real_island.png"))));
    // The screen logs errors sent by the page under a category that starts with "island:", so one
    // such line means the real page failed somewhere even if the picture looks right.
    for (const QString &line : logs)
        EXPECT_FALSE(line.startsWith(QStringLiteral("island:"))) << line.toStdString();
}

} // namespace
} // namespace quorlan::sitting
