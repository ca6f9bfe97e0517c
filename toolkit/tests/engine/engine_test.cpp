/*
 * Drives an Engine through its life on a real event loop: a failed start, a change of root widget,
 * the fate of the view and the life of plug-ins. Only the first test calls run(); the others use
 * an engine that was never started. Frames and messages arrive through the loop, so the tests pump
 * it until a signal or a flag shows up.
 */
#include "event_loop.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qn/toolkit/binary_messenger.h>
#include <qn/toolkit/engine.h>
#include <qn/toolkit/plugin_registrar.h>
#include <vector>

namespace {

TEST(Engine, ReportsAMissingApplicationLibrary) {
    QTemporaryDir empty;
    qn::Engine engine(empty.path(), {QStringLiteral("--qn-renderer=classic")});
    EXPECT_FALSE(engine.run());
    EXPECT_TRUE(engine.errorText().contains(QStringLiteral("libquorlan_app.so")))
        << engine.errorText().toStdString();
    EXPECT_EQ(engine.arguments(), QStringList{QStringLiteral("--qn-renderer=classic")});
}

TEST(Engine, RootWidgetFillsTheViewAndPaintsAFirstFrameOnce) {
    qn::Engine engine(QString(), {});
    QSignalSpy firstFrame(&engine, &qn::Engine::firstFrame);
    auto *root = new QWidget;
    engine.setRootWidget(root);
    EXPECT_EQ(root->parentWidget(), engine.view());

    engine.view()->resize(640, 480);
    engine.view()->show();
    ASSERT_TRUE(qn::test::drainUntil([&] { return firstFrame.count() > 0; }));
    EXPECT_EQ(root->size(), QSize(640, 480));

    // QPointer turns null once its widget is deleted, which is how the test sees that a new root
    // destroys the old one.
    QPointer<QWidget> replaced = root;
    engine.setRootWidget(new QWidget);
    engine.view()->repaint();
    qn::test::drainEvents();
    EXPECT_TRUE(replaced.isNull());
    // Still one after the new root was painted: the signal belongs to the engine, not to each
    // root.
    EXPECT_EQ(firstFrame.count(), 1);
}

TEST(Engine, ViewDeletedByTheWindowIsNotDeletedTwice) {
    auto engine = std::make_unique<qn::Engine>(QString(), QStringList{});
    engine->setRootWidget(new QWidget);
    {
        // The window deletes the view as its child at the end of this scope, while the engine
        // still lives. The engine must notice, or its own destruction would delete the view a
        // second time.
        QWidget window;
        engine->view()->setParent(&window);
    }
    EXPECT_EQ(engine->view(), nullptr);
    engine.reset();
}

TEST(Engine, PluginsShareTheHostEndAndDieInReverseOrder) {
    std::vector<int> destroyed;
    struct Recorder : qn::Plugin {
        Recorder(std::vector<int> &log, int id)
            : log(log)
            , id(id) {}
        ~Recorder() override { log.push_back(id); }
        std::vector<int> &log;
        int id;
    };
    {
        // The inner scope ends the engine before the log is checked. The log lies outside it
        // because the recorders write to it from their destructors.
        qn::Engine engine(QString(), {});
        qn::PluginRegistrar &registrar = engine.registrarFor(QStringLiteral("one"));
        EXPECT_EQ(&engine.registrarFor(QStringLiteral("one")), &registrar);
        EXPECT_EQ(&registrar.messenger(), &engine.hostMessenger());
        EXPECT_EQ(registrar.view(), engine.view());
        registrar.addPlugin(std::make_unique<Recorder>(destroyed, 1));
        registrar.addPlugin(std::make_unique<Recorder>(destroyed, 2));

        // A message from a plug-in reaches the application's end.
        qn::ByteBuffer received;
        engine.appMessenger().setMessageHandler(
            "probe",
            [&](qn::ByteBuffer message, qn::BinaryReply) { received = std::move(message); });
        registrar.messenger().send("probe", {7, 8});
        ASSERT_TRUE(qn::test::drainUntil([&] { return !received.empty(); }));
        EXPECT_EQ(received, (qn::ByteBuffer{7, 8}));
    }
    EXPECT_EQ(destroyed, (std::vector<int>{2, 1}));
}

} // namespace
