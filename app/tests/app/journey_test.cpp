// The program's own road through the application: the built
// data/libquorlan_app.so loaded by the toolkit's engine as the program loads
// it, on the built-in backend, with a data folder of its own. Each step acts
// on widgets found by their object names and names the page it must reach;
// a picture of every page is kept in the test's output folder, and the PDF
// the journey saves beside them. Other screens join by adding their steps to
// the table.
#include "test_output.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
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
    // The visible widget with this object name inside the visible `parent`.
    QWidget *findIn(const char *parent, const char *name) const {
        QWidget *outer = find(parent);
        if (outer == nullptr)
            return nullptr;
        for (QWidget *widget : outer->findChildren<QWidget *>(QString::fromLatin1(name))) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }
    // Whether a visible widget's object name starts with `prefix`.
    bool anyStartingWith(const char *prefix) const {
        for (QWidget *widget : engine_.view()->findChildren<QWidget *>()) {
            if (widget->isVisible() && widget->objectName().startsWith(QLatin1String(prefix)))
                return true;
        }
        return false;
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
    void press(const char *control) { click(find(control), control); }
    void pressIn(const char *parent, const char *control) {
        click(findIn(parent, control), control);
    }
    // Answers the program's own save dialog with `path`, as a student would.
    void saveAs(const QString &path) {
        QFileDialog *dialog = nullptr;
        const bool opened = QTest::qWaitFor(
            [&] {
                for (QWidget *top : QApplication::topLevelWidgets()) {
                    if (auto *each = qobject_cast<QFileDialog *>(top); each && each->isVisible())
                        dialog = each;
                }
                return dialog != nullptr;
            },
            kPageWaitMs);
        ASSERT_TRUE(opened) << "no save dialog";
        dialog->selectFile(path);
        // The dialog's own Save button: QFileDialog keeps accept() protected.
        QMetaObject::invokeMethod(dialog, "accept");
    }

private:
    static void click(QWidget *widget, const char *name) {
        ASSERT_NE(widget, nullptr) << name;
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    qn::Engine &engine_;
};

struct Step {
    const char *name; // also the picture's file name
    std::function<void(Journey &)> act;
    const char *reaches; // the object name of the page the step must show
    // What else must hold before the picture (the page's data arrived).
    std::function<bool(Journey &)> settled = {};
};

// Where the journey saves the error report of the finished practice test.
QString savedReportPath() {
    return qn::test::testOutputPath(QStringLiteral("saved-error-report.pdf"));
}

// The home's reply is on the page: its cards are shown.
bool homeLoaded(Journey &journey) {
    return journey.anyStartingWith("midterms.card.") || journey.anyStartingWith("library.card.");
}

// The one finished practice test that the filter and search leave.
bool onlyTheFinishedPaper(Journey &journey) {
    return journey.find("library.card.43") != nullptr &&
           journey.find("library.card.38") == nullptr && journey.find("library.card.52") == nullptr;
}

const std::vector<Step> &steps() {
    static const std::vector<Step> table = {
        {"sign-in", [](Journey &) {}, "signin"},
        {"sign-in-refused",
         [](Journey &j) {
             j.type("signin.login", kLogin);
             j.type("signin.password", kRefusedPassword);
             j.press("signin.submit");
         },
         "signin.problem"},
        {"home",
         [](Journey &j) {
             j.type("signin.password", kPassword);
             j.press("signin.submit");
         },
         "home.screen", homeLoaded},
        {"library", [](Journey &j) { j.press("shell.nav.pastPapers"); }, "library.page",
         [](Journey &j) { return j.find("library.card.52") != nullptr; }},
        // A practice test opens from its card. This process has no web view
        // plug-in, so its island is given up and the sitting says so; its
        // "Back to Home" leaves the sitting for the library again.
        {"practice", [](Journey &j) { j.pressIn("library.card.52", "library.card.action"); },
         "sitting.islandUnavailable"},
        {"practice-left", [](Journey &j) { j.press("sitting.islandUnavailable.primary"); },
         "library.page", [](Journey &j) { return j.find("sitting.pastpaper") == nullptr; }},
        {"library-filtered",
         [](Journey &j) {
             j.press("library.filter.status.completed");
             j.type("library.search", QStringLiteral("August"));
         },
         "library.card.43", onlyTheFinishedPaper},
        {"result", [](Journey &j) { j.pressIn("library.card.43", "library.card.action"); },
         "pastpaperResultScreen", [](Journey &j) { return j.find("resultScoreCard") != nullptr; }},
        {"result-report-saved",
         [](Journey &j) {
             QFile::remove(savedReportPath());
             j.press("resultErrorReport");
             j.saveAs(savedReportPath());
         },
         "pastpaperResultScreen",
         [](Journey &) {
             QFile saved(savedReportPath());
             return saved.open(QIODevice::ReadOnly) && saved.read(5) == "%PDF-";
         }},
        // The finished test's review opens from its result, and its way out
        // (the header's, or the button of the page it shows instead of the
        // questions) goes back to the result.
        {"review", [](Journey &j) { j.press("resultReviewQuestions"); }, "qreview",
         [](Journey &j) { return !j.anyStartingWith("qreview.loading"); }},
        {"review-left",
         [](Journey &j) {
             QWidget *leave = j.find("qreview.exit");
             if (leave == nullptr)
                 leave = j.find("qreview.cantShow.primary");
             if (leave == nullptr)
                 leave = j.find("qreview.unavailable.primary");
             ASSERT_NE(leave, nullptr);
             QTest::mouseClick(leave, Qt::LeftButton, {}, leave->rect().center());
         },
         "pastpaperResultScreen", [](Journey &j) { return j.find("qreview") == nullptr; }},
        {"settings",
         [](Journey &j) {
             j.press("resultBack");
             ASSERT_TRUE(j.waitFor("shell.nav.settings"));
             j.press("shell.nav.settings");
         },
         "settings.screen"},
        {"signed-out", [](Journey &j) { j.press("shell.nav.signOut"); }, "signin"},
    };
    return table;
}

TEST(Journey, TheProgramGoesFromSignInThroughHomeLibraryResultAndSettingsToSignOut) {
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
