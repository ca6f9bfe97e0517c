#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The real program on the offscreen platform in the toolkit's test mode,
// with its runtime folder (instance lock and socket) and settings in a
// temporary home, so parallel tests never meet.
class ProgramStartTest : public ::testing::Test {
protected:
    std::unique_ptr<QProcess> start(const QStringList &arguments) {
        auto program = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QN_TOOLKIT_TEST"), QStringLiteral("1"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        // The island harness leaves its report here.
        environment.insert(QStringLiteral("TEMP"), home.path());
        program->setProcessEnvironment(environment);
        program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program->start(QStringLiteral(QUORLAN_PROGRAM), arguments);
        EXPECT_TRUE(program->waitForStarted(30000));
        return program;
    }

    // Reads the program's output until the line appears or the program ends.
    bool waitForLine(QProcess &program, QByteArray &output, const QByteArray &line) {
        while (!output.contains(line + '\n') && program.waitForReadyRead(60000))
            output += program.readAllStandardOutput();
        return output.contains(line + '\n');
    }

    static void closeAndExpectCleanExit(QProcess &program) {
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }

    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("run"))));
        QFile::setPermissions(home.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir home;
};

// Waits for the first painted frame, then asks the program to close as a
// session logout would.
TEST_F(ProgramStartTest, ShowsItsWindowAndExitsCleanlyWhenClosed) {
    auto program = start({});
    QByteArray output;
    ASSERT_TRUE(waitForLine(*program, output, "first frame")) << output.toStdString();
    closeAndExpectCleanExit(*program);
}

// A second start hands its link (or a bare activation) to the running
// program and exits 0; the running program's application hears both, after
// the link it was started with.
TEST_F(ProgramStartTest, ASecondStartHandsItsLinkToTheRunningProgram) {
    auto first = start({QStringLiteral("quorlan:first/1")});
    QByteArray output;
    ASSERT_TRUE(waitForLine(*first, output, "launch link: quorlan:first/1"))
        << output.toStdString();

    const struct {
        QStringList arguments;
        QByteArray heard;
    } starts[] = {
        {{QStringLiteral("--verbose"), QStringLiteral("Quorlan:second/2?code=\u00e9")},
         "launch link: Quorlan:second/2?code=\xC3\xA9"},
        {{}, "activation"},
    };
    for (const auto &[arguments, heard] : starts) {
        auto second = start(arguments);
        ASSERT_TRUE(second->waitForFinished(60000));
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->exitCode(), 0);
        EXPECT_FALSE(second->readAllStandardOutput().contains("first frame"));
        EXPECT_TRUE(waitForLine(*first, output, heard)) << output.toStdString();
    }

    // The island harness runs beside the program instead of handing over.
    auto harness = start({QStringLiteral("--s1-harness"), QStringLiteral("quorlan:harness/3")});
    QByteArray harnessOutput;
    EXPECT_TRUE(waitForLine(*harness, harnessOutput, "first frame"));
    // It is the harness, not the application, that came up: its report is
    // written once its run on the test mode's island is done.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QFile::exists(home.filePath(QStringLiteral("quorlan-s1.json"))); }, 60000));
    closeAndExpectCleanExit(*harness);

    closeAndExpectCleanExit(*first);
    EXPECT_FALSE(output.contains("harness/3"));
}

} // namespace

namespace {

// The installer runs the program once with a hook argument: the hook marks
// the copy as installed, registers the link handler and ends the process
// before any window exists.
TEST(ProgramStart, InstallHookMarksTheCopyAndExitsBeforeAnyWindow) {
    QTemporaryDir install, home;
    ASSERT_TRUE(install.isValid() && home.isValid());
    const QString copy = install.filePath(QStringLiteral("Quorlan"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUORLAN_PROGRAM), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QN_TOOLKIT_TEST"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.start(copy, {QStringLiteral("--install-hook"), QStringLiteral("0.3.2")});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(program.readAllStandardOutput().contains("first frame"));

    QFile marker(install.filePath(QStringLiteral("quorlan.installed")));
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    EXPECT_EQ(marker.readAll().trimmed(), "0.3.2");
    QFile entry(home.filePath(QStringLiteral("data/applications/quorlan-url-handler.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("x-scheme-handler/quorlan"));
}

} // namespace
