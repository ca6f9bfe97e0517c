/*
 * Answers the runner's questions about open tools and widget ancestry, keeping no state of its
 * own.
 */
#include "exam/runner/runner_focus.h"

#include "exam/runner/runner_tools.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace quorlan::sitting {

// The early returns make one call close one tool: with the toolbar and the help both open, the
// first call dismisses the toolbar and the second closes the help.
bool closeTopmostTool(RunnerTools &tools) {
    if (tools.toolbar()) {
        tools.dismissToolbar();
        return true;
    }
    if (tools.moreOpen()) {
        tools.closeMore();
        return true;
    }
    if (tools.helpOpen()) {
        tools.closeHelp();
        return true;
    }
    if (tools.navigatorOpen()) {
        tools.closeNavigator();
        return true;
    }
    if (tools.directionsOpen()) {
        tools.closeDirections();
        return true;
    }
    return false;
}

// Climbs the parents because focus can sit on a child inside an editor. Null skips the loop and
// gives false.
bool isInTextField(const QWidget *focused) {
    for (const QWidget *widget = focused; widget != nullptr; widget = widget->parentWidget()) {
        if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget) ||
            qobject_cast<const QPlainTextEdit *>(widget) ||
            qobject_cast<const QAbstractSpinBox *>(widget))
            return true;
    }
    return false;
}

bool liesWithin(const QWidget *widget, const QWidget *box) {
    if (box == nullptr)
        return false;
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (widget == box)
            return true;
    }
    return false;
}

} // namespace quorlan::sitting
