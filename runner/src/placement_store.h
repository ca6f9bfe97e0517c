#pragma once

#include "window_placement.h"

#include <QString>
#include <optional>

namespace quorlan::runner {

// Where the window's placement is kept between runs: the value
// "WindowPlacement" in the settings file of "Quorlan/Exam" under the XDG
// config home. The file is replaced whole on every write, never half written.
class PlacementStore {
public:
    explicit PlacementStore(QString file = defaultFile());

    // $XDG_CONFIG_HOME/Quorlan/Exam.ini (or ~/.config when unset).
    static QString defaultFile();

    // The stored record; none when missing or not a 44-byte record.
    std::optional<WindowPlacement> load() const;
    // A failed write is ignored: the previous value stays.
    void save(const WindowPlacement &placement);

private:
    QString file_;
};

} // namespace quorlan::runner
