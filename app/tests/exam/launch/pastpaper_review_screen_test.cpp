// The review of a finished practice test on a scripted island: what the
// page is told and when, moving by buttons, keys and the page's keys, a
// crash and restart, the footer's outcome, where images are kept, and the
// pages it shows when it cannot show questions. Pictures of each page.
#include "app_look.h"
#include "channels/power_events.h"
#include "event_loop.h"
#include "exam/engine/runtime/exam_runtime.h"
#include "exam/engine/store/exam_store.h"
#include "exam/launch/island_diagnostics.h"
#include "exam/launch/island_guard.h"
#include "exam/launch/pastpaper_review_header.h"
#include "exam/launch/pastpaper_review_page.h"
#include "exam/launch/pastpaper_review_screen.h"
#include "exam/launch/pill_button.h"
#include "exam/launch/sitting_message_screen.h"
#include "fake_sealing_bridge.h"
#include "fake_time.h"
#include "island/unavailable_island_host.h"
#include "observe.h"
#include "review_island_host.h"
#include "review_test_data.h"
#include "store_test_support.h"
#include "test_output.h"
#include "unused_v1_api.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <qn/toolkit/binary_messenger.h>
#include <stdexcept>

namespace quorlan::sitting {
namespace {

using namespace std::chrono_literals;
using namespace test;
using island::MediaPutMessage;
using island::ModuleLoadMessage;
using island::QuestionShowMessage;

// The type names of the messages sent to the page, as the scripted host lists them. Tests compare
// whole lists of them, so a missing, extra or misplaced message fails.
constexpr const char *kInit = "init";
constexpr const char *kLoad = "module.load";
constexpr const char *kShow = "question.show";

// Answers requests for media links with a list the test sets, and notes who asked. A call is noted
// before the answer is made, so the list also tells how often new links were wanted.
class ReviewApi final : public quorlan::test::UnusedV1Api {
public:
    QCoro::Task<MediaResponse> media(AttemptKind kind, std::int64_t attemptId,
                                     std::optional<std::string>) override {
        asked.push_back({kind, attemptId});
        MediaResponse response;
        response.attemptId = attemptId;
        response.media = fresh;
        co_return response;
    }
    std::vector<std::pair<AttemptKind, std::int64_t>> asked;
    // Links handed out on a media request. Left empty, a failed image gets no new link.
    std::vector<MediaRef> fresh;
};

// Opens the screen on a scripted host, with downloads, clock and sealing under the test's control.
// The services refer to members of the fixture, so the screen is declared last and is also
// destroyed by hand in TearDown.
class PastpaperReviewScreenTest : public ::testing::Test {
protected:
    void TearDown() override {
        screen.reset();
        // Lets work that the screen left in the event loop end while the fixture's members still
        // exist.
        qn::test::drainEvents();
    }

    ReviewServices services(ExamRuntime *runtime = nullptr) {
        return ReviewServices{
            .makeHost = [this](island::IslandKind) -> std::unique_ptr<island::IslandHost> {
                // Read when the host is made, so a test has to set the flag before it calls open.
                if (islandMissing)
                    return std::make_unique<island::UnavailableIslandHost>(
                        island::IslandKind::content);
                auto made = std::make_unique<ReviewIslandHost>();
                // The screen receives the host; this plain pointer is for scripting it and is
                // replaced when the next screen makes its own.
                host = made.get();
                return made;
            },
            .fetchMedia = [this](QUrl url) -> QCoro::Task<QByteArray> {
                // Noted before the lookup, so failed downloads appear in the list as well.
                fetched.push_back(url.path().toStdString());
                const auto found = served.find(url.path().toStdString());
                // A path that is not served counts as a failed download. Erasing an entry from the
                // served map is how a test breaks one image.
                if (found == served.end())
                    throw std::runtime_error("not found");
                co_return found->second;
            },
            .onExit = [this] { ++exits; },
            .runtime = runtime,
            .api = api,
            .native = sealing,
            .diagnostics = diagnostics,
            .log = [this](const QString &category,
                          const QString &text) { logs.push_back(category + ": " + text); },
            .timers = time,
            .wallClock = time,
        };
    }

