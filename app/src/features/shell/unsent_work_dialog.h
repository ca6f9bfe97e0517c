#pragma once

#include "uikit/controls/app_dialog.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace quorlan {

// The warning that work has not reached the backend yet: a warning icon,
// the title and the body; the danger button (only with a danger label)
// answers true, the keep button answers false, dismissing answers none.
// Used before a sign-out and before deleting local data.
class UnsentWorkDialog : public AppDialog {
    Q_OBJECT

public:
    struct Texts {
        QString title;
        QString body;
        QString keepLabel;
        std::optional<QString> dangerLabel;
    };

    explicit UnsentWorkDialog(const Texts &texts, QWidget *parent = nullptr);

    // Shows the dialog over the whole window of `context`.
    static QCoro::Task<std::optional<bool>> ask(QWidget *context, Texts texts);
};

} // namespace quorlan
