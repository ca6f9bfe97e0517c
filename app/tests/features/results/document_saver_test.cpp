/*
 * Tests saving a PDF to a place the student picks. DocumentSaver asks a picker for a path, adds
 * the ending where needed, fetches the bytes and writes them by way of a temporary copy, then
 * gives back the final path, or nothing when the pick was cancelled. Most tests script the picker
 * and look at a temporary folder afterwards; the last one drives the real file dialog through the
 * event loop. The order matters: no fetch may happen before a path is known.
 */
#include "core/http/api_exception.h"
#include "event_loop.h"
#include "features/results/document_not_saved.h"
#include "features/results/document_saver.h"
#include "features/results/file_dialog_save_location_picker.h"
#include "observe.h"
#include "results_test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorlan {
namespace {

// The two contents differ, so reading a file back tells whether the student's file was replaced.
const QByteArray kPdf("%PDF-1.4 saved");
const QByteArray kTheirs("the student's own file");

class DocumentSaverTest : public ::testing::Test {
protected:
    QString at(const QString &name) const { return QDir(folder.path()).filePath(name); }

    // A file that can't be opened gives a marker text, not empty bytes, so it is never mistaken
    // for a file that exists but is empty.
    static QByteArray contents(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // The file is closed when the QFile goes out of scope, so the bytes are on disk before the
    // save under test starts.
    static void put(const QString &path, const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Runs the save to its end on the event loop. A failure comes out as an exception, which the
    // refusal tests catch.
    std::optional<QString> save(DocumentSaver::Fetch fetch) {
        return qn::test::await(saver.save(std::move(fetch), QStringLiteral("Quorlan-cert-1.pdf")));
    }

    QTemporaryDir folder;
    // Must stay above the saver, which is built from it. Tests set the answer afterwards and the
    // saver sees it, so both work with this one object.
    test::ScriptedPicker picker;
    DocumentSaver saver{picker};
    int fetches = 0;
    // Counts through the fixture, so the copies handed to save still add to the same total.
    DocumentSaver::Fetch countedFetch = [this] {
        ++fetches;
        return test::bytesNow(kPdf);
    };
};

TEST_F(DocumentSaverTest, ThePickedPathGetsThePdfEndingWhereItLacksOne) {
    struct Row {
        QString picked;
        QString saved;
    };
    // The ending is compared without regard to case, and only at the very end of the name:
    // "fifth.pdf.txt" still gets ".pdf" added. The test never creates sub/folder, so the last row
    // also needs the save to cope with a folder that isn't there yet.
    const Row rows[] = {
        {QStringLiteral("first.pdf"), QStringLiteral("first.pdf")},
        {QStringLiteral("SECOND.PDF"), QStringLiteral("SECOND.PDF")},
        {QStringLiteral("Third.Pdf"), QStringLiteral("Third.Pdf")},
        {QStringLiteral("fourth"), QStringLiteral("fourth.pdf")},
        {QStringLiteral("fifth.pdf.txt"), QStringLiteral("fifth.pdf.txt.pdf")},
        {QStringLiteral("sub/folder/sixth"), QStringLiteral("sub/folder/sixth.pdf")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.picked.toStdString());
        picker.answer = at(row.picked);
        EXPECT_EQ(save(countedFetch), at(row.saved));
        EXPECT_EQ(contents(at(row.saved)), kPdf);
        EXPECT_FALSE(QFile::exists(at(row.saved) + QStringLiteral(".tmp")));
    }
    EXPECT_EQ(picker.suggestions.front(), QStringLiteral("Quorlan-cert-1.pdf"));
}

TEST_F(DocumentSaverTest, ACancelledOrBlankPickFetchesNothing) {
    // Three ways of picking nothing: no answer, a null string and only white space. The fetch
    // count runs across all three.
    for (const std::optional<QString> &answer :
         {std::optional<QString>(), std::optional<QString>(QString()),
          std::optional<QString>(QStringLiteral("  \t "))}) {
        picker.answer = answer;
        EXPECT_EQ(save(countedFetch), std::nullopt);
    }
    EXPECT_EQ(fetches, 0);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(DocumentSaverTest, APickedFileIsReplacedAsTheDialogConfirmed) {
    put(at(QStringLiteral("mine.pdf")), kTheirs);
    picker.answer = at(QStringLiteral("mine.pdf"));
    // The picked name already ends in .pdf, so the path written is the very one picked and
    // replacing it is allowed.
    EXPECT_EQ(save(countedFetch), at(QStringLiteral("mine.pdf")));
    EXPECT_EQ(contents(at(QStringLiteral("mine.pdf"))), kPdf);
}

// The dialog confirmed replacing "notes" at most; "notes.pdf" was never
// shown to the student, and before the mend it was silently overwritten.
TEST_F(DocumentSaverTest, AFileAtTheAddedEndingIsNeverReplaced) {
    put(at(QStringLiteral("notes.pdf")), kTheirs);
    picker.answer = at(QStringLiteral("notes"));
    // Caught by hand because the message is checked too: it has to name the file with the added
    // ending, which the student did not type.
    try {
        save(countedFetch);
        FAIL() << "the save went through";
    } catch (const DocumentNotSaved &refusal) {
        EXPECT_NE(std::string(refusal.what()).find("notes.pdf already exists"), std::string::npos)
            << refusal.what();
    }
    EXPECT_EQ(contents(at(QStringLiteral("notes.pdf"))), kTheirs);
    EXPECT_FALSE(QFile::exists(at(QStringLiteral("notes"))));
}

TEST_F(DocumentSaverTest, AFileInTheWayOfTheTemporaryCopyIsNeverReplaced) {
    // The temporary copy is the final name plus ".tmp", so this file sits exactly where the save
    // of exam.pdf would write first.
    put(at(QStringLiteral("exam.pdf.tmp")), kTheirs);
    picker.answer = at(QStringLiteral("exam.pdf"));
    EXPECT_THROW(save(countedFetch), DocumentNotSaved);
    EXPECT_EQ(contents(at(QStringLiteral("exam.pdf.tmp"))), kTheirs);
    EXPECT_FALSE(QFile::exists(at(QStringLiteral("exam.pdf"))));
}

TEST_F(DocumentSaverTest, AFailedFetchWritesNothing) {
    picker.answer = at(QStringLiteral("exam.pdf"));
    EXPECT_THROW(save([] { return test::networkFailureNow(); }), NetworkError);
    // An empty folder rules out both a half-written exam.pdf and a leftover temporary copy.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

// The picker doesn't hand out its dialog, so it is looked up among the top-level windows once one
// is visible. Hidden dialogs are skipped, which keeps an already closed one from being taken for
// the next. Gives nullptr when none is showing.
QFileDialog *openDialog() {
    qn::test::drainUntil([] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QFileDialog *>(window) != nullptr && window->isVisible()) {
                return true;
            }
        }
        return false;
    });
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(window); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

TEST_F(DocumentSaverTest, TheFileDialogOffersTheSuggestedNameWithoutBlocking) {
    FileDialogSaveLocationPicker dialogs;
    QDir::setCurrent(folder.path());

    // Observed, not awaited: the pick settles only after this test has answered the dialog, so
    // waiting here would never end.
    auto chosen = test::observe(dialogs.pick(QStringLiteral("Quorlan-certificate-7.pdf")));
    QFileDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(chosen->isSettled()) << "the loop runs while the dialog is open";
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().value(0)).fileName(),
              QStringLiteral("Quorlan-certificate-7.pdf"));
    dialog->selectFile(at(QStringLiteral("mine.pdf")));
    // QFileDialog makes accept protected while QDialog has it public. The call is virtual, so the
    // file dialog's own version still runs.
    static_cast<QDialog *>(dialog)->accept(); // as the Save button does
    qn::test::drainUntil([&] { return chosen->isSettled(); });
    ASSERT_TRUE(chosen->isSettled());
    EXPECT_EQ(chosen->outcome().get(), at(QStringLiteral("mine.pdf")));

    auto cancelled = test::observe(dialogs.pick(QStringLiteral("Quorlan-certificate-7.pdf")));
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    qn::test::drainUntil([&] { return cancelled->isSettled(); });
    ASSERT_TRUE(cancelled->isSettled());
    EXPECT_EQ(cancelled->outcome().get(), std::nullopt);
}

} // namespace
} // namespace quorlan
