#pragma once

#include "core/async/life_guard.h"
#include "core/models/attempt_results.h"
#include "core/models/home_response.h"
#include "exam/engine/media/media_downloader.h"
#include "exam/launch/review_plan.h"
#include "island/island_event.h"
#include "island/island_host_factory.h"

#include <QMetaObject>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QStackedLayout;

namespace quorlan {
class Clock;
class ExamRuntime;
class MediaStore;
class NativeBridge;
class TimerScheduler;
class V1Api;
} // namespace quorlan

namespace quorlan::sitting {

class ContentIslandGuard;
class IslandDiagnostics;
class PastpaperReviewPage;

// What the review is asked to show: the finished result, the paper it
// belongs to when known, and the question to open first.
struct ReviewRequest {
    PastpaperResult result;
    std::optional<PastpaperRow> paper = std::nullopt;
    std::optional<std::int64_t> questionId = std::nullopt;
};

// What the review works with. The references must outlive the screen.
struct ReviewServices {
    island::IslandHostMaker makeHost;
    MediaDownloader::Fetch fetchMedia;
    // Leaves the review (pops its route).
    std::function<void()> onExit;
    // The signed-in user's open runtime, or none: with it the review reads
    // module content from the user's store and keeps images sealed there;
    // without it images stay in memory and go with the screen.
    ExamRuntime *runtime;
    V1Api &api;
    NativeBridge &native;
    IslandDiagnostics &diagnostics;
    // Diagnostic lines: category, text.
    std::function<void(const QString &category, const QString &text)> log;
    TimerScheduler &timers;
    const Clock &wallClock;
};

// Shows the questions of a finished practice test one at a time in the
// content island, in review mode: each with the student's answer, the
// correct answer and whether it was right. It needs no engine: it builds its
// own plan from the result, loads missing module content from the user's
// store, downloads the images it needs and drives its own island. The
// island is told a module's questions once per stay in that module, and
// everything again after each "ready", so a crash and restart shows the
// same question again. Arrow keys move, Escape leaves; so do the same keys
// pressed inside the page. UI thread only.
class PastpaperReviewScreen : public QWidget {
    Q_OBJECT

public:
    enum class Page { loading, questions, unavailable, cantShow };

    PastpaperReviewScreen(ReviewRequest request, ReviewServices services,
                          QWidget *parent = nullptr);
    ~PastpaperReviewScreen() override;

    Page page() const { return page_; }
    const std::optional<ReviewPlan> &plan() const { return plan_; }
    std::size_t index() const { return index_; }
    bool islandReady() const { return ready_; }
    std::optional<std::int64_t> shownModule() const { return shownModule_; }
    // Images of a module are still being downloaded or handed to the page.
    bool imagesPending() const { return feedsRunning_ > 0; }
    ContentIslandGuard &islandGuard() const { return *guard_; }
    // The question page; null until a plan with items is held.
    PastpaperReviewPage *questionsPage() const { return questionsPage_; }

    // Moves by `step` items, held to the first and last; nothing without
    // items.
    void move(int step);
    // The page's subject: the paper's when known, else the first question's.
    bool isMath() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> load();
    void onHostEvent(const island::IslandEvent &event);
    void handleEvent(const island::IslandEvent &event);
    void onReady();
    void showCurrent();
    QCoro::Task<> pushMedia(std::vector<Question> questions);
    void post(std::shared_ptr<const island::IslandMessage> message);
    void log(const QString &category, const QString &text) const;
    void exit();
    bool runtimeOpen() const;

    // Brings the shown page and the question page's texts up to date.
    void rebuild();
    QWidget *pageWidget(Page page);

    ReviewRequest request_;
    ReviewServices services_;
    // Shared with the image feeds, which may outlive the screen.
    std::shared_ptr<MediaStore> media_;
    std::unique_ptr<ContentIslandGuard> guard_;
    QMetaObject::Connection hostEvents_;
    QMetaObject::Connection unavailableListener_;

    std::optional<ReviewPlan> plan_;
    bool loadFailed_ = false;
    std::size_t index_ = 0;
    bool ready_ = false;
    std::optional<std::int64_t> shownModule_;
    // Counts module loads, so that a feed of images for an earlier one stops.
    std::uint64_t moduleStay_ = 0;
    int feedsRunning_ = 0;

    Page page_ = Page::loading;
    QStackedLayout *stack_ = nullptr;
    QWidget *loadingPage_ = nullptr;
    QWidget *unavailablePage_ = nullptr;
    QWidget *cantShowPage_ = nullptr;
    PastpaperReviewPage *questionsPage_ = nullptr;
    LifeGuard lifeGuard_;
};

} // namespace quorlan::sitting
