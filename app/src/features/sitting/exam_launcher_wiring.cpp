/*
 * Turns a request to sit or review an exam into a pushed route and waits for that route to close.
 * A sitting first gets a runtime, has the host adopt a new engine, registers a route builder and
 * pushes the route; the screen's exit handler pops it with an outcome, which travels back to the
 * waiting caller. A review shows stored data and yields no outcome. The engine passes through a
 * one-time holder into the screen, while the callbacks keep weak pointers. The services are held
 * by reference throughout, so they must outlive the launcher and its screens.
 */
#include "features/sitting/exam_launcher_wiring.h"

#include "core/async/detached.h"
#include "core/async/failure.h"
#include "core/auth/auth_controller.h"
#include "core/diagnostics/event_log.h"
#include "core/http/api_config.h"
#include "core/store/user_store.h"
#include "exam/engine/midterm/midterm_engine.h"
#include "exam/engine/pastpaper/pastpaper_engine.h"
#include "exam/engine/runtime/exam_runtime.h"
#include "exam/launch/exam_runtime_host.h"
#include "exam/launch/pastpaper_review_screen.h"
#include "features/home/home_controller.h"
#include "features/sitting/midterm_sitting_screen.h"
#include "features/sitting/pastpaper_sitting_screen.h"
#include "uikit/controls/toast_controller.h"

#include <QPointer>
#include <QVariant>
#include <charconv>
#include <memory>
#include <qn/toolkit/navigator.h>
#include <utility>

// Lets an outcome travel in the QVariant that goes from the navigator's pop to the waiting push.
// The macro specialises a Qt template, so it stands outside the namespace.
Q_DECLARE_METATYPE(quorlan::ExamOutcome)

namespace quorlan {

namespace {

// The type is tested first because value() would turn an empty or foreign variant into a default
// outcome that looks real. A route popped without a result thus gives none.
std::optional<ExamOutcome> outcomeOf(const QVariant &result) {
    if (result.metaType() != QMetaType::fromType<ExamOutcome>())
        return std::nullopt;
    return result.value<ExamOutcome>();
}

// The whole text has to be a number: "12" gives 12, while "12a" stops early, an empty text holds
// no digits and a value beyond 64 bits overflows, so these three give none.
std::optional<std::int64_t> questionIdOf(const std::optional<std::string> &text) {
    if (!text)
        return std::nullopt;
    std::int64_t value = 0;
    const char *end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc{} || stop != end)
        return std::nullopt;
    return value;
}

// Pops the sitting's route with its outcome; the attempt id is the engine's
// once it learned one.
template <class Engine>
std::function<void(bool)> popWithOutcome(QPointer<qn::Navigator> navigator,
                                         std::weak_ptr<Engine> sitting, AttemptKind kind) {
    // The handler ends up inside the screen that owns the engine, so it holds the engine weakly.
    // The attempt id is read at the exit, not when the screen is built, because it may become
    // known only during the sitting.
    return [navigator, sitting, kind](bool finished) {
        const auto engine = sitting.lock();
        // 0 stands for an engine that is gone as well as for one without an id yet; the outcome
        // then carries no attempt id.
        const std::int64_t attemptId = engine ? engine->attemptId() : 0;
        ExamOutcome outcome{.kind = kind,
                            .attemptId = attemptId != 0 ? std::optional(attemptId) : std::nullopt,
                            .finished = finished};
        if (navigator)
            navigator->pop(QVariant::fromValue(outcome));
    };
}

// A screen's log callback: category and text into the event log.
std::function<void(const QString &, const QString &)> logInto(AppServices &services) {
    // The log is looked up at each call, so a callback made while there was none starts writing
    // once one is set.
    return [&services](const QString &category, const QString &text) {
        if (services.log)
            services.log->add(category.toStdString(), text.toStdString());
    };
}

} // namespace

ExamLauncherWiring::ExamLauncherWiring(AppServices &services, Parts parts)
    : services_(services)
    , parts_(std::move(parts)) {}

AppServices::ExamLauncher ExamLauncherWiring::launcher(AppServices &services, Parts parts) {
    // Copies of the launcher share this one wiring. The call is a coroutine that goes on using the
    // wiring after it suspends, so at least one copy must live until its task has ended.
    auto wiring = std::make_shared<const ExamLauncherWiring>(services, std::move(parts));
    return [wiring](QWidget *context, ExamRequest request) {
        return wiring->call(context, std::move(request));
    };
}

