// The program's own road through the application: the built
// data/libquorlan_app.so loaded by the toolkit's engine as the program loads
// it, on the built-in backend, with a data folder of its own. Each step acts
// on widgets found by their object names and names the page it must reach;
// a picture of every page is kept in the test's output folder. Other screens
// join by adding their steps to the table.
#include "test_output.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <qn/toolkit/engine.h>
#include <vector>

namespace {

constexpr const char *kLogin = "kamila.testova@example.org";
constexpr const char *kPassword = "violet-harbor-27";
// The one password the built-in backend refuses.
constexpr const char *kRefusedPassword = "mauve";
// The backend answers after 120 ms; under the sanitizers a page may take a
// few seconds to come up.
constexpr int kPageWaitMs = 30000;

class Journey {
public:
    explicit Journey(qn::Engine &engine)
        : engine_(engine) {}

    // The visible widget with this object name, or null.
    QWidget *find(const char *name) const {
        QWidget *view = engine_.view();
        for (QWidget *widget : view->findChildren<QWidget *>(QString::fromLatin1(name))) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }
    bool waitFor(const char *name) const {
        return QTest::qWaitFor([&] { return find(name) != nullptr; }, kPageWaitMs);
    }

    void type(const char *field, const QString &text) {
        QWidget *widget = find(field);
        ASSERT_NE(widget, nullptr) << field;
        auto *editor = qobject_cast<QLineEdit *>(widget);
        if (editor == nullptr)
            editor = widget->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr) << field;
        editor->setFocus();
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
    }
    void press(const char *control) {
        QWidget *widget = find(control);
        ASSERT_NE(widget, nullptr) << control;
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

private:
    qn::Engine &engine_;
};

struct Step {
    const char *name; // also the picture's file name
    std::function<void(Journey &)> act;
    const char *reaches; // the object name of the page the step must show
    // What else must hold before the picture (the page's data arrived).
    std::function<bool(Journey &)> settled = {};
};

// The home's reply is on the page.
bool homeLoaded(Journey &journey) {
    const auto *summary = qobject_cast<QLabel *>(journey.find("home.summary"));
    return summary != nullptr && !summary->text().startsWith(QStringLiteral("Loading"));
}

const std::vector<Step> &steps() {
    static const std::vector<Step> table = {
        {"sign-in", [](Journey &) {}, "signIn.placeholder"},
        {"sign-in-refused",
         [](Journey &j) {
             j.type("signIn.login", kLogin);
             j.type("signIn.password", kRefusedPassword);
             j.press("signIn.submit");
         },
         "signIn.problem"},
        {"home",
         [](Journey &j) {
             j.type("signIn.password", kPassword);
             j.press("signIn.submit");
         },
         "home.placeholder", homeLoaded},
        {"signed-out", [](Journey &j) { j.press("home.signOut"); }, "signIn.placeholder"},
    };
    return table;
}

TEST(Journey, TheProgramGoesFromSignInToHomeAndBack) {
    QTemporaryDir data;
    QTemporaryDir runtime;
    ASSERT_TRUE(data.isValid() && runtime.isValid());
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    // The program finds the library beside itself; a test names it.
    qputenv("QUORLAN_NATIVE_LIB", QUORLAN_NATIVE_PATH);

    {
        qn::Engine engine(QStringLiteral(QUORLAN_DATA_DIR), {});
        QWidget *view = engine.view();
        view->resize(1280, 800);
        view->show();
        ASSERT_TRUE(engine.run()) << engine.errorText().toStdString();
        Journey journey(engine);
        for (const Step &step : steps()) {
            SCOPED_TRACE(step.name);
            step.act(journey);
            ASSERT_TRUE(journey.waitFor(step.reaches)) << "never reached " << step.reaches;
            if (step.settled) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return step.settled(journey); }, kPageWaitMs));
            }
            // Let the page settle before its picture is taken.
            QTest::qWait(50);
            view->grab().save(qn::test::testOutputPath(QString::fromLatin1(step.name) + ".png"));
        }
        // The last step signed out: nothing is in flight when the engine goes.
        QTest::qWait(300);
    }
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("QUORLAN_NATIVE_LIB");
}

} // namespace
