// How fast the content island answers, through the real web view plug-in and
// the real content page, over the questions of every module the built-in
// backend serves:
//
// - QuestionShowRoundTrip: "question.show" posted by the application until
//   its "question.shown" arrives. Goal: 95th percentile under 8 ms (the
//   sitting promises 50 ms). Beside it, in the same run and interleaved,
//   two floors: "selection.get" answered by the same page (the channel and
//   the protocol, no drawing), and a bare runJavaScript round trip on a
//   blank page of the same browser.
// - IslandColdStart: a new island opened until the page says "ready".
//   Goal: median under 250 ms. Floor: a new blank page of the same browser
//   until it has loaded.
//
// Medians, 95th percentiles and the ratios to the floors are counters.
#include "core/api/fixtures/fixture_documents.h"
#include "core/clock/qt_timer_scheduler.h"
#include "core/clock/system_clock.h"
#include "core/models/exam_bundle.h"
#include "core/models/json_reader.h"
#include "island/island_builders.h"
#include "island/island_event.h"
#include "island/texture_island_host.h"
#include "island_messages.h"
#include "webview_plugin.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <qn/toolkit/engine.h>
#include <qn/toolkit/texture_registrar.h>
#include <qn_webview2_plugin.h>
#include <set>
#include <vector>

namespace quorlan::bench {
namespace {

using Clock = std::chrono::steady_clock;
using island::IslandEvent;
using island::IslandHostState;
using island::IslandKind;
using island::TextureIslandHost;

constexpr int kLimitMs = 30000;
constexpr int kWarmUp = 10;

double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The value below which the share q of the samples lies (nearest rank).
double percentile(std::vector<double> samples, double q) {
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(samples.size())));
    return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

// Runs the loop until `done` holds; false after the limit.
bool runUntil(const std::function<bool()> &done) {
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    const auto start = Clock::now();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || milliseconds(Clock::now() - start) > kLimitMs)
            loop.quit();
    });
    poll.start(0);
    loop.exec();
    return done();
}

// Awaits a task on the real loop.
bool settle(QCoro::Task<> task) {
    bool ended = false;
    auto watch = [](QCoro::Task<> task, bool &ended) -> QCoro::Task<> {
        co_await std::move(task);
        ended = true;
    };
    auto started = watch(std::move(task), ended);
    return runUntil([&] { return ended; });
}

struct FixtureModule {
    std::int64_t id = 0;
    std::vector<Question> questions;
};

// Every module with questions among the built-in backend's documents, each
// once.
std::vector<FixtureModule> fixtureModules() {
    std::vector<FixtureModule> modules;
    std::set<std::int64_t> seen;
    for (const FixtureDocument &document : fixtureDocuments()) {
        const Json json = loadFixture(document.name);
        const auto found = json.find("modules");
        if (found == json.end() || !found->is_array())
            continue;
        for (const Json &module : *found) {
            const auto questions = module.find("questions");
            if (questions == module.end() || !questions->is_array() || questions->empty())
                continue;
            const std::int64_t id = module.at("id").get<std::int64_t>();
            if (!seen.insert(id).second)
                continue;
            FixtureModule loaded{id, {}};
            for (const Json &question : *questions)
                loaded.questions.push_back(Question::fromJson(JsonReader::of(question)));
            modules.push_back(std::move(loaded));
        }
    }
    return modules;
}

// The application's side of one content island on the real plug-in.
class RealIsland {
public:
    RealIsland() {
        // The engine hosts no application here: an empty data folder.
        engine_.emplace(root_.path(), QStringList());
        webview::WebviewPlugin::registerWithRegistrar(
            engine_->registrarFor(QStringLiteral("qn_webview2")),
            QDir(QStringLiteral(QUORLAN_DATA_DIR)).filePath(QStringLiteral("island")));
        window_.resize(1280, 800);
        window_.show();
    }

