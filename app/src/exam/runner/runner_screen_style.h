#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace quorlan::sitting {

// The runner screen's own look and words: the white it sits on, its default
// text, and the messages it shows while a sitting is being left.
struct RunnerScreenStyle {
    QColor background;
    double textSize = 16;
    QString savingText;
    QString loadingText;
    QString saveFailedText;

    QFont font() const;
};

const RunnerScreenStyle &runnerScreenStyle();

} // namespace quorlan::sitting
