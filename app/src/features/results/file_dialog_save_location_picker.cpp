/*
 * Asks for a save location with a file dialog and turns its signals into one awaited answer. The
 * coroutine opens the dialog, waits on a shared completion and returns the chosen path, or none
 * when the student cancels.
 */
#include "features/results/file_dialog_save_location_picker.h"

#include "core/async/completion.h"

#include <QApplication>
#include <QFileDialog>
#include <memory>

namespace quorlan {

QCoro::Task<std::optional<QString>> FileDialogSaveLocationPicker::pick(QString suggestedName) {
    auto *dialog = new QFileDialog(QApplication::activeWindow(), QString(), suggestedName);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setAttribute(Qt::WA_DeleteOnClose);

    using Choice = std::optional<QString>;
    // Shared by the coroutine and both connections, so it outlives the dialog, which deletes
    // itself on closing.
    auto answer = std::make_shared<Completion<Choice>>();
    const auto answerWith = [answer](Choice choice) {
        Outcome<Choice> outcome;
        outcome.setValue(std::move(choice));
        answer->settle(std::move(outcome));
    };
    // Runs while the dialog still exists, so the selection can be read; the destroyed handler must
    // not touch it.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answerWith](int code) {
        const QStringList files = dialog->selectedFiles();
        answerWith(code == QDialog::Accepted && !files.isEmpty() ? Choice(files.first())
                                                                 : std::nullopt);
    });
    // A dialog closed with its window counts as cancelled.
    QObject::connect(dialog, &QObject::destroyed, [answerWith] { answerWith(std::nullopt); });
    // Returns at once, unlike exec(), so no nested event loop runs during the wait.
    dialog->open();
    co_await *answer;
    co_return answer->outcome().get();
}

} // namespace quorlan
