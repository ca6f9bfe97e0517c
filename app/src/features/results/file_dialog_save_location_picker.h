#pragma once

#include "features/results/save_location_picker.h"

namespace quorlan {

// The platform's file-save dialog over the active window, opened without
// blocking the event loop; it asks before replacing a file it shows.
class FileDialogSaveLocationPicker final : public SaveLocationPicker {
public:
    QCoro::Task<std::optional<QString>> pick(QString suggestedName) override;
};

} // namespace quorlan
