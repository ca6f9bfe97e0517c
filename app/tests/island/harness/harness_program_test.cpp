// The island harness as a tester starts it: the real program with
// "--s1-harness", headless, on the real browser and the real island pages.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Opening the browser, two modules and 80 steps; far more than a run takes.
constexpr int kRunLimitMs = 90000;

class HarnessProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        for (const char *folder : {"run", "out", "config", "data"})
            ASSERT_TRUE(QDir().mkpath(home_.filePath(QLatin1String(folder))));
        QFile::setPermissions(home_.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The program with the island harness switch: not in the toolkit's test
    // mode, so the island is the real page in the real browser. Everything it
    // writes stays in the temporary home.
    std::unique_ptr<QProcess> startHarness() {
        auto program = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QN_TOOLKIT_TEST"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Test machines run as root in containers, where the browser's
        // sandbox cannot start.
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        environment.insert(QStringLiteral("TEMP"), outFolder());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                           home_.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           home_.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
        program->setProcessEnvironment(environment);
        program->setProcessChannelMode(QProcess::ForwardedChannels);
        program->start(QStringLiteral(QUORLAN_PROGRAM), {QStringLiteral("--s1-harness")});
        EXPECT_TRUE(program->waitForStarted(30000));
        return program;
    }

    QString outFolder() const { return home_.filePath(QStringLiteral("out")); }
    QString outFile(const char *name) const {
        return QDir(outFolder()).filePath(QLatin1String(name));
    }

    QTemporaryDir home_;
};

// The first timing run ends with the island's image and the report; the
// report is written by a rename, so once it is there it is whole.
TEST_F(HarnessProgramTest, TimesTheRealIslandAndWritesItsReportAndPicture) {
    auto program = startHarness();
    const QString reportPath = outFile("quorlan-s1.json");
    const bool written = QTest::qWaitFor(
        [&] { return QFile::exists(reportPath) || program->state() == QProcess::NotRunning; },
        kRunLimitMs);
    ASSERT_TRUE(written);
    ASSERT_TRUE(QFile::exists(reportPath)) << "the program ended before writing its report";

    // The harness closes as the window does when the session ends.
    program->terminate();
    ASSERT_TRUE(program->waitForFinished(60000));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);

    QFile reportFile(reportPath);
    ASSERT_TRUE(reportFile.open(QIODevice::ReadOnly));
    const Json report = Json::parse(reportFile.readAll().toStdString());
    SCOPED_TRACE(report.dump(2));

    // Every automatic check passes and nothing went wrong.
    EXPECT_EQ(report["pass"]["started"], true);
    EXPECT_EQ(report["pass"]["nextP95"], true);
    EXPECT_EQ(report["problems"], Json::array());
    EXPECT_EQ(report["crashes"], 0);
    EXPECT_EQ(report["droppedMessages"], 0);
    EXPECT_EQ(report["blocked"], Json::array());
    EXPECT_EQ(report["host"], "TextureIslandHost");
    EXPECT_EQ(report["hostState"], "ready");
    EXPECT_TRUE(report["webview2Version"].is_string());
    EXPECT_TRUE(report["islandBuild"].is_string());
    for (const char *subject : {"rw", "math"}) {
        SCOPED_TRACE(subject);
        const Json &timings = report["timings"]["subjects"][subject];
        EXPECT_TRUE(timings["moduleLoadMs"].is_number());
        EXPECT_EQ(timings["failedQuestions"], 0);
        EXPECT_TRUE(timings["firstRenderMs"].is_number());
        EXPECT_EQ(timings["next"]["n"], 40);
        EXPECT_EQ(timings["next"]["timeouts"], 0);
    }

    // The island's own picture: a page drawn with text, not a blank square.
    ASSERT_TRUE(report["preview"].is_object());
    EXPECT_EQ(report["preview"]["path"], outFile("quorlan-s1-island.png").toStdString());
    const QImage picture(outFile("quorlan-s1-island.png"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(report["preview"]["bytes"], QFileInfo(outFile("quorlan-s1-island.png")).size());
    EXPECT_GE(picture.width(), 200);
    EXPECT_GE(picture.height(), 200);
    QSet<QRgb> colours;
    qsizetype inked = 0;
    const QRgb background = picture.pixel(picture.width() - 1, picture.height() - 1);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            colours.insert(pixel);
            if (pixel != background)
                ++inked;
        }
    }
    // Anti-aliased text alone gives dozens of shades.
    EXPECT_GE(colours.size(), 32);
    EXPECT_GE(inked, picture.width() * picture.height() / 200);
}

} // namespace
