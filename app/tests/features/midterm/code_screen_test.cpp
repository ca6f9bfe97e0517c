/*
 * Checks how the access code page filters typing, submits a code and reacts to the answer. The
 * fixture gives the page a submit callback that records the code and then waits on result, a
 * completion the test settles by hand through finish, so a request can be held open while the busy
 * state is examined. A request must therefore be started before finish is called: it settles the
 * current completion and puts a fresh one in place for the next submit. The recorded codes and
 * counters belong to the fixture and outlast the page.
 */
#include "app_look.h"
#include "core/async/completion.h"
#include "core/http/api_exception.h"
#include "event_loop.h"
#include "features/midterm/access_code_field.h"
#include "features/midterm/midterm_button.h"
#include "features/midterm/midterm_code_screen.h"
#include "features/midterm/midterm_link_button.h"
#include "features/midterm/midterm_text.h"
#include "test_output.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace quorlan {
namespace {

const QString kWrongCode =
    QStringLiteral("That code isn't right. Ask your teacher for the current code.");
const QString kConnection =
    QStringLiteral("That didn't go through. Check your internet connection and try again.");

// Each row gives the new text, the text before the edit and the text to keep. The previous text
// matters once six digits are there: going from 123456 to 9123456 must give 123456 again, whereas
// cutting the new text at six would give 912345. With nothing before, 12345678 is simply cut to
// 123456.
TEST(AccessCodeFilter, KeepsSixDigitsAtMost) {
    struct Row {
        const char *entered;
        const char *before;
        const char *expected;
    };
    const Row rows[] = {
        {"12a", "12", "12"},
        {"123", "12", "123"},
        {"1234567", "123456", "123456"}, // a seventh digit typed changes nothing
        {"12345678", "", "123456"},      // a long paste is cut at six
        {" 12-34 56\n", "", "123456"},   // a pasted code keeps its digits
        {"9123456", "123456", "123456"}, // also typed at the front
        {"abc", "", ""},
        {"", "123", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.entered);
        EXPECT_EQ(filterAccessCode(QString::fromUtf8(row.entered), QString::fromUtf8(row.before)),
                  QString::fromUtf8(row.expected));
    }
}

class CodeScreenTest : public ::testing::Test {
protected:
    CodeScreenTest() {
        test::useAppLook();
        screen = std::make_unique<MidtermCodeScreen>(
            [this](QString code) -> QCoro::Task<> {
                // QCoro tasks start at once, so the code is in codes before the submitting call
                // returns. The shared pointer is copied into a local because finish replaces
                // result, and because after the wait the coroutine may touch just its own frame:
                // the page may be gone by then, and this lambda with it.
                codes.push_back(code);
                auto pending = result;
                co_await *pending;
                pending->outcome().get();
            },
            [this] { ++backs; });
        screen->resize(900, 720);
        screen->show();
        // Qt gives keyboard focus only inside the active window, and the focus checks rely on
        // that. Draining the events lets the show and the focus change take effect before a test
        // body starts.
        QApplication::setActiveWindow(screen.get());
        qn::test::drainEvents();
    }
    ~CodeScreenTest() override {
        // The page goes first, then the queued events run while the fixture's other members are
        // still alive.
        screen.reset();
        qn::test::drainEvents();
    }

    QLineEdit *editor() const { return screen->field()->editor(); }
    MidtermButton *submitButton() const {
        return screen->findChild<MidtermButton *>(QStringLiteral("code.submit"));
    }
    MidtermLinkButton *backButton() const {
        return screen->findChild<MidtermLinkButton *>(QStringLiteral("code.back"));
    }
    MidtermText *errorText() const {
        return screen->findChild<MidtermText *>(QStringLiteral("code.error"));
    }
    // Settles the request in flight, with failure if one is given and with success otherwise. The
    // exchange comes before settling, so that a submit set off by the answer would wait on the new
    // completion and not on the settled one.
    void finish(std::exception_ptr failure = nullptr) {
        auto pending = std::exchange(result, std::make_shared<Completion<void>>());
        if (failure) {
            pending->fail(failure);
        } else {
            Outcome<void> done;
            done.setValue();
            pending->settle(std::move(done));
        }
        qn::test::drainEvents();
    }
    // Whether the field's box shows the placeholder's grey.
    bool showsPlaceholder() const {
        const QImage picture = screen->field()->grab().toImage();
        // One exactly matching opaque pixel is enough. Pixels blended at the edges of the dots
        // don't match, so the search relies on some pixel being painted in the pure colour.
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (picture.pixel(x, y) == 0xFF94A3B8u)
                    return true;
            }
        }
        return false;
    }
    void save(const char *name) {
        qn::test::drainEvents();
        screen->grab().save(qn::test::testOutputPath(QString::fromLatin1(name)));
    }

    std::shared_ptr<Completion<void>> result = std::make_shared<Completion<void>>();
    std::vector<QString> codes;
    int backs = 0;
    std::unique_ptr<MidtermCodeScreen> screen;
};