void ExamLauncherWiring::log(const std::string &category, const std::string &text) const {
    if (services_.log)
        services_.log->add(category, text);
}

std::string ExamLauncherWiring::studentName(const AppServices &services) {
    // Loaded home data wins even when both names in it are empty, and the result is then empty
    // too. The session's name is used only while there is no home data.
    if (services.home && services.home->home()) {
        const Student &student = services.home->home()->student;
        std::string name;
        for (const std::string *part : {&student.firstName, &student.lastName}) {
            if (part->empty())
                continue;
            // The space goes in only between two parts: "Ann" with an empty last name gives "Ann",
            // with no blank at the end.
            if (!name.empty())
                name += ' ';
            name += *part;
        }
        return name;
    }
    if (services.auth && services.auth->session() && services.auth->session()->displayName())
        return *services.auth->session()->displayName();
    return {};
}

// Prefers the update address from the home data and otherwise builds one from the configured
// origin. An update address that does not parse gives none; there is no second try with the
// origin.
std::optional<QUrl> ExamLauncherWiring::installerLink(const AppServices &services) {
    QString text;
    if (services.home && services.home->home() && !services.home->home()->app.updateUrl.empty())
        text = QString::fromStdString(services.home->home()->app.updateUrl);
    else if (services.config) {
        // Works on a copy, and setPath replaces just the path, so scheme, host and port stay those
        // of the configuration.
        QUrl origin = services.config->origin();
        origin.setPath(QString::fromLatin1(kInstallerPath));
        text = origin.toString();
    }
    // Strict mode rejects a malformed address, where the default mode would try to repair it.
    const QUrl link(text, QUrl::StrictMode);
    if (text.isEmpty() || !link.isValid())
        return std::nullopt;
    return link;
}

// Returns the runtime, or null after telling the student why in a toast. A failed opening does not
// throw out of here, so callers test for null only. The host must be set, and so must the toasts
// for the two failing paths.
QCoro::Task<sitting::HostedRuntime *> ExamLauncherWiring::openRuntime() const {
    sitting::ExamRuntimeHost &host = *services_.runtimeHost;
    // A runtime that is already open is returned before a user id is needed.
    if (sitting::HostedRuntime *open = host.current())
        co_return open;
    // The user store names the user first and the session stands in for it, so a signed-in student
    // can start before the store is there.
    std::optional<std::int64_t> userId;
    if (services_.home && services_.home->userStore())
        userId = services_.home->userStore()->userId();
    else if (services_.auth && services_.auth->session())
        userId = services_.auth->session()->userId();
    if (!userId) {
        services_.toasts->show(QString::fromUtf8(kStillLoading), ToastTone::info);
        co_return nullptr;
    }
    std::exception_ptr failure;
    sitting::HostedRuntime *runtime = nullptr;
    try {
        auto opening = host.openForUser(*userId);
        runtime = co_await std::move(opening);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        log("exam", "runtime open failed: " + describeFailure(failure));
        services_.toasts->show(QString::fromUtf8(kOpenFailed), ToastTone::error);
        co_return nullptr;
    }
    co_return runtime;
}

// The request is taken by value, so the coroutine's frame owns it across the waits. At most one
// branch matches and moves its alternative out; a kind without a branch gives no outcome.
QCoro::Task<std::optional<ExamOutcome>> ExamLauncherWiring::call(QWidget *context,
                                                                 ExamRequest request) const {
    if (auto *review = std::get_if<ReviewExamRequest>(&request)) {
        auto reviewing = launchReview(std::move(*review));
        co_return co_await std::move(reviewing);
    }
    if (auto *practice = std::get_if<PastpaperExamRequest>(&request)) {
        auto launching = launchPractice(context, std::move(*practice));
        co_return co_await std::move(launching);
    }
    if (auto *midterm = std::get_if<MidtermExamRequest>(&request)) {
        auto launching = launchMidterm(context, std::move(*midterm));
        co_return co_await std::move(launching);
    }
    co_return std::nullopt;
}

QCoro::Task<ExamRuntime *> ExamLauncherWiring::examRuntimeFor(QWidget *context) const {
    // Opening the runtime takes time, and the page that asked may be gone when it is done. The
    // pointer then reads null and no exam is pushed over whatever the student has moved on to.
    const QPointer<QWidget> onScreen(context);
    auto opening = openRuntime();
    sitting::HostedRuntime *runtime = co_await std::move(opening);
    // A non-null result also tells the callers that the navigator was there after the wait, so
    // they use it without a test of their own.
    if (!runtime || !onScreen || !services_.navigator)
        co_return nullptr;
    co_return runtime->examRuntime();
}

