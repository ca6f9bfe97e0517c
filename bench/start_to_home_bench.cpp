// How long the program takes from its start to the first frame of home when
// a session is stored (the student opens Quorlan again), and how much
// memory it holds on home. Each trial starts the built Quorlan afresh on the
// built-in backend with a data folder of its own, on the offscreen
// platform, and reads the toolkit's test-mode "first frame" line. The floor
// is measured in the same run: the same engine starting in a process of
// this benchmark with an empty root and no application. Printed: the
// medians, the floor's, their ratio, and the resident memory of both.
#include "core/auth/auth_session.h"
#include "core/auth/file_token_store.h"
#include "core/clock/qt_timer_scheduler.h"
#include "native/ffi_native_bridge.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <optional>
#include <qcoro/qcorotask.h>
#include <qn/toolkit/engine.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTrials = 9;
constexpr int kStartLimitMs = 60000;
// Home is measured once its first refresh has had time to land.
constexpr int kSettleMs = 1500;
constexpr const char *kFloorSwitch = "--floor-child";

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The process's resident memory in MiB, from /proc.
double residentMiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return 0;
}

// A data folder with a signed-in student's token file, as the built-in
// backend's sign-in leaves it.
class StoredSession {
public:
    StoredSession() {
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        quorlan::QtTimerScheduler timers;
        auto bridge = quorlan::FfiNativeBridge::open(timers);
        quorlan::FileTokenStore tokens(
            std::filesystem::path(data_.path().toStdString()) / "Quorlan" / "auth.bin", *bridge);
        quorlan::AuthSession session("xQ7kWm2pVb9tLr4sNc8d.qa-grant-stub.mark",
                                     "xQ7kWm2pVb9tLr4sNc8d.qa-token-stub.marks",
                                     std::chrono::time_point_cast<std::chrono::microseconds>(
                                         std::chrono::system_clock::now()),
                                     77, "Kamila Testova");
        QDir().mkpath(data_.path() + QStringLiteral("/Quorlan"));
        QCoro::waitFor(tokens.save(session));
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QN_TOOLKIT_TEST"), QStringLiteral("1"));
        return env;
    }

private:
    QTemporaryDir data_;
    QTemporaryDir runtime_;
    QTemporaryDir config_;
};

struct Start {
    double ms = 0;
    double residentMiB = 0;
};

// Starts `program`, waits for its first frame, measures, and ends it.
std::optional<Start> startOnce(const QString &program, const QStringList &arguments,
                               const QProcessEnvironment &environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const Clock::time_point begin = Clock::now();
    process.start(program, arguments);
    QByteArray output;
    std::optional<Start> start;
    while (process.waitForReadyRead(kStartLimitMs)) {
        output += process.readAllStandardOutput();
        if (output.contains("first frame\n")) {
            start = Start{std::chrono::duration<double, std::milli>(Clock::now() - begin).count()};
            break;
        }
    }
    if (start) {
        process.waitForFinished(kSettleMs); // lets home settle; the process keeps running
        start->residentMiB = residentMiB(process.processId());
    }
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
    return start;
}

void StartToHome(benchmark::State &state) {
    const StoredSession stored;
    const QProcessEnvironment environment = stored.environment();
    const QString program = QStringLiteral(QUORLAN_PROGRAM);
    const QString self = QCoreApplication::applicationFilePath();
    // The first start fills the home cache, as the student's earlier run did.
    if (!startOnce(program, {}, environment)) {
        state.SkipWithError("the program never showed a frame");
        return;
    }
    std::vector<double> starts;
    std::vector<double> floors;
    double resident = 0;
    double floorResident = 0;
    for (auto _ : state) {
        const auto start = startOnce(program, {}, environment);
        const auto floor = startOnce(self, {QString::fromLatin1(kFloorSwitch)}, environment);
        if (!start || !floor) {
            state.SkipWithError("a start never showed a frame");
            return;
        }
        starts.push_back(start->ms);
        floors.push_back(floor->ms);
        resident = std::max(resident, start->residentMiB);
        floorResident = std::max(floorResident, floor->residentMiB);
        state.SetIterationTime(start->ms / 1000);
    }
    const double startMedian = median(starts);
    const double floorMedian = median(floors);
    state.counters["median_ms"] = startMedian;
    state.counters["floor_ms"] = floorMedian;
    state.counters["median_over_floor"] = floorMedian > 0 ? startMedian / floorMedian : 0;
    state.counters["home_rss_mib"] = resident;
    state.counters["floor_rss_mib"] = floorResident;
}

BENCHMARK(StartToHome)->Iterations(kTrials)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor: the engine in a bare process, an empty root, its first frame.
int runFloorChild(int argc, char **argv) {
    QApplication application(argc, argv);
    qn::Engine engine(QString(), {});
    QObject::connect(&engine, &qn::Engine::firstFrame, [] {
        std::fputs("first frame\n", stdout);
        std::fflush(stdout);
    });
    engine.setRootWidget(new QWidget);
    engine.view()->resize(1280, 800);
    engine.view()->show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], kFloorSwitch) == 0)
        return runFloorChild(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program finds the native library beside itself; this process names it.
    if (qEnvironmentVariableIsEmpty("QUORLAN_NATIVE_LIB"))
        qputenv("QUORLAN_NATIVE_LIB", QUORLAN_NATIVE_PATH);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