TEST_F(CodeScreenTest, TheFieldHasTheFocusAndTakesDigitsOnlySixAtMost) {
    EXPECT_TRUE(editor()->hasFocus());
    EXPECT_EQ(editor()->accessibleName(), QStringLiteral("Access code"));
    EXPECT_EQ(editor()->inputMethodHints() & Qt::ImhDigitsOnly, Qt::ImhDigitsOnly);
    EXPECT_FALSE(submitButton()->isTappable());
    save("code-empty.png");
    // The grey dots show while the empty field has the focus.
    EXPECT_TRUE(showsPlaceholder());

    QTest::keyClicks(editor(), QStringLiteral("12ab345"));
    EXPECT_EQ(editor()->text(), QStringLiteral("12345"));
    // Five digits: the button stays off and Enter does nothing.
    EXPECT_FALSE(submitButton()->isTappable());
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_TRUE(codes.empty());

    QTest::keyClicks(editor(), QStringLiteral("67"));
    EXPECT_EQ(editor()->text(), QStringLiteral("123456"));
    EXPECT_TRUE(submitButton()->isTappable());
    save("code-typed.png");
    EXPECT_FALSE(showsPlaceholder());
}

TEST(CodeScreenInAWindow, ThePageShownInAnOpenWindowTakesTheKeyboard) {
    test::useAppLook();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit();
    layout->addWidget(before);
    window.resize(900, 800);
    window.show();
    QApplication::setActiveWindow(&window);
    // Another field has the focus first, as the page must get the keyboard in a window where the
    // focus was already elsewhere.
    before->setFocus();
    qn::test::drainEvents();
    // The flow swaps the page in while its window is open.
    auto *page = new MidtermCodeScreen([](QString) -> QCoro::Task<> { co_return; }, [] {});
    before->hide();
    layout->addWidget(page);
    page->show();
    qn::test::drainEvents();
    EXPECT_TRUE(page->field()->editor()->hasFocus());
}

TEST_F(CodeScreenTest, AClickAnywhereOnTheBoxFocusesTheField) {
    // Takes the focus off the editor, since it starts there and the click must be what brings it
    // back.
    backButton()->setFocus();
    ASSERT_FALSE(editor()->hasFocus());
    // The box's rim, outside the field itself.
    QTest::mouseClick(screen->field(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(editor()->hasFocus());
}

TEST_F(CodeScreenTest, APastedCodeKeepsItsDigits) {
    // Seven digits in all: the separators and words fall out, and the 5 at the end is cut as the
    // seventh.
    QApplication::clipboard()->setText(QStringLiteral("48 19-27 and more 5"));
    editor()->paste();
    EXPECT_EQ(editor()->text(), QStringLiteral("481927"));
    EXPECT_TRUE(submitButton()->isTappable());
}

TEST_F(CodeScreenTest, AWrongCodeKeepsTheDigitsRefocusesAndClearsAtTheNextChange) {
    QTest::keyClicks(editor(), QStringLiteral("424242"));
    // Qt has separate keys for the keypad's Enter and the main Return; this one shows that the
    // keypad submits too.
    QTest::keyClick(editor(), Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(codes, std::vector<QString>{QStringLiteral("424242")});
    EXPECT_TRUE(screen->isBusy());
    EXPECT_EQ(submitButton()->text(), QStringLiteral("Starting…"));
    EXPECT_FALSE(submitButton()->isTappable());
    EXPECT_FALSE(backButton()->isTappable());
    // A second Enter starts no second request.
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(codes.size(), 1u);
    save("code-busy.png");

    submitButton()->setFocus();
    ApiErrorBody body;
    body.code = "code_incorrect";
    finish(std::make_exception_ptr(ApiError(403, body)));
    EXPECT_FALSE(screen->isBusy());
    EXPECT_EQ(errorText()->text(), kWrongCode);
    EXPECT_TRUE(errorText()->isVisible());
    EXPECT_EQ(editor()->text(), QStringLiteral("424242"));
    EXPECT_TRUE(editor()->hasFocus());
    EXPECT_EQ(submitButton()->text(), QStringLiteral("Verify & begin"));
    EXPECT_TRUE(backButton()->isTappable());
    save("code-wrong.png");

    QTest::keyClick(editor(), Qt::Key_Backspace);
    EXPECT_FALSE(errorText()->isVisible());
    EXPECT_FALSE(screen->errorText().has_value());
}

TEST_F(CodeScreenTest, AnUnreachableOrUnavailableServerBlamesTheConnection) {
    const std::exception_ptr failures[] = {
        std::make_exception_ptr(NetworkError(NetworkError::kNoConnection)),
        std::make_exception_ptr(ApiError(503, ApiErrorBody{})),
    };
    QTest::keyClicks(editor(), QStringLiteral("123456"));
    for (const std::exception_ptr &failure : failures) {
        // The digits survive the first failure, so the second round sends the same code again
        // without typing, on the fresh completion finish left behind.
        screen->submit();
        finish(failure);
        EXPECT_EQ(errorText()->text(), kConnection);
    }
    EXPECT_EQ(codes.size(), 2u);
}

TEST_F(CodeScreenTest, SuccessEndsBusyAndBackRunsBack) {
    QTest::keyClicks(editor(), QStringLiteral("123456"));
    QTest::mouseClick(submitButton(), Qt::LeftButton);
    finish();
    EXPECT_FALSE(screen->isBusy());
    EXPECT_FALSE(errorText()->isVisible());
    QTest::mouseClick(backButton(), Qt::LeftButton);
    EXPECT_EQ(backs, 1);
}

TEST_F(CodeScreenTest, AnAnswerAfterThePageWentIsDropped) {
    QTest::keyClicks(editor(), QStringLiteral("123456"));
    screen->submit();
    // The page goes while its request is still open, and the failure arrives after that. The
    // completion itself stays alive because the fixture holds it.
    screen.reset();
    finish(std::make_exception_ptr(NetworkError(NetworkError::kNoConnection)));
    SUCCEED(); // Only the sanitizers can fail this: nothing touches the gone page.
}

} // namespace
} // namespace quorlan
