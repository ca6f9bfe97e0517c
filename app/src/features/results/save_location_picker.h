#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace quorlan {

// Asks the student where to save a document. The program uses the system's
// file dialog; tests answer with a path of their own.
class SaveLocationPicker {
public:
    virtual ~SaveLocationPicker() = default;

    // The chosen path, or none when the student cancelled.
    virtual QCoro::Task<std::optional<QString>> pick(QString suggestedName) = 0;
};

} // namespace quorlan