    // A new host with its view in the window; nullptr when it fails.
    std::unique_ptr<TextureIslandHost> makeHost() {
        auto host =
            std::make_unique<TextureIslandHost>(IslandKind::content, engine_->appMessenger(),
                                                engine_->textureRegistrar(), timers_, wall_);
        QWidget *view = host->buildView(&window_);
        view->setGeometry(0, 0, 1280, 800);
        view->show();
        return host;
    }

private:
    QTemporaryDir root_;
    std::optional<qn::Engine> engine_;
    QtTimerScheduler timers_;
    SystemClock wall_;
    QWidget window_;
};

// A blank page of the same browser, outside the plug-in.
class BlankPage {
public:
    bool load() {
        bool loaded = false;
        QObject::connect(&page_, &QWebEnginePage::loadFinished, [&](bool) { loaded = true; });
        page_.setHtml(QStringLiteral("<!doctype html><title>blank</title>"));
        return runUntil([&] { return loaded; });
    }

    // One script round trip; none when it does not come back.
    std::optional<Clock::duration> roundTrip() {
        bool back = false;
        const auto start = Clock::now();
        Clock::time_point end;
        page_.runJavaScript(QStringLiteral("0"), [&](const QVariant &) {
            end = Clock::now();
            back = true;
        });
        if (!runUntil([&] { return back; }))
            return std::nullopt;
        return end - start;
    }

private:
    QWebEnginePage page_;
};

// Posts a message and times the page's first message of `type` after it.
class Exchange {
public:
    explicit Exchange(TextureIslandHost &host)
        : host_(host) {
        QObject::connect(&host_, &island::IslandHost::eventEmitted, &host_,
                         [this](const IslandEvent &event) {
                             if (!waitingFor_.empty() && event.isMessageOfType(waitingFor_)) {
                                 arrived_ = Clock::now();
                                 waitingFor_.clear();
                             }
                         });
    }

    template <typename M>
    std::optional<Clock::duration> roundTrip(M message, std::string_view answer) {
        waitingFor_ = std::string(answer);
        arrived_.reset();
        const auto start = Clock::now();
        host_.post(std::make_shared<const M>(std::move(message)));
        if (!runUntil([&] { return arrived_.has_value(); }))
            return std::nullopt;
        return *arrived_ - start;
    }

private:
    TextureIslandHost &host_;
    std::string waitingFor_;
    std::optional<Clock::time_point> arrived_;
};

void QuestionShowRoundTrip(benchmark::State &state) {
    const auto modules = fixtureModules();
    if (modules.empty()) {
        state.SkipWithError("the built-in backend has no module with questions");
        return;
    }
    RealIsland island;
    auto host = island.makeHost();
    if (!settle(host->open()) ||
        !runUntil([&] { return host->state() == IslandHostState::ready; })) {
        state.SkipWithError("the content page did not say ready");
        return;
    }
    BlankPage blank;
    if (!blank.load()) {
        state.SkipWithError("the blank page did not load");
        return;
    }
    Exchange exchange(*host);
    host->post(std::make_shared<const island::InitMessage>("exam", "pastpaper", "math", "native",
                                                           1.0, 0.5, false, false, 0.0));

    std::size_t moduleIndex = 0;
    std::size_t questionIndex = 0;
    std::int64_t request = 0;
    bool failed = false;
    const auto loadModule = [&]() {
        const auto &module = modules[moduleIndex];
        auto load = island::moduleLoadFromQuestions(module.id, module.questions);
        failed |= !exchange.roundTrip(std::move(load), island::ModuleLoadedMessage::kType);
    };
    // The next question of the fixture modules, in turn.
    const auto showNext = [&]() -> std::optional<Clock::duration> {
        const auto &module = modules[moduleIndex];
        const Question &question = module.questions[questionIndex];
        island::QuestionShowMessage show{question.id,
                                         static_cast<std::int64_t>(questionIndex),
                                         static_cast<std::int64_t>(module.questions.size()),
                                         std::nullopt,
                                         {},
                                         false,
                                         island::annotationSetFromAnnotations({}),
                                         std::nullopt,
                                         std::nullopt};
        auto took = exchange.roundTrip(std::move(show), island::QuestionShownMessage::kType);
        if (++questionIndex == module.questions.size()) {
            questionIndex = 0;
            moduleIndex = (moduleIndex + 1) % modules.size();
            loadModule();
        }
        return took;
    };
    loadModule();
    for (int round = 0; round < kWarmUp; ++round) {
        showNext();
        exchange.roundTrip(island::SelectionGetMessage{++request},
                           island::SelectionCurrentMessage::kType);
        blank.roundTrip();
    }

    std::vector<double> shows;
    std::vector<double> channels;
    std::vector<double> scripts;
    for (auto _ : state) {
        const auto show = showNext();
        const auto channel = exchange.roundTrip(island::SelectionGetMessage{++request},
                                                island::SelectionCurrentMessage::kType);
        const auto script = blank.roundTrip();
        if (!show || !channel || !script || failed) {
            failed = true;
            break;
        }
        shows.push_back(milliseconds(*show));
        channels.push_back(milliseconds(*channel));
        scripts.push_back(milliseconds(*script));
        state.SetIterationTime(std::chrono::duration<double>(*show).count());
    }
    settle(host->dispose());
    if (failed) {
        state.SkipWithError("the page did not answer");
        return;
    }
    const double showMedian = percentile(shows, 0.5);
    const double showP95 = percentile(shows, 0.95);
    const double channelMedian = percentile(channels, 0.5);
    const double scriptMedian = percentile(scripts, 0.5);
    state.counters["modules"] = static_cast<double>(modules.size());
    state.counters["show_med_ms"] = showMedian;
    state.counters["show_p95_ms"] = showP95;
    state.counters["goal_p95_ms"] = 8;
    state.counters["channel_med_ms"] = channelMedian;
    state.counters["channel_p95_ms"] = percentile(channels, 0.95);
    state.counters["script_med_ms"] = scriptMedian;
    state.counters["script_p95_ms"] = percentile(scripts, 0.95);
    state.counters["show_over_channel"] = showMedian / channelMedian;
    state.counters["show_over_script"] = showMedian / scriptMedian;
    state.counters["show_p95_over_script_p95"] = showP95 / percentile(scripts, 0.95);
}