    // May be called several times in a test: the new screen is built first and then replaces the
    // old one. The event loop is drained at the end because the screen handles the page's ready
    // event on a later turn.
    void open(ReviewRequest request, ExamRuntime *runtime = nullptr) {
        screen = std::make_unique<PastpaperReviewScreen>(std::move(request), services(runtime));
        qn::test::drainEvents();
    }

    QString footerText() const { return screen->questionsPage()->footer()->line()->text(); }
    std::int64_t shownQuestion() const {
        const auto *show = host->last<QuestionShowMessage>();
        // Zero means that no question has been sent to the page yet.
        return show ? show->qid() : 0;
    }

    quorlan::test::FakeTime time;
    IslandDiagnostics diagnostics{
        []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }, time, time};
    ReviewApi api;
    quorlan::test::FakeSealingBridge sealing;
    // Keyed by the path of the link, which starts with a slash. The media key of the same image
    // has none: "/m/101.png" here is "m/101.png" in messages and logs.
    std::map<std::string, QByteArray> served = {
        {"/m/101.png", "png-101"}, {"/m/201b.jpg", "jpg-201b"}, {"/m/202.bmp", "bmp-202"}};
    std::vector<std::string> fetched;
    bool islandMissing = false;
    ReviewIslandHost *host = nullptr;
    int exits = 0;
    std::vector<QString> logs;
    std::unique_ptr<PastpaperReviewScreen> screen;
};

TEST_F(PastpaperReviewScreenTest, ReadyGetsInitThenTheModuleThenTheQuestionInReview) {
    open({.result = twoModuleResult(), .paper = reviewPaper("MATH")});
    ASSERT_EQ(screen->page(), PastpaperReviewScreen::Page::questions);
    ASSERT_TRUE(screen->islandReady());
    EXPECT_EQ(host->types(), (std::vector<std::string>{kInit, kLoad, kShow}));

    const auto *init = host->last<island::InitMessage>();
    ASSERT_NE(init, nullptr);
    // Comparing the JSON covers all the fields at once, so a changed default in the message shows
    // up here.
    EXPECT_EQ(init->toJson(), island::InitMessage("review", "pastpaper", "math", "native", 1.0, 0.5,
                                                  false, false, 0.0)
                                  .toJson());
    const auto *load = host->last<ModuleLoadMessage>();
    EXPECT_EQ(load->moduleId(), 10);
    EXPECT_EQ(load->questions().size(), 2u);

    const auto *show = host->last<QuestionShowMessage>();
    // Question 101 is at index 0 of the 2 in its module. The picked answer A goes along twice, as
    // the answer and inside the review part with the right answer and the outcome.
    EXPECT_EQ(show->toJson(),
              QuestionShowMessage(101, 0, 2, "A", {}, false,
                                  island::IslandAnnotationSet({}, {}, {}), std::nullopt,
                                  island::IslandReviewInfo("A", "A", true))
                  .toJson());
    EXPECT_EQ(screen->questionsPage()->header()->title(),
              QStringLiteral("Review · March 2025 · Mathematics"));
}

TEST_F(PastpaperReviewScreenTest, CrossingModulesLoadsTheModuleBeforeItsQuestionBothWays) {
    open({.result = twoModuleResult()});
    // Each row is a step, the messages it must cause, the question then shown and, where a module
    // is loaded, its id. Going from 201 back to 102 loads module 10 a second time: the page is
    // told again at every crossing, even for a module it had before.
    const struct {
        int step;
        std::vector<std::string> sent;
        std::int64_t question;
        std::optional<std::int64_t> module;
    } moves[] = {
        {+1, {kShow}, 102, std::nullopt}, {+1, {kLoad, kShow}, 201, 20},
        {+1, {kShow}, 202, std::nullopt}, {-1, {kShow}, 201, std::nullopt},
        {-1, {kLoad, kShow}, 102, 10},
    };
    for (const auto &move : moves) {
        SCOPED_TRACE(move.question);
        // Marks the end of the earlier messages, so that types(before) lists those caused by this
        // move alone.
        const std::size_t before = host->posted.size();
        screen->move(move.step);
        EXPECT_EQ(host->types(before), move.sent);
        EXPECT_EQ(shownQuestion(), move.question);
        if (move.module) {
            EXPECT_EQ(host->last<ModuleLoadMessage>()->moduleId(), *move.module);
        }
    }
    // The index inside its module and the module's size go with each question.
    EXPECT_EQ(host->last<QuestionShowMessage>()->index(), 1);
    EXPECT_EQ(host->last<QuestionShowMessage>()->total(), 2);
}

TEST_F(PastpaperReviewScreenTest, OpensAtTheAskedQuestionOrElseTheFirst) {
    const struct {
        std::optional<std::int64_t> asked;
        std::int64_t shown;
        // Position in the whole review, not in the module: 201 is the first question of module 20
        // but has index 2, after the two of module 10. The unknown id 4242 falls back to index 0.
        std::size_t index;
    } rows[] = {{std::nullopt, 101, 0}, {201, 201, 2}, {202, 202, 3}, {4242, 101, 0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.shown);
        open({.result = twoModuleResult(), .questionId = row.asked});
        EXPECT_EQ(screen->index(), row.index);
        EXPECT_EQ(shownQuestion(), row.shown);
    }
}

TEST_F(PastpaperReviewScreenTest, BackAndNextAreEnabledOnlyWhereThereIsSomewhereToGo) {
    open({.result = twoModuleResult()});
    PastpaperReviewFooter *footer = screen->questionsPage()->footer();
    const auto states = [&] {
        return std::pair(footer->backButton()->isTappable(), footer->nextButton()->isTappable());
    };
    EXPECT_EQ(states(), std::pair(false, true));
    QTest::mouseClick(footer->nextButton(), Qt::LeftButton);
    EXPECT_EQ(screen->index(), 1u);
    EXPECT_EQ(states(), std::pair(true, true));
    // A step past the end stops at the last question: 1 + 5 would be 6, but four questions end at
    // index 3.
    screen->move(+5);
    EXPECT_EQ(screen->index(), 3u);
    EXPECT_EQ(states(), std::pair(true, false));
    QTest::mouseClick(footer->nextButton(), Qt::LeftButton); // disabled: nothing
    EXPECT_EQ(screen->index(), 3u);
    QTest::mouseClick(footer->backButton(), Qt::LeftButton);
    EXPECT_EQ(screen->index(), 2u);
}

TEST_F(PastpaperReviewScreenTest, ArrowKeysMoveAndStopAtTheEndsAndEscapeLeaves) {
    open({.result = twoModuleResult()});
    screen->show();
    QApplication::setActiveWindow(screen.get());
    screen->setFocus();
    // Each row gives the index and the count of exits after the key. The fourth press to the right
    // stays at 3, the letter A changes nothing, and Escape reports one exit while the index stays
    // where it was.
    const struct {
        Qt::Key key;
        std::size_t index;
        int exits;
    } presses[] = {
        {Qt::Key_Left, 0, 0},  {Qt::Key_Right, 1, 0}, {Qt::Key_Right, 2, 0}, {Qt::Key_Right, 3, 0},
        {Qt::Key_Right, 3, 0}, {Qt::Key_Left, 2, 0},  {Qt::Key_A, 2, 0},     {Qt::Key_Escape, 2, 1},
    };
    std::size_t sent = host->posted.size();
    for (const auto &press : presses) {
        SCOPED_TRACE(press.key);
        QTest::keyClick(screen.get(), press.key);
        EXPECT_EQ(screen->index(), press.index);
        EXPECT_EQ(exits, press.exits);
    }
    // Held keys repeat like presses.
    QTest::keyPress(screen.get(), Qt::Key_Left, Qt::NoModifier);
    // The last argument marks the event as an automatic repeat. The press before it goes from 2 to
    // 1, and this one must go on to 0.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(screen.get(), &repeat);
    EXPECT_EQ(screen->index(), 0u);
    // The count was taken before the first press, so this says that the moves did reach the page.
    EXPECT_GT(host->posted.size(), sent);

    // The same keys pressed inside the page.
    const struct {
        const char *key;
        std::size_t index;
        // The count of exits goes on from the Escape pressed above, so it starts at 1 and only the
        // page's own Escape makes it 2.
        int exits;
    } pageKeys[] = {{"ArrowRight", 1, 1},
                    {"ArrowLeft", 0, 1},
                    {"ArrowLeft", 0, 1},
                    {"Tab", 0, 1},
                    {"Escape", 0, 2}};
    for (const auto &key : pageKeys) {
        SCOPED_TRACE(key.key);
        host->say(island::KeyMessage(key.key));
        // Needed before the checks, as a message from the page is not handled inside the call that
        // delivers it.
        qn::test::drainEvents();
        EXPECT_EQ(screen->index(), key.index);
        EXPECT_EQ(exits, key.exits);
    }
    sent = host->posted.size();
    screen->move(-1); // already at the first: nothing is sent
    EXPECT_EQ(host->posted.size(), sent);
}

TEST_F(PastpaperReviewScreenTest, PageEventsAreHandledOnALaterTurn) {
    open({.result = twoModuleResult()});
    host->say(island::KeyMessage("ArrowRight"));
    // The message has arrived but the event loop has not turned, so the index must still be the
    // old one.
    EXPECT_EQ(screen->index(), 0u);
    qn::test::drainEvents();
    EXPECT_EQ(screen->index(), 1u);
}

TEST_F(PastpaperReviewScreenTest, ACrashAndRestartShowsTheSameQuestionAgain) {
    open({.result = twoModuleResult()});
    // Two steps from the start give index 2, which is question 201 in module 20, so the restart
    // has to restore something other than the opening state.
    screen->move(+2);
    ASSERT_EQ(shownQuestion(), 201);
    host->crash();
    qn::test::drainEvents();
    EXPECT_FALSE(screen->islandReady());
    // The new page will know no module. Forgetting the old one at the crash is what makes the
    // restart send module.load again.
    EXPECT_EQ(screen->shownModule(), std::nullopt);
    // Moving meanwhile tells the page nothing; it learns it at ready.
    const std::size_t before = host->posted.size();
    // The position still moves from 201 to 202 while there is no page to tell.
    screen->move(+1);
    EXPECT_EQ(host->posted.size(), before);

    host->restart();
    qn::test::drainEvents();
    EXPECT_TRUE(screen->islandReady());
    // The whole sequence is repeated after a restart, with the state of that moment: 202 is shown,
    // not the 201 that was there at the crash.
    EXPECT_EQ(host->types(before), (std::vector<std::string>{kInit, kLoad, kShow}));
    EXPECT_EQ(host->last<ModuleLoadMessage>()->moduleId(), 20);
    EXPECT_EQ(shownQuestion(), 202);
    EXPECT_EQ(diagnostics.crashes(), 1);
    // One crash is counted, but the questions page stays up because the island came back.
    EXPECT_EQ(screen->page(), PastpaperReviewScreen::Page::questions);
}

TEST_F(PastpaperReviewScreenTest, TheFooterNamesPositionModuleAndOutcome) {
    open({.result = twoModuleResult()});
    const struct {
        const char *text;
        std::optional<std::string> answer; // what the page is given
    } rows[] = {
        {"Question 1 of 4   Module 1 · Correct", "A"},
        {"Question 2 of 4   Module 1 · Incorrect", "B"},
        // Scored wrong, but no answer was given.
        {"Question 3 of 4   Module 2 · Not answered", std::nullopt},
        {"Question 4 of 4   Module 2 · Correct", "A"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(footerText(), QString::fromUtf8(row.text));
        const auto *show = host->last<QuestionShowMessage>();
        EXPECT_EQ(show->answer(), row.answer);
        ASSERT_TRUE(show->review());
        EXPECT_EQ(show->review()->studentAnswer(), row.answer);
        // After the last row this move has nowhere to go, so the review stays at question 4 for
        // the colour check below.
        screen->move(+1);
    }
    const auto *line = screen->questionsPage()->footer()->line();
    EXPECT_EQ(line->objectName(), QStringLiteral("qreview.position"));
    // The outcome is the last run of the line and has its own colour. Question 4 is correct; one
    // step back is question 3, which was not answered.
    EXPECT_EQ(line->runs().back().style.colour, PastpaperReviewStyle::standard().correctColour);
    screen->move(-1);
    EXPECT_EQ(line->runs().back().style.colour, PastpaperReviewStyle::standard().notAnsweredColour);
    // An answer of blanks still counts as answered.
    EXPECT_EQ(reviewOutcomeOf(std::string(" "), false), ReviewOutcome::incorrect);
    // A missing answer is decided before the score is looked at, so even a result marked as
    // correct reads as not answered.
    EXPECT_EQ(reviewOutcomeOf(std::nullopt, true), ReviewOutcome::notAnswered);
}

TEST_F(PastpaperReviewScreenTest, SubjectComesFromThePaperElseTheFirstQuestion) {
    PastpaperResult math = twoModuleResult();
    // Both modules are changed, so the first question is a math question whichever module comes
    // first.
    for (const std::int64_t moduleId : {10, 20}) {
        ResultContent content = math.content.at(moduleId);
        for (Question &question : *content.questions)
            question.questionType = "MATH";
        math.content.insertOrAssign(moduleId, content);
    }
    const struct {
        const char *label;
        PastpaperResult result;
        std::optional<PastpaperRow> paper;
        std::string subject;
        QString title;
    } rows[] = {
        {"paper says math", twoModuleResult(), reviewPaper("MATH"), "math",
         QStringLiteral("Review · March 2025 · Mathematics")},
        {"paper says reading", math, reviewPaper("READING_WRITING"), "rw",
         QStringLiteral("Review · March 2025 · Reading & Writing")},
        {"no paper: first question", math, std::nullopt, "math",
         QStringLiteral("Review questions")},
        {"no paper: first question reading", twoModuleResult(), std::nullopt, "rw",
         QStringLiteral("Review questions")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        open({.result = row.result, .paper = row.paper});
        EXPECT_EQ(host->last<island::InitMessage>()->subject(), row.subject);
        EXPECT_EQ(screen->questionsPage()->header()->title(), row.title);
    }
}

TEST_F(PastpaperReviewScreenTest, PageErrorsAreLoggedUnderTheirPlace) {
    open({.result = twoModuleResult()});
    host->say(island::ErrorMessage("render", "katex failed"));
    qn::test::drainEvents();
    // The place given by the page becomes part of the category: "render" is logged as
    // "island:render", then a colon and the text.
    EXPECT_NE(std::find(logs.begin(), logs.end(), QStringLiteral("island:render: katex failed")),
              logs.end());
    EXPECT_EQ(screen->page(), PastpaperReviewScreen::Page::questions);
}

TEST_F(PastpaperReviewScreenTest, ImagesArePutInKeyOrderOnlyOfTypesAPageShows) {
    // The new links leave out m/201b.jpg, so asking for them cannot save the download that is made
    // to fail below.
    api.fresh = {reviewRef("m/202.bmp")};
    open({.result = twoModuleResult()});
    auto puts = host->all<MediaPutMessage>();
    // Only the module in view is looked after at first, so its single image is the one put; those
    // of module 20 wait until it is opened.
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0]->key(), "m/101.png");
    EXPECT_EQ(puts[0]->mime(), "image/png");
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(puts[0]->b64())),
              QByteArray("png-101"));

    // Taken away after the first module is shown and before module 20 is opened, so its first
    // download already fails.
    served.erase("/m/201b.jpg");
    screen->move(+2);
    qn::test::drainEvents();
    // The failed key is tried once more with fresh links, then logged; the
    // bitmap is stored but never given to the page.
    EXPECT_EQ(api.asked,
              (std::vector<std::pair<AttemptKind, std::int64_t>>{{AttemptKind::pastpaper, 77}}));
    EXPECT_NE(std::find(logs.begin(), logs.end(),
                        QStringLiteral("media: review images failed: m/201b.jpg")),
              logs.end());
    // Still the one from module 10: of the two images in module 20 one failed and the other is a
    // bitmap.
    EXPECT_EQ(host->all<MediaPutMessage>().size(), 1u);
    // The module's load came before its question.
    EXPECT_EQ(host->types(0, true).back(), kShow);
}

