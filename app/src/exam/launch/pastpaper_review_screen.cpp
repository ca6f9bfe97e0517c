/*
 * Shows an attempt's questions one at a time in a content island, with other pages for loading,
 * missing content and an unavailable island. A question is posted once load() has filled plan_ and
 * the island has said ready; whichever comes second leads to showCurrent(). Buttons and keys
 * change index_ through move(), and rebuild() picks the visible page from the guard, loadFailed_
 * and plan_. Coroutines and queued calls carry a token from lifeGuard_ and test it after a wait,
 * before they touch the screen. moduleStay_ tells an image feed whether its module load is still
 * the latest.
 */
#include "exam/launch/pastpaper_review_screen.h"

#include "core/api/v1_api.h"
#include "core/async/detached.h"
#include "core/clock/clock.h"
#include "core/models/paper_subject.h"
#include "exam/engine/media/memory_media_store.h"
#include "exam/engine/media/sealed_file_media_store.h"
#include "exam/engine/runtime/exam_runtime.h"
#include "exam/engine/store/exam_store.h"
#include "exam/launch/island_guard.h"
#include "exam/launch/pastpaper_review_media.h"
#include "exam/launch/pastpaper_review_page.h"
#include "exam/launch/sitting_message_screen.h"
#include "exam/runner/runner_status_screen.h"
#include "exam/runner/runner_style_no_selection.h"
#include "island/island_builders.h"
#include "island/unavailable_island_host.h"
#include "island_messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace quorlan::sitting {
namespace {

const QString kBackToResults = QStringLiteral("Back to results");

QString titleOf(const std::optional<PastpaperRow> &paper) {
    if (!paper)
        return QStringLiteral("Review questions");
    return QStringLiteral("Review · ") + QString::fromStdString(paper->displayTitle()) +
           QStringLiteral(" · ") + QString::fromStdString(paperSubjectLabel(paper->subject));
}

// Whole milliseconds since the clock's epoch, rounded down: 1234.9 ms gives 1234.
std::int64_t wallMsOf(const Clock &clock) {
    return std::chrono::floor<std::chrono::milliseconds>(clock.now().time_since_epoch()).count();
}

} // namespace

