#pragma once

#include "exam/runner/runner_style_spinner.h"

namespace quorlan {

// The midterm pages' spinner: the runner's ring in the kit's look, turning
// once a second from the moment it is shown until it goes.
class MidtermSpinner : public sitting::BorderSpinner {
    Q_OBJECT

public:
    explicit MidtermSpinner(QWidget *parent = nullptr);
};

} // namespace quorlan
