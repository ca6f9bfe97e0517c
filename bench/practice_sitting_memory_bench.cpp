// How much memory the program holds while a student sits a practice test:
// the resident memory of the application's process (the browser's helper
// processes apart) once the practice test's first module runs. Each trial
// starts this benchmark again as a child that loads the built
// data/libquorlan_app.so through the toolkit's engine with the web view
// plug-in, as the program does, on the built-in backend and the offscreen
// platform, signs in, opens the practice test from its library card and
// starts it. The floor is measured
// in the same run: the same engine in a child with an empty root and no
// application. Printed: the sitting's and the floor's resident memory, their
// difference, both proportional shares, the sitting's private dirty memory
// and the goal (under 120 MiB).
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <optional>
#include <qn/toolkit/engine.h>
#include <qn/toolkit/plugin_registrar.h>
#include <qn_webview2_plugin.h>

namespace {

constexpr int kTrials = 3;
constexpr int kWaitMs = 60000;
constexpr double kGoalMiB = 120;
constexpr const char *kSittingSwitch = "--sitting-child";
constexpr const char *kFloorSwitch = "--floor-child";
constexpr const char *kReady = "measure now\n";

// The process's memory in MiB, from /proc: resident (RSS), its
// proportional share (PSS: pages shared with other processes, such as the
// browser library's code that its helper processes map too, count by their
// share) and what it alone has written (private dirty).
struct Reading {
    double residentMiB = 0;
    double proportionalMiB = 0;
    double privateDirtyMiB = 0;
    // What the child said it measured on.
    QString page;
};

Reading memoryOf(qint64 pid) {
    Reading reading;
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return reading;
    const auto mib = [](const QByteArray &line, std::size_t label) {
        return line.mid(static_cast<int>(label)).trimmed().split(' ').front().toDouble() / 1024.0;
    };
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        if (line.startsWith("Rss:"))
            reading.residentMiB = mib(line, 4);
        else if (line.startsWith("Pss:"))
            reading.proportionalMiB = mib(line, 4);
        else if (line.startsWith("Private_Dirty:"))
            reading.privateDirtyMiB = mib(line, 14);
    }
    return reading;
}

// Starts this program again with `role`, waits until it says it is ready,
// reads its resident memory and ends it.
std::optional<Reading> measureChild(const QString &role) {
    QTemporaryDir data;
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(), {role});
    QByteArray output;
    std::optional<Reading> resident;
    while (process.waitForReadyRead(kWaitMs)) {
        output += process.readAllStandardOutput();
        if (output.contains(kReady)) {
            resident = memoryOf(process.processId());
            for (const QByteArray &line : process.readAllStandardError().split('\n')) {
                if (line.startsWith("measured: "))
                    resident->page = QString::fromUtf8(line.mid(10));
            }
            break;
        }
    }
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
    return resident;
}

void PracticeSittingMemory(benchmark::State &state) {
    double sitting = 0;
    double floor = 0;
    double sittingShare = 0;
    double floorShare = 0;
    double sittingOwn = 0;
    for (auto _ : state) {
        const auto measured = measureChild(QString::fromLatin1(kSittingSwitch));
        const auto bare = measureChild(QString::fromLatin1(kFloorSwitch));
        if (!measured || !bare) {
            state.SkipWithError("a child never reached the point of measuring");
            return;
        }
        sitting = std::max(sitting, measured->residentMiB);
        floor = std::max(floor, bare->residentMiB);
        sittingShare = std::max(sittingShare, measured->proportionalMiB);
        floorShare = std::max(floorShare, bare->proportionalMiB);
        sittingOwn = std::max(sittingOwn, measured->privateDirtyMiB);
        state.SetLabel(measured->page.toStdString());
    }
    state.counters["sitting_rss_mib"] = sitting;
    state.counters["floor_rss_mib"] = floor;
    state.counters["over_floor_mib"] = sitting - floor;
    state.counters["sitting_pss_mib"] = sittingShare;
    state.counters["floor_pss_mib"] = floorShare;
    state.counters["sitting_private_dirty_mib"] = sittingOwn;
    state.counters["goal_mib"] = kGoalMiB;
}

BENCHMARK(PracticeSittingMemory)->Iterations(kTrials)->Unit(benchmark::kMillisecond);