PastpaperReviewScreen::PastpaperReviewScreen(ReviewRequest request, ReviewServices services,
                                             QWidget *parent)
    : QWidget(parent)
    , request_(std::move(request))
    , services_(std::move(services)) {
    setObjectName(QStringLiteral("qreview"));
    setAccessibleName(QStringLiteral("review"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Window,
                    QColor::fromRgba(PastpaperReviewStyle::standard().background));
    setPalette(ground);

    if (runtimeOpen()) {
        // The lambda holds the clock itself and not this screen. Image feeds share media_ and may
        // run on after the screen has gone, so the clock must live as long as the last holder of
        // the store.
        const Clock &wallClock = services_.wallClock;
        media_ =
            std::make_shared<SealedFileMediaStore>(services_.runtime->store(), services_.native,
                                                   [&wallClock] { return wallMsOf(wallClock); });
    } else {
        // The sealed store is built on the runtime's exam store, so without an open runtime one
        // that needs neither is used.
        media_ = std::make_shared<MemoryMediaStore>();
    }

    guard_ = std::make_unique<ContentIslandGuard>(services_.diagnostics, services_.makeHost,
                                                  services_.timers);
    hostEvents_ = connect(&guard_->host(), &island::IslandHost::eventEmitted, this,
                          [this](const island::IslandEvent &event) { onHostEvent(event); });
    unavailableListener_ =
        connect(&guard_->unavailable(), &ValueNotifierBase::changed, this, [this] { rebuild(); });

    auto *content = new QWidget;
    stack_ = new QStackedLayout(content);
    stack_->setContentsMargins(0, 0, 0, 0);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(new NoSelection(content, this));

    // Both connections are already made, so an event or a change raised during start() is heard.
    guard_->start();
    if (guard_->host().state() == island::IslandHostState::ready) {
        // The page said ready before anyone listened: greet it as if it just
        // had, on a turn of its own like every event.
        auto alive = lifeGuard_.token();
        QMetaObject::invokeMethod(
            this,
            [this, alive] {
                if (alive)
                    onReady();
            },
            Qt::QueuedConnection);
    }
    // load() runs up to its first suspension inside this call and may even finish there, calling
    // rebuild(). The stack and the guard must therefore exist by now.
    startDetached(load(), [this, alive = lifeGuard_.token()](std::exception_ptr failure) {
        if (alive)
            log(QStringLiteral("review"), QString::fromStdString(describeFailure(failure)));
    });
    // While load() is still waiting this shows the loading page, unless the island is unavailable.
    rebuild();
}

PastpaperReviewScreen::~PastpaperReviewScreen() {
    // Cut first, so nothing the host or the guard emits during the teardown calls into a screen
    // that is being destroyed.
    disconnect(hostEvents_);
    disconnect(unavailableListener_);
    // The island's view goes before its host.
    delete questionsPage_;
    questionsPage_ = nullptr;
    startDetached(guard_->dispose(), [](std::exception_ptr) {});
}

// A missing runtime and a closed one count the same. The answer can change while the screen lives,
// so load() asks again instead of relying on the constructor's.
bool PastpaperReviewScreen::runtimeOpen() const {
    return services_.runtime != nullptr && !services_.runtime->isClosed();
}

void PastpaperReviewScreen::log(const QString &category, const QString &text) const {
    if (services_.log)
        services_.log(category, text);
}

void PastpaperReviewScreen::exit() {
    if (services_.onExit)
        services_.onExit();
}

QCoro::Task<> PastpaperReviewScreen::load() {
    auto alive = lifeGuard_.token();
    // Stays unset when no runtime is open. Otherwise it borrows the runtime's store, which must
    // live until the build has ended.
    ReviewPlan::ContentLoader loader;
    if (runtimeOpen()) {
        ExamStore &store = services_.runtime->store();
        loader = [&store](std::string hash) { return store.content(std::move(hash)); };
    }
    try {
        auto building = ReviewPlan::build(request_.result, std::move(loader));
        ReviewPlan plan = co_await std::move(building);
        // The screen may have gone during the wait. The token is a local of the coroutine, so it
        // can be read when the members can't.
        if (!alive)
            co_return;
        // The position is looked up before the plan is moved into plan_. Without a requested
        // question the review starts at the first one.
        index_ = request_.questionId ? plan.indexOf(*request_.questionId) : 0;
        plan_ = std::move(plan);
        rebuild();
        // If the island was ready first, onReady() found no plan and showed nothing, so the
        // question is posted here. If it isn't ready yet, onReady() will post it.
        if (ready_)
            showCurrent();
    } catch (...) {
        if (!alive)
            co_return;
        log(QStringLiteral("review"),
            QStringLiteral("loading the questions failed: ") +
                QString::fromStdString(describeFailure(std::current_exception())));
        // rebuild() tests this flag before plan_, so the page with the explanation shows even if
        // the throw came after plan_ was set.
        loadFailed_ = true;
        rebuild();
    }
}

void PastpaperReviewScreen::onHostEvent(const island::IslandEvent &event) {
    // Handled on a later turn, never inside the host's delivery.
    auto alive = lifeGuard_.token();
    // The event is copied into the lambda, since the reference may not outlast the delivery.
    // Queued calls to one receiver run in the order they were made, so messages keep theirs.
    QMetaObject::invokeMethod(
        this,
        [this, alive, event] {
            if (alive)
                handleEvent(event);
        },
        Qt::QueuedConnection);
}

void PastpaperReviewScreen::handleEvent(const island::IslandEvent &event) {
    using namespace island;
    if (event.kind() == IslandEvent::Kind::crashed) {
        // The host restarts the page, which says ready again.
        ready_ = false;
        // With ready_ false, showCurrent() posts nothing and a running image feed stops at its
        // next check. The cleared module forces a full load after the restart.
        shownModule_.reset();
        return;
    }
    if (event.kind() != IslandEvent::Kind::message)
        return;
    const IslandMessage &message = *event.message();
    if (message.type() == ReadyMessage::kType) {
        onReady();
    } else if (message.type() == KeyMessage::kType) {
        // The type was matched against kType first, which is what makes this cast valid. Keys
        // pressed inside the island arrive as messages and do the same as in keyPressEvent().
        const std::string &key = static_cast<const KeyMessage &>(message).key();
        if (key == "ArrowLeft")
            move(-1);
        else if (key == "ArrowRight")
            move(+1);
        else if (key == "Escape")
            exit();
    } else if (message.type() == ErrorMessage::kType) {
        const auto &error = static_cast<const ErrorMessage &>(message);
        log(QStringLiteral("island:") + QString::fromStdString(error.where()),
            QString::fromStdString(error.message()));
    }
}

// The paper's subject decides if it is there and not empty, then the first question's type, then
// false. A paper whose subject is empty is thus treated like no paper.
bool PastpaperReviewScreen::isMath() const {
    if (request_.paper && !request_.paper->subject.empty())
        return request_.paper->subject == "MATH";
    if (plan_ && !plan_->empty())
        return plan_->items().front().question.questionType == "MATH";
    return false;
}

void PastpaperReviewScreen::onReady() {
    // One page can be announced twice, by the constructor's check and by its own message, and must
    // get only one init message. A crash clears ready_, so a restarted page is greeted anew.
    if (ready_)
        return;
    ready_ = true;
    // A page that has just come up holds no module, whatever was posted earlier.
    shownModule_.reset();
    // Init goes out before the module and the question, which showCurrent() sends if the plan is
    // there.
    post(std::make_shared<const island::InitMessage>(
        "review", "pastpaper", isMath() ? "math" : "rw", "native", 1.0, 0.5, false, false, 0.0));
    showCurrent();
}

void PastpaperReviewScreen::showCurrent() {
    // This check lets load(), onReady() and move() call in whatever order they happen to run. The
    // empty case must also stop here, or size() - 1 below would wrap.
    if (!ready_ || !plan_ || plan_->empty())
        return;
    const ReviewItem &item = plan_->items()[std::min(index_, plan_->items().size() - 1)];
    const QuestionResult &result = item.result;
    const std::int64_t moduleId = result.moduleId;
    // A module without known questions gives an empty list: its load is still posted, and the
    // question goes out with index 0 and a count of 0.
    const std::vector<Question> *known = plan_->questionsOf(moduleId);
    const std::vector<Question> questions = known ? *known : std::vector<Question>{};

    // Steps within a module post only the question. An unset shownModule_ differs from every id,
    // so the first call after a start or a crash loads the module.
    if (shownModule_ != moduleId) {
        post(std::make_shared<const island::ModuleLoadMessage>(
            island::moduleLoadFromQuestions(moduleId, questions)));
        shownModule_ = moduleId;
        // Raised before the feed starts, as pushMedia() notes the value at its beginning. Going
        // from module 1 to 2 and back gives stays 1, 2 and 3, so the first feed stays out of date
        // although its module is shown again.
        ++moduleStay_;
        // Detached, so the question below doesn't wait for downloads.
        startDetached(
            pushMedia(questions), [this, alive = lifeGuard_.token()](std::exception_ptr f) {
                if (alive)
                    log(QStringLiteral("media"), QStringLiteral("review images failed: ") +
                                                     QString::fromStdString(describeFailure(f)));
            });
    }

    // The index is the place within the module, not within the whole plan: the module's third
    // question gets 2, and one that isn't found gets 0.
    const auto position =
        std::find_if(questions.begin(), questions.end(),
                     [&](const Question &question) { return question.id == result.id; });
    const std::int64_t index =
        position == questions.end() ? 0 : static_cast<std::int64_t>(position - questions.begin());
    post(std::make_shared<const island::QuestionShowMessage>(
        result.id, index, static_cast<std::int64_t>(questions.size()), result.studentAnswer,
        std::vector<std::string>{}, result.wasFlagged, island::IslandAnnotationSet({}, {}, {}),
        std::nullopt,
        island::IslandReviewInfo(result.correctAnswers, result.studentAnswer, result.isCorrect)));
}

// Takes the questions by value, because the coroutine goes on after the caller's list has gone.
QCoro::Task<> PastpaperReviewScreen::pushMedia(std::vector<Question> questions) {
    auto alive = lifeGuard_.token();
    const std::uint64_t stay = moduleStay_;
    // The refresh lambda holds the API and the attempt's id instead of this, so it doesn't depend
    // on the screen. The API must outlive the feed.
    V1Api &api = services_.api;
    const std::int64_t attemptId = request_.result.attemptId;
    const auto logLine = [this, alive](const QString &text) {
        if (alive)
            log(QStringLiteral("media"), text);
    };
    ReviewImageFeed feed{
        .store = media_,
        .fetch = services_.fetchMedia,
        .refresh = [&api, attemptId]() -> QCoro::Task<std::vector<MediaRef>> {
            auto asking = api.media(AttemptKind::pastpaper, attemptId);
            const MediaResponse response = co_await std::move(asking);
            co_return response.media;
        },
        .refs = request_.result.media,
        .log = logLine,
        // A page that has since been given another module, or restarted,
        // gets this module's images with its next load instead.
        .current = [this, alive, stay] { return alive && ready_ && moduleStay_ == stay; },
        .put =
            [this, alive](island::MediaPutMessage message) {
                if (alive)
                    post(std::make_shared<const island::MediaPutMessage>(std::move(message)));
            },
    };
    ++feedsRunning_;
    std::exception_ptr failure;
    try {
        auto feeding = feedReviewImages(std::move(feed), std::move(questions));
        co_await std::move(feeding);
    } catch (...) {
        // The failure is kept so that the count goes down on both paths, then thrown again for the
        // detached task's handler, which logs it.
        failure = std::current_exception();
    }
    if (alive)
        --feedsRunning_;
    if (failure)
        std::rethrow_exception(failure);
}

void PastpaperReviewScreen::post(std::shared_ptr<const island::IslandMessage> message) {
    island::IslandHost &host = guard_->host();
    // Callers needn't ask about the host: a disposed one, or one of the unavailable kind, is
    // simply sent nothing.
    if (host.state() == island::IslandHostState::disposed ||
        qobject_cast<island::UnavailableIslandHost *>(&host) != nullptr)
        return;
    host.post(std::move(message));
}

void PastpaperReviewScreen::move(int step) {
    if (!plan_ || plan_->empty())
        return;
    const auto last = static_cast<std::int64_t>(plan_->items().size()) - 1;
    // Computed in signed numbers, since 0 - 1 would wrap in the unsigned index_. With 5 items last
    // is 4, so a step back from 0 stays at 0 and a step on from 4 stays at 4.
    const auto next = std::clamp<std::int64_t>(static_cast<std::int64_t>(index_) + step, 0, last);
    if (next == static_cast<std::int64_t>(index_))
        return;
    index_ = static_cast<std::size_t>(next);
    // Both calls read index_, so it is set first: rebuild() updates the footer and showCurrent()
    // the island.
    rebuild();
    showCurrent();
}

void PastpaperReviewScreen::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Left:
        move(-1);
        break;
    case Qt::Key_Right:
        move(+1);
        break;
    case Qt::Key_Escape:
        exit();
        break;
    default:
        QWidget::keyPressEvent(event);
        // Returning before accept() leaves the decision to the base class, so a key the review
        // doesn't use can go on to the parent.
        return;
    }
    event->accept();
}

