#include <QProcess>
#include <QProcessEnvironment>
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