TEST_F(PastpaperReviewScreenTest, WithoutARuntimeImagesLiveInMemoryAndGoWithTheScreen) {
    for (int round = 0; round < 2; ++round) {
        open({.result = twoModuleResult()});
        EXPECT_EQ(host->all<MediaPutMessage>().size(), 1u);
    }
    // The second screen downloads the image again, so nothing was carried over from the first. No
    // seal was made either, as images held in memory are not sealed.
    EXPECT_EQ(fetched, (std::vector<std::string>{"/m/101.png", "/m/101.png"}));
    EXPECT_EQ(sealing.seals, 0);
}

TEST_F(PastpaperReviewScreenTest, WithoutAnIslandTheUnavailablePageOffersTheWayBack) {
    islandMissing = true;
    open({.result = twoModuleResult()});
    // A missing island is not reported at once. The questions page stays until the grace time has
    // passed on the fake clock.
    EXPECT_EQ(screen->page(), PastpaperReviewScreen::Page::questions);
    time.advance(ContentIslandGuard::kCrashGrace);
    qn::test::drainEvents();
    ASSERT_EQ(screen->page(), PastpaperReviewScreen::Page::unavailable);
    auto *page = screen->findChild<RunnerMessageScreen *>(QStringLiteral("qreview.unavailable"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->message().title, QStringLiteral("Questions can’t be shown on this computer"));
    ASSERT_EQ(page->buttons().size(), 1u);
    EXPECT_EQ(page->buttons()[0]->label(), QStringLiteral("Back to results"));
    QTest::mouseClick(page->buttons()[0], Qt::LeftButton);
    // Leaving is reported through onExit; the owner of the screen decides what happens next.
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(diagnostics.unavailableCount(), 1);
}

TEST_F(PastpaperReviewScreenTest, WithoutContentTheQuestionsCannotBeShownAndKeysDoNothing) {
    open({.result = twoModuleResult(false)});
    ASSERT_EQ(screen->page(), PastpaperReviewScreen::Page::cantShow);
    // There is a plan, but without items. That differs from having no plan at all and is what
    // leads to this page.
    ASSERT_TRUE(screen->plan());
    EXPECT_TRUE(screen->plan()->empty());
    auto *page = screen->findChild<RunnerMessageScreen *>(QStringLiteral("qreview.cantShow"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->message().title, QStringLiteral("These questions can’t be shown right now"));
    EXPECT_EQ(page->message().icon, &lucide::kCloudOff);
    // The page is ready but has nothing to show.
    EXPECT_EQ(host->types(), (std::vector<std::string>{kInit}));
    QTest::keyClick(screen.get(), Qt::Key_Right);
    // With no questions there is no valid index to move to, so both the key and the direct call
    // must leave index and messages alone.
    screen->move(+1);
    EXPECT_EQ(screen->index(), 0u);
    EXPECT_EQ(host->types(), (std::vector<std::string>{kInit}));
    QTest::mouseClick(page->buttons()[0], Qt::LeftButton);
    EXPECT_EQ(exits, 1);
}

TEST_F(PastpaperReviewScreenTest, RightClicksAreSwallowed) {
    open({.result = twoModuleResult()});
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(screen.get(), &press);
    // QWidget's own handler ignores a mouse press, so the event is still accepted only if the
    // screen took it.
    EXPECT_TRUE(press.isAccepted());
}

// --- with the signed-in user's runtime ---

class PastpaperReviewRuntimeTest : public PastpaperReviewScreenTest {
protected:
    // The store and the runtime are opened for the same user.
    static constexpr std::int64_t kUser = 42;

    void TearDown() override {
        // The images in flight end before the store closes under them.
        if (screen) {
            EXPECT_TRUE(qn::test::drainUntil([&] { return !screen->imagesPending(); }));
        }
        screen.reset();
        qn::test::drainEvents();
        // Closing is asynchronous and may wait on timers that run on the fake clock. Each round
        // drains the loop and moves the clock by 100 ms, so up to 100 rounds give it 10 seconds of
        // fake time. The wait after the loop leaves room for work on other threads.
        auto closing = quorlan::test::observe(runtime->close());
        for (int round = 0; round < 100 && !closing->isSettled(); ++round) {
            qn::test::drainEvents();
            time.advance(100ms);
        }
        EXPECT_TRUE(qn::test::drainUntil([&] { return closing->isSettled(); }));
    }

    void openAndSettle(ReviewRequest request) {
        if (screen) {
            // Images of the screen about to be replaced finish first, so that the next round finds
            // them in the store.
            EXPECT_TRUE(qn::test::drainUntil([&] { return !screen->imagesPending(); }));
        }
        open(std::move(request), runtime.get());
        EXPECT_TRUE(qn::test::drainUntil(
            [&] { return screen->page() != PastpaperReviewScreen::Page::loading; }));
    }
    bool settledPuts(std::size_t count) {
        // Waits for at least this many images; a test that needs an exact number has to check it
        // itself.
        return qn::test::drainUntil([&] { return host->all<MediaPutMessage>().size() >= count; });
    }

    // Declared before the runtime and so removed after it, as the store keeps its files in this
    // folder. The link and the power events come before the runtime for the same reason.
    quorlan::test::TempFolder folder;
    qn::MessengerLink link;
    PowerEvents powerEvents{link.app()};
    std::unique_ptr<ExamRuntime> runtime =
        std::make_unique<ExamRuntime>(ExamRuntime::Services{.api = api,
                                                            .native = sealing,
                                                            .clock = time,
                                                            .wallClock = time,
                                                            .timers = time,
                                                            .powerEvents = powerEvents},
                                      ExamStore::open(folder.path(), sealing, kUser), kUser);
};

TEST_F(PastpaperReviewRuntimeTest, ImagesAreKeptSealedAndNotDownloadedAgain) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        openAndSettle({.result = twoModuleResult()});
        ASSERT_TRUE(settledPuts(1));
        EXPECT_EQ(QByteArray::fromBase64(
                      QByteArray::fromStdString(host->all<MediaPutMessage>()[0]->b64())),
                  QByteArray("png-101"));
    }
    // Two screens, one download and one seal: the second round got its image from the store, and
    // the decoded bytes above show that it came back whole.
    EXPECT_EQ(fetched, (std::vector<std::string>{"/m/101.png"}));
    EXPECT_EQ(sealing.seals, 1);
    const auto row = qn::test::await(runtime->store().mediaRow("m/101.png"));
    EXPECT_TRUE(row.has_value());
}