void PastpaperReviewScreen::mousePressEvent(QMouseEvent *event) {
    // Secondary taps do nothing here, and reach nothing beneath.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void PastpaperReviewScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Lets the arrow keys and Escape reach keyPressEvent() without a click first.
    setFocus(Qt::OtherFocusReason);
}

// Builds a page when it is first asked for, adds it to the stack and keeps it, so a later switch
// finds the same widget.
QWidget *PastpaperReviewScreen::pageWidget(Page page) {
    switch (page) {
    case Page::unavailable:
        if (!unavailablePage_) {
            unavailablePage_ = new RunnerMessageScreen(
                {.title = QStringLiteral("Questions can’t be shown on this computer"),
                 .body = QStringLiteral("Quorlan shows questions with Qt WebEngine, and it isn’t "
                                        "available here. Your score and results are still on "
                                        "the results page."),
                 .icon = &lucide::kTriangleAlert,
                 .primaryLabel = kBackToResults,
                 .onPrimary = [this] { exit(); },
                 .key = QStringLiteral("qreview.unavailable")});
            stack_->addWidget(unavailablePage_);
        }
        return unavailablePage_;
    case Page::cantShow:
        if (!cantShowPage_) {
            cantShowPage_ = new RunnerMessageScreen(
                {.title = QStringLiteral("These questions can’t be shown right now"),
                 .body = QStringLiteral("The questions of this sitting aren’t on this computer "
                                        "yet. Connect to the internet and open the review again."),
                 .icon = &lucide::kCloudOff,
                 .primaryLabel = kBackToResults,
                 .onPrimary = [this] { exit(); },
                 .key = QStringLiteral("qreview.cantShow")});
            stack_->addWidget(cantShowPage_);
        }
        return cantShowPage_;
    case Page::loading:
        if (!loadingPage_) {
            loadingPage_ = makeLoadingScreen(QStringLiteral("Loading questions…"),
                                             QStringLiteral("qreview.loading"));
            stack_->addWidget(loadingPage_);
        }
        return loadingPage_;
    case Page::questions:
        if (!questionsPage_) {
            // The island's view is made along with this page, so none is built while rebuild()
            // chooses another one.
            questionsPage_ = new PastpaperReviewPage(titleOf(request_.paper), guard_->host(),
                                                     {.exit = [this] { exit(); },
                                                      .back = [this] { move(-1); },
                                                      .next = [this] { move(+1); }});
            stack_->addWidget(questionsPage_);
        }
        return questionsPage_;
    }
    return nullptr;
}

