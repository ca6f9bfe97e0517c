#include "sitting_rig.h"

#include <QProcess>
#include <QStringList>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace quorlan::test {
namespace {

namespace script = sitting_script;

// Steps a child is given; it is always killed before it runs out.
constexpr std::int64_t kSteps = 60;
// Runs by default; QUORLAN_CRASH_RUNS asks for more (a longer soak).
constexpr int kDefaultRuns = 24;
// Generous waits for a child under the sanitizers on a loaded machine; a
// healthy child answers far sooner.
constexpr int kChildWaitMs = 60'000;

std::optional<std::uint64_t> environmentNumber(const char *name) {
    const char *text = std::getenv(name);
    if (!text || !*text)
        return std::nullopt;
    return std::stoull(text);
}

// What the killed child had said: whether its module ran and how many steps
// it acknowledged.
struct ChildReport {
    bool ready = false;
    std::int64_t acknowledged = 0;
    std::string failure{};
};

// Starts the child over `folder` and kills it (SIGKILL) once it has
// acknowledged `killAfter` steps (0: as soon as the module runs).
ChildReport runAndKill(const std::filesystem::path &folder, std::int64_t killAfter) {
    ChildReport report;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromUtf8(QUORLAN_CRASH_CHILD),
                {QString::fromStdString(folder.string()), QString::number(kSteps)});
    if (!child.waitForStarted(kChildWaitMs)) {
        report.failure = "did not start";
        return report;
    }
    const auto killed = [&] { return report.ready && report.acknowledged >= killAfter; };
    while (!killed() && report.failure.empty()) {
        while (child.canReadLine() && !killed()) {
            const std::string line = child.readLine().trimmed().toStdString();
            if (line == "ready")
                report.ready = true;
            else if (line.starts_with("ack "))
                report.acknowledged = std::stoll(line.substr(4)) + 1;
            else
                report.failure = line;
        }
        if (killed() || !report.failure.empty())
            break;
        if (!child.waitForReadyRead(kChildWaitMs)) {
            report.failure =
                child.state() == QProcess::NotRunning ? "ended on its own" : "fell silent";
            break;
        }
    }
    child.kill();
    child.waitForFinished(kChildWaitMs);
    return report;
}

// The stored work of the first module: the student's steps as journalled,
// and the answer state.
struct StoredWork {
    std::int64_t attemptId = 0;
    std::vector<script::Step> journalled{};
    std::map<std::int64_t, AnswerCell> answers{};
};

StoredWork readStore(const std::filesystem::path &folder) {
    StoredWork work;
    FakeSealingBridge sealing;
    const auto store = ExamStore::open(folder, sealing, script::kUserId);
    if (const auto attempt = await(store->latestOpenPractice(script::kPaper))) {
        work.attemptId = attempt->id;
        for (const JournalEntry &entry :
             await(store->journalSince(attempt->id, script::kModule, 0))) {
            if (entry.qid)
                work.journalled.push_back({entry.op, *entry.qid, entry.value});
        }
        work.answers = await(store->answers(attempt->id, script::kModule));
    }
    await(store->close());
    return work;
}

// The application started again over the killed child's folder, on the
// real date (the child ran on it) and with no connection for the opening:
// what the engine shows comes from this computer alone.
void expectReopenedAs(const std::filesystem::path &folder, std::int64_t attemptId,
                      const std::map<std::int64_t, AnswerCell> &expected) {
    FakeTime time{
        std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now())};
    FixtureV1Api api{time, time};
    CountingV1Api counted{api};
    api.queueFailure(NetworkError(NetworkError::kNoConnection));
    SittingRig app{folder, counted, time};
    app.settle(app.engine->open());
    EXPECT_EQ(app.engine->attemptId(), attemptId);
    EXPECT_EQ(app.engine->currentModuleId(), script::kModule);
    for (const std::int64_t qid : {script::kChoice, script::kTyped, script::kFlagged}) {
        const auto cell = expected.find(qid);
        const AnswerCell want = cell == expected.end() ? AnswerCell{} : cell->second;
        EXPECT_EQ(app.engine->answerFor(qid), want.value) << "question " << qid;
        EXPECT_EQ(app.engine->isFlagged(qid), want.flagged) << "question " << qid;
    }
    app.close();
}

// A child sits a practice test and is killed at a random step: every step it
// acknowledged is in the journal and in the answer state (the two agree),
// and an engine opened again over the store shows all of it.
TEST(SittingCrashTest, EveryAcknowledgedStepOutlivesAKill) {
    const std::uint64_t seed =
        environmentNumber("QUORLAN_CRASH_SEED").value_or(std::random_device{}());
    const auto runs =
        static_cast<int>(environmentNumber("QUORLAN_CRASH_RUNS").value_or(kDefaultRuns));
    SCOPED_TRACE("QUORLAN_CRASH_SEED=" + std::to_string(seed));
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<std::int64_t> killPoint(0, kSteps - 1);

    for (int run = 0; run < runs; ++run) {
        const std::int64_t killAfter = killPoint(random);
        SCOPED_TRACE("run " + std::to_string(run) + ", killed after " + std::to_string(killAfter) +
                     " acknowledged steps");
        TempFolder folder;
        const ChildReport child = runAndKill(folder.path(), killAfter);
        ASSERT_EQ(child.failure, "");
        ASSERT_TRUE(child.ready);
        ASSERT_GE(child.acknowledged, killAfter);

        const StoredWork stored = readStore(folder.path());
        ASSERT_NE(stored.attemptId, 0);
        // The journal holds the script's steps in order: every acknowledged
        // one, and perhaps a few the child made before the kill landed.
        const auto journalled = static_cast<std::int64_t>(stored.journalled.size());
        ASSERT_GE(journalled, child.acknowledged);
        ASSERT_LE(journalled, kSteps);
        for (std::int64_t index = 0; index < journalled; ++index)
            ASSERT_EQ(stored.journalled[static_cast<std::size_t>(index)], script::step(index))
                << "journal step " << index;
        const auto expected = script::stateAfter(journalled);
        ASSERT_EQ(stored.answers, expected);

        expectReopenedAs(folder.path(), stored.attemptId, expected);
        if (HasFailure())
            return;
    }
}

} // namespace
} // namespace quorlan::test