void IslandColdStart(benchmark::State &state) {
    RealIsland island;
    std::vector<double> starts;
    std::vector<double> blanks;
    bool failed = false;
    const auto coldStart = [&]() -> std::optional<Clock::duration> {
        auto host = island.makeHost();
        std::optional<Clock::time_point> ready;
        QObject::connect(host.get(), &island::IslandHost::eventEmitted, host.get(),
                         [&](const IslandEvent &event) {
                             if (!ready && event.isMessageOfType(island::ReadyMessage::kType))
                                 ready = Clock::now();
                         });
        const auto start = Clock::now();
        auto opening = host->open();
        const bool came = runUntil([&] { return ready.has_value(); });
        settle(std::move(opening));
        settle(host->dispose());
        if (!came)
            return std::nullopt;
        return *ready - start;
    };
    const auto blankStart = [&]() -> std::optional<Clock::duration> {
        const auto start = Clock::now();
        BlankPage blank;
        if (!blank.load())
            return std::nullopt;
        return Clock::now() - start;
    };
    // The browser's own first start is not the island's.
    coldStart();
    blankStart();
    for (auto _ : state) {
        const auto took = coldStart();
        const auto floor = blankStart();
        if (!took || !floor) {
            failed = true;
            break;
        }
        starts.push_back(milliseconds(*took));
        blanks.push_back(milliseconds(*floor));
        state.SetIterationTime(std::chrono::duration<double>(*took).count());
    }
    if (failed) {
        state.SkipWithError("a page did not come up");
        return;
    }
    const double startMedian = percentile(starts, 0.5);
    const double blankMedian = percentile(blanks, 0.5);
    state.counters["start_med_ms"] = startMedian;
    state.counters["start_p95_ms"] = percentile(starts, 0.95);
    state.counters["goal_med_ms"] = 250;
    state.counters["blank_med_ms"] = blankMedian;
    state.counters["start_over_blank"] = startMedian / blankMedian;
}

BENCHMARK(QuestionShowRoundTrip)->Iterations(400)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(IslandColdStart)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorlan::bench

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Benchmarks run as root in containers, where the browser's sandbox
    // cannot start.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QnWebview2PluginRegisterWithRegistrar(nullptr);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