void PastpaperReviewScreen::rebuild() {
    // The first match wins, with the unavailable island ahead of all else. If the questions page
    // remains, plan_ is set and not empty, which the code below relies on.
    Page next = Page::questions;
    if (guard_->unavailable().value())
        next = Page::unavailable;
    else if (loadFailed_ || (plan_ && plan_->empty()))
        next = Page::cantShow;
    else if (!plan_)
        next = Page::loading;

    QWidget *shown = pageWidget(next);
    if (next == Page::questions) {
        const ReviewItem &item = plan_->items()[std::min(index_, plan_->items().size() - 1)];
        // Done on each rebuild, so the footer follows move() although the page stays the same.
        // index_ counts from 0 and the footer from 1: index 3 shows as 4.
        questionsPage_->setPosition(
            {.number = index_ + 1,
             .count = plan_->items().size(),
             .moduleNumber = item.moduleNumber,
             .outcome = reviewOutcomeOf(item.result.studentAnswer, item.result.isCorrect)});
    }
    page_ = next;
    if (stack_->currentWidget() != shown) {
        // Read before the switch, because hiding the old page can take the focus from a widget in
        // it. With no focused widget the second test is false.
        const bool hadFocus = hasFocus() || isAncestorOf(QApplication::focusWidget());
        stack_->setCurrentWidget(shown);
        // The keyboard stays with the review when pages change.
        if (hadFocus)
            setFocus(Qt::OtherFocusReason);
    }
}

} // namespace quorlan::sitting
