/*
 * Holds two fixed sets of wording for the pre-check page, one for a midterm and one for a practice
 * test. Each is built on its first call and then handed out by reference to the same object.
 * precheckRows() takes one of them and copies its two hints into the rows for a remote session and
 * a virtual machine.
 */
#include "features/midterm/precheck_copy.h"

namespace quorlan {

const PrecheckCopy &PrecheckCopy::midterm() {
    // A function-local static is initialised once, even if first calls race, so the returned
    // reference stays valid while the program runs. The initialisers must follow the field order
    // of the struct.
    static const PrecheckCopy copy{
        .title = QStringLiteral("Get this computer ready"),
        .resumeTitle = QStringLiteral("Resume your midterm"),
        .lead = QStringLiteral(
            "When you continue, Quorlan locks this computer until your midterm ends. Only "
            "Quorlan stays open: every other app must be closed, and notifications, "
            "screenshots and copying are turned off."),
        .remoteDesktopHint =
            QStringLiteral("Take the midterm on this computer itself, not over Remote Desktop."),
        .virtualMachineHint = QStringLiteral("Midterms can't be taken inside a virtual machine."),
        .backLabel = QStringLiteral("Back"),
    };
    return copy;
}

const PrecheckCopy &PrecheckCopy::practiceTest() {
    // A field left out here would still compile and show as an empty text, so a field added to the
    // struct needs a value in both sets.
    static const PrecheckCopy copy{
        .title = QStringLiteral("Get this computer ready"),
        .resumeTitle = QStringLiteral("Resume your test"),
        .lead = QStringLiteral("When you continue, Quorlan locks this computer until your test "
                               "ends. Other apps, notifications, screenshots and copying are "
                               "turned off."),
        .remoteDesktopHint =
            QStringLiteral("Take the test on this computer itself, not over Remote Desktop."),
        .virtualMachineHint = QStringLiteral("Tests can't be taken inside a virtual machine."),
        .backLabel = QStringLiteral("Back to Home"),
    };
    return copy;
}

} // namespace quorlan
