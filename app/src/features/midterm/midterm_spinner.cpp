/*
 * Sets up the runner's spinner with the midterm style, an object name and the accessible name
 * "Loading".
 */
#include "features/midterm/midterm_spinner.h"

#include "features/midterm/midterm_kit_style.h"

namespace quorlan {

MidtermSpinner::MidtermSpinner(QWidget *parent)
    : BorderSpinner(midtermSpinnerStyle(), parent) {
    setObjectName(QStringLiteral("midterm.spinner"));
    setAccessibleName(QStringLiteral("Loading"));
}

} // namespace quorlan