// The visible widget with this object name, or null.
QWidget *visible(qn::Engine &engine, const char *name) {
    for (QWidget *widget : engine.view()->findChildren<QWidget *>(QString::fromLatin1(name))) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

bool waitAndClick(qn::Engine &engine, const char *name, const char *inside = nullptr) {
    QWidget *found = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            QWidget *outer = inside ? visible(engine, inside) : nullptr;
            if (inside && !outer)
                return false;
            found = nullptr;
            const auto all =
                (outer ? outer : engine.view())->findChildren<QWidget *>(QString::fromLatin1(name));
            for (QWidget *widget : all) {
                if (widget->isVisible())
                    found = widget;
            }
            return found != nullptr;
        },
        kWaitMs);
    if (shown)
        QTest::mouseClick(found, Qt::LeftButton, {}, found->rect().center());
    return shown;
}

bool type(qn::Engine &engine, const char *field, const char *text) {
    if (!QTest::qWaitFor([&] { return visible(engine, field) != nullptr; }, kWaitMs))
        return false;
    QWidget *widget = visible(engine, field);
    auto *editor = qobject_cast<QLineEdit *>(widget);
    if (!editor)
        editor = widget->findChild<QLineEdit *>();
    if (!editor)
        return false;
    editor->setFocus();
    QTest::keyClicks(editor, QString::fromLatin1(text));
    return true;
}

// The welcome page's Start button, found by its class: it has no key.
QWidget *startButton(qn::Engine &engine) {
    for (QWidget *widget : engine.view()->findChildren<QWidget *>()) {
        if (widget->isVisible() && widget->inherits("quorlan::sitting::WelcomeStartButton"))
            return widget;
    }
    return nullptr;
}

void ready() {
    // Work started by the last step settles before the reading.
    QTest::qWait(1500);
    std::fputs(kReady, stdout);
    std::fflush(stdout);
}

// The sitting: the application on the built-in backend, signed in, the
// practice test opened from its card and its first module started.
int runSittingChild(int argc, char **argv) {
    QApplication application(argc, argv);
    qn::Engine engine(QStringLiteral(QUORLAN_DATA_DIR), {});
    // The islands are web views of the plug-in, as in the program.
    QnWebview2PluginRegisterWithRegistrar(&engine.registrarFor(QStringLiteral("qn_webview2")));
    engine.view()->resize(1280, 800);
    engine.view()->show();
    if (!engine.run())
        return 1;
    const bool walked =
        type(engine, "signin.login", "kamila.testova@example.org") &&
        type(engine, "signin.password", "violet-harbor-27") &&
        waitAndClick(engine, "signin.submit") && waitAndClick(engine, "shell.nav.pastPapers") &&
        waitAndClick(engine, "library.card.action", "library.card.52") &&
        QTest::qWaitFor([&] { return visible(engine, "sitting.pastpaper") != nullptr; }, kWaitMs);
    if (!walked)
        return 2;
    // The first module starts when the island can show it; a computer that
    // cannot show the island is measured on the page that says so.
    const bool settled = QTest::qWaitFor(
        [&] {
            return startButton(engine) != nullptr ||
                   visible(engine, "sitting.islandUnavailable") != nullptr;
        },
        kWaitMs);
    if (!settled)
        return 3;
    if (QWidget *start = startButton(engine)) {
        QTest::mouseClick(start, Qt::LeftButton, {}, start->rect().center());
        // A computer that cannot be locked (a container without a display)
        // shows the pre-check page instead, with the island still open.
        const bool moved = QTest::qWaitFor(
            [&] {
                return visible(engine, "runner.page") != nullptr ||
                       visible(engine, "precheck.screen") != nullptr;
            },
            kWaitMs);
        if (!moved)
            return 4;
    }
    // Said on the error stream, so that a reading is known for what it is.
    const char *measured = visible(engine, "runner.page")       ? "measured: module running\n"
                           : visible(engine, "precheck.screen") ? "measured: lock refused\n"
                                                                : "measured: island unavailable\n";
    std::fputs(measured, stderr);
    ready();
    return QApplication::exec();
}

// The floor: the engine in a bare process, an empty root.
int runFloorChild(int argc, char **argv) {
    QApplication application(argc, argv);
    qn::Engine engine(QString(), {});
    engine.setRootWidget(new QWidget);
    engine.view()->resize(1280, 800);
    engine.view()->show();
    ready();
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], kSittingSwitch) == 0)
        return runSittingChild(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], kFloorSwitch) == 0)
        return runFloorChild(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Benchmarks run as root in containers, where the browser's sandbox
    // cannot start; the children inherit this.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The application finds the native library beside the program; this
    // process names it for its children.
    if (qEnvironmentVariableIsEmpty("QUORLAN_NATIVE_LIB"))
        qputenv("QUORLAN_NATIVE_LIB", QUORLAN_NATIVE_PATH);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