QCoro::Task<std::optional<ExamOutcome>>
ExamLauncherWiring::launchMidterm(QWidget *context, MidtermExamRequest request) const {
    auto opening = examRuntimeFor(context);
    ExamRuntime *examRuntime = co_await std::move(opening);
    if (!examRuntime)
        co_return std::nullopt;

    // A local reference lets the callbacks below capture the services instead of this wiring, so
    // they do not depend on its lifetime.
    AppServices &services = services_;
    // The midterm flow opens the engine itself.
    std::shared_ptr<MidtermEngine> engine = services.runtimeHost->adopt(
        examRuntime->midterm(request.row.midtermId, studentName(services)));
    // Stays empty when there is no link, so the screen receives an empty function rather than one
    // that does nothing.
    std::function<void()> openInstaller;
    if (const std::optional<QUrl> link = installerLink(services)) {
        // The link is copied into the callback, because the optional ends with the if. A failed
        // opening is dropped without a log entry.
        openInstaller = [&services, address = *link] {
            if (services.openExternal)
                startDetached(services.openExternal(address), [](std::exception_ptr) {});
        };
    }

    const QPointer<qn::Navigator> navigator(services.navigator);
    // Has to be taken before the next line moves the engine away; after that, engine is null and
    // the weak pointer would be empty for good.
    const std::weak_ptr<MidtermEngine> sitting = engine;
    // The outer pointer makes the builder copyable with a single slot behind all copies, so
    // emptying it in one empties it for all.
    auto handOver = std::make_shared<std::shared_ptr<MidtermEngine>>(std::move(engine));
    const QString name = QLatin1String(kMidtermRoute) + QString::number(request.row.midtermId);
    const Parts parts = parts_;
    navigator->addRoute(name,
                        [handOver, navigator, sitting, parts, openInstaller,
                         &services](const QVariant &) -> QWidget * {
                            // Takes the engine and empties the slot in one step. Should the
                            // builder run again, it finds nothing and returns a plain widget, so
                            // two screens never get the same engine.
                            std::shared_ptr<MidtermEngine> owned = std::exchange(*handOver, {});
                            if (!owned)
                                return new QWidget;
                            // The native services, auth, update, scheduler and diagnostics are
                            // dereferenced here without a test, so they must be set before a
                            // midterm is launched.
                            return new MidtermSittingScreen(MidtermSittingInputs{
                                .engine = std::move(owned),
                                .native = *services.native,
                                .makeIslandHost = parts.islandHosts,
                                .onExit = popWithOutcome(navigator, sitting, AttemptKind::midterm),
                                .auth = *services.auth,
                                .updates = *services.update,
                                .openInstaller = openInstaller,
                                // The flow disposes the engine; the host only forgets it.
                                .onDisposed =
                                    [sitting, &services] {
                                        // Locking keeps the engine alive during the release; if it
                                        // is already gone there is nothing to look up by its
                                        // address.
                                        if (const auto engine = sitting.lock())
                                            services.runtimeHost->release(engine.get());
                                    },
                                .diagnostics = *parts.diagnostics,
                                .log = logInto(services),
                                .timers = *services.scheduler,
                                .makeLink = {},
                                .flag = parts.lockdown,
                            });
                        });
    // The wait lasts until the route is popped. Meanwhile this frame holds the engine only weakly,
    // and the slot is empty once the builder has run, so neither prolongs the engine's life.
    auto pushed = navigator->push(name);
    const QVariant result = co_await std::move(pushed);
    co_return outcomeOf(result);
}

