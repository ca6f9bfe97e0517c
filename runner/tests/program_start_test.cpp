#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Starts the real program on the offscreen platform, waits for its first
// painted frame, then asks it to close as a session logout would.
TEST(ProgramStart, ShowsItsWindowAndExitsCleanlyWhenClosed) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QN_TOOLKIT_TEST"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(QUORLAN_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(30000));

    QByteArray output;
    while (!output.contains("first frame\n") && program.waitForReadyRead(60000))
        output += program.readAllStandardOutput();
    ASSERT_TRUE(output.contains("first frame\n")) << output.toStdString();

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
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