TEST_F(PastpaperReviewRuntimeTest, MissingContentIsReadFromTheUsersStore) {
    const PastpaperResult full = twoModuleResult();
    // Only module 20 is saved, under the hash of its content. Module 10 is found neither in the
    // result nor in the store.
    qn::test::await(runtime->store().saveContent(hashOf(20), 20, *full.content.at(20).questions,
                                                 1'700'000'000'000));
    // Uses open and not openAndSettle, because the loading page is itself what is looked at first.
    open({.result = twoModuleResult(false), .paper = reviewPaper("READING_WRITING")},
         runtime.get());
    // The store answers on its own thread: the questions are still loading.
    EXPECT_EQ(screen->page(), PastpaperReviewScreen::Page::loading);
    quorlan::test::useAppLook();
    screen->resize(1280, 800);
    // Drawn at once: a turn of the loop could bring the store's answer.
    screen->show();
    ASSERT_EQ(screen->page(), PastpaperReviewScreen::Page::loading);
    EXPECT_TRUE(
        screen->grab().save(qn::test::testOutputPath(QStringLiteral("review_loading.png"))));

    EXPECT_TRUE(qn::test::drainUntil(
        [&] { return screen->page() != PastpaperReviewScreen::Page::loading; }));
    ASSERT_EQ(screen->page(), PastpaperReviewScreen::Page::questions);
    // The plan is made of what could be found: the two questions of module 20. The review
    // therefore opens at 201, the first of these.
    EXPECT_EQ(screen->plan()->items().size(), 2u);
    EXPECT_EQ(shownQuestion(), 201);
    // The total follows the plan, so it is 2, but the module keeps its own number: it is still
    // Module 2 although Module 1 is left out.
    EXPECT_EQ(footerText(), QStringLiteral("Question 1 of 2   Module 2 · Not answered"));
}