QCoro::Task<std::optional<ExamOutcome>>
ExamLauncherWiring::launchPractice(QWidget *context, PastpaperExamRequest request) const {
    auto opening = examRuntimeFor(context);
    ExamRuntime *examRuntime = co_await std::move(opening);
    if (!examRuntime)
        co_return std::nullopt;

    AppServices &services = services_;
    // The host's adopt here is matched by the release in onDisposed, which must run once the
    // screen is done with the engine.
    std::shared_ptr<PastpaperEngine> engine = services.runtimeHost->adopt(
        examRuntime->pastpaper(request.paper.id, studentName(services)));
    // The sitting shows its loading page meanwhile.
    startDetached(engine->open(), [&services](std::exception_ptr failure) {
        // A failed opening is only logged here; the launch goes on and the route is pushed all the
        // same.
        if (services.log)
            services.log->add("exam", "practice open failed: " + describeFailure(failure));
    });

    const QPointer<qn::Navigator> navigator(services.navigator);
    const std::weak_ptr<PastpaperEngine> sitting = engine;
    // The route's builder stays registered after the push: it hands the
    // engine over once and keeps nothing.
    auto handOver = std::make_shared<std::shared_ptr<PastpaperEngine>>(std::move(engine));
    const QString name = QLatin1String(kPastpaperRoute) + QString::number(request.paper.id);
    const Parts parts = parts_;
    navigator->addRoute(
        name, [handOver, navigator, sitting, parts, &services](const QVariant &) -> QWidget * {
            std::shared_ptr<PastpaperEngine> owned = std::exchange(*handOver, {});
            if (!owned)
                return new QWidget;
            return new PastpaperSittingScreen(PastpaperSittingScreen::Inputs{
                .engine = std::move(owned),
                .native = services.native,
                .islandHosts = parts.islandHosts,
                .onExit = popWithOutcome(navigator, sitting, AttemptKind::pastpaper),
                .onDisposed =
                    [sitting, &services] {
                        // The locked pointer has to span both steps. If the host held the last
                        // other reference, release would destroy the engine, and dispose would
                        // then run on a dead object. Unlike the midterm path, this callback
                        // disposes the engine itself.
                        const auto engine = sitting.lock();
                        if (!engine)
                            return;
                        services.runtimeHost->release(engine.get());
                        engine->dispose();
                    },
                .diagnostics = parts.diagnostics,
                .timers = services.scheduler,
                .log = logInto(services),
                .batteryInterval = parts.batteryInterval,
                .lockdown = parts.lockdown,
            });
        });
    auto pushed = navigator->push(name);
    const QVariant result = co_await std::move(pushed);
    // The outcome is there only if the exit handler popped the route; a pop without a result gives
    // none.
    co_return outcomeOf(result);
}

QCoro::Task<std::optional<ExamOutcome>>
ExamLauncherWiring::launchReview(ReviewExamRequest request) const {
    // This path does not go through examRuntimeFor, so it has to test the navigator itself.
    if (!services_.navigator)
        co_return std::nullopt;
    AppServices &services = services_;
    const QPointer<qn::Navigator> navigator(services.navigator);
    // Uses a runtime only if one is open and does not open one for a review. The screen therefore
    // gets a null runtime when none is running.
    sitting::HostedRuntime *runtime =
        services.runtimeHost ? services.runtimeHost->current() : nullptr;
    // Read before the result is moved into the review request below; the route name still needs
    // it.
    const std::int64_t attemptId = request.result.attemptId;
    auto pending = std::make_shared<std::optional<sitting::ReviewRequest>>(sitting::ReviewRequest{
        .result = std::move(request.result),
        .paper = std::move(request.paper),
        .questionId = questionIdOf(request.question),
    });
    const QString name = QLatin1String(kReviewRoute) + QString::number(attemptId);
    const Parts parts = parts_;
    ExamRuntime *examRuntime = runtime ? runtime->examRuntime() : nullptr;
    navigator->addRoute(
        name, [pending, navigator, parts, examRuntime, &services](const QVariant &) -> QWidget * {
            if (!*pending)
                return new QWidget;
            sitting::ReviewRequest review = std::move(**pending);
            // Moving out of an optional leaves it engaged, so without the reset a second build
            // would pass the test above and show a request whose contents are gone.
            pending->reset();
            return new sitting::PastpaperReviewScreen(std::move(review),
                                                      sitting::ReviewServices{
                                                          .makeHost = parts.islandHosts,
                                                          .fetchMedia = services.fetchMedia,
                                                          .onExit =
                                                              [navigator] {
                                                                  if (navigator)
                                                                      navigator->pop();
                                                              },
                                                          .runtime = examRuntime,
                                                          .api = *services.api,
                                                          .native = *services.native,
                                                          .diagnostics = *parts.diagnostics,
                                                          .log = logInto(services),
                                                          .timers = *services.scheduler,
                                                          .wallClock = *services.clock,
                                                      });
        });
    auto pushed = navigator->push(name);
    // Waits only so that the caller goes on after the review has closed. The popped value is
    // ignored, since the exit handler passes none.
    co_await std::move(pushed);
    co_return std::nullopt;
}

} // namespace quorlan
