/*
 * Saves a document in three steps that must stay in this order: ask for the place, fetch the
 * bytes, write them on the worker. A cancelled choice therefore costs no download, and a failed
 * fetch leaves the disk untouched.
 */
#include "features/results/document_saver.h"

#include "core/files/write_file_atomically.h"
#include "features/results/document_not_saved.h"
#include "features/results/save_location_picker.h"

#include <utility>

namespace quorlan {

namespace fs = std::filesystem;

namespace {

std::string fileNameOf(const fs::path &file) {
    return file.filename().string();
}

} // namespace

DocumentSaver::DocumentSaver(SaveLocationPicker &picker)
    : picker_(picker)
    , writer_(QStringLiteral("quorlan-documents")) {}

// "Report.PDF" stays as it is, "report" becomes "report.pdf" and "report.txt" becomes
// "report.txt.pdf".
QString DocumentSaver::withPdfEnding(const QString &path) {
    return path.toLower().endsWith(QStringLiteral(".pdf")) ? path : path + QStringLiteral(".pdf");
}

void DocumentSaver::writeChosenFile(const fs::path &file, const QByteArray &bytes,
                                    bool nameWasAmended) {
    std::error_code ignored;
    // symlink_status looks at the link itself, so even a link to a missing target counts as a file
    // in the way.
    if (nameWasAmended && fs::exists(fs::symlink_status(file, ignored))) {
        throw DocumentNotSaved(fileNameOf(file) +
                               " already exists in that folder, so nothing was saved. "
                               "Choose another name, or pick that file to replace it.");
    }
    fs::path temporary = file;
    temporary += ".tmp";
    if (fs::exists(fs::symlink_status(temporary, ignored))) {
        throw DocumentNotSaved(fileNameOf(temporary) +
                               " is in the way in that folder, so nothing was saved. "
                               "Choose another name or folder.");
    }
    writeFileAtomically(file, bytes);
}

QCoro::Task<std::optional<QString>> DocumentSaver::save(Fetch fetch, QString suggestedName) {
    // Taken before the first wait and checked after the picker and the fetch, as the saver may be
    // gone when either returns.
    const auto alive = guard_.token();
    const std::optional<QString> picked = co_await picker_.pick(std::move(suggestedName));
    if (!alive || !picked || picked->trimmed().isEmpty()) {
        co_return std::nullopt;
    }
    const QString path = withPdfEnding(*picked);
    const QByteArray bytes = co_await fetch();
    if (!alive) {
        co_return std::nullopt;
    }
    const fs::path file = path.toStdString();
    // Picking "notes" gives "notes.pdf" and true, so an existing "notes.pdf" is refused; picking
    // "notes.pdf" gives false and may replace it.
    const bool amended = path != *picked;
    // Captures values and calls a static method, so the write uses nothing of the saver.
    auto write = [file, bytes, amended] { writeChosenFile(file, bytes, amended); };
    co_await writer_.run(std::move(write));
    co_return path;
}

} // namespace quorlan