// --- pictures ---

void savePicture(QWidget &widget, const QString &name, QSize size) {
    quorlan::test::useAppLook();
    widget.resize(size);
    widget.show();
    // One pass of the event loop lets the new size and the first paint take effect before the
    // picture is taken.
    QCoreApplication::processEvents();
    const QPixmap picture = widget.grab();
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(qn::test::testOutputPath(name + QStringLiteral(".png"))));
}

TEST_F(PastpaperReviewScreenTest, PicturesOfEachPage) {
    open({.result = twoModuleResult(), .paper = reviewPaper("MATH"), .questionId = 102});
    savePicture(*screen, QStringLiteral("review_questions"), QSize(1280, 800));
    // Opened at 102, so one step on is 201, the question without an answer.
    screen->move(+1);
    savePicture(*screen, QStringLiteral("review_not_answered"), QSize(1280, 800));

    // A narrow window cuts the title, never the way back.
    PastpaperRow longTitle = reviewPaper("READING_WRITING");
    longTitle.title = "Spring practice collection, second sitting of the long international form";
    open({.result = twoModuleResult(), .paper = longTitle});
    savePicture(*screen, QStringLiteral("review_narrow"), QSize(720, 600));
    const auto *header = screen->questionsPage()->header();
    // The character 0x2026 is the ellipsis: the title did not fit in the 720 pixels and was
    // shortened, while the exit button below stays inside the header.
    EXPECT_TRUE(header->shownTitle().endsWith(QChar(0x2026)));
    EXPECT_TRUE(header->exitButton()->geometry().right() <= header->width());

    open({.result = twoModuleResult(false)});
    savePicture(*screen, QStringLiteral("review_cant_show"), QSize(1280, 800));

    islandMissing = true;
    open({.result = twoModuleResult()});
    // Without this step the picture would show the questions page, which stays up during the grace
    // time.
    time.advance(ContentIslandGuard::kCrashGrace);
    qn::test::drainEvents();
    savePicture(*screen, QStringLiteral("review_unavailable"), QSize(1280, 800));
}

} // namespace
} // namespace quorlan::sitting
