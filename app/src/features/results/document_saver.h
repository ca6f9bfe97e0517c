#pragma once

#include "core/async/background_worker.h"
#include "core/async/life_guard.h"

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace quorlan {

class SaveLocationPicker;

// Saves a downloaded document where the student chooses: ask for the place,
// fetch the bytes, write them atomically on a worker of its own. Made once
// by the start-up and shared by every page through the service set.
class DocumentSaver {
public:
    using Fetch = std::function<QCoro::Task<QByteArray>()>;

    explicit DocumentSaver(SaveLocationPicker &picker);

    // The saved path, or none when the student cancelled (nothing is then
    // fetched). Fails with the fetch's failure, with DocumentNotSaved, or
    // with the file system's error; nothing is written after a failure.
    QCoro::Task<std::optional<QString>> save(Fetch fetch, QString suggestedName);

    // The path with ".pdf" appended unless it already ends so, in any case.
    static QString withPdfEnding(const QString &path);

    // The write itself, run on the worker. The student confirmed replacing
    // only the file they picked: a file at a name the save made up (the
    // added ending, the temporary sibling) is never replaced.
    static void writeChosenFile(const std::filesystem::path &file, const QByteArray &bytes,
                                bool nameWasAmended);

private:
    SaveLocationPicker &picker_;
    BackgroundWorker writer_;
    LifeGuard guard_;
};

} // namespace quorlan
