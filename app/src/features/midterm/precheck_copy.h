#pragma once

#include <QString>

namespace quorlan {

// The words of the pre-check page that differ between a midterm and a
// practice test.
struct PrecheckCopy {
    QString title;
    QString resumeTitle;
    QString lead;
    QString remoteDesktopHint;
    QString virtualMachineHint;
    QString backLabel;

    static const PrecheckCopy &midterm();
    static const PrecheckCopy &practiceTest();

    bool operator==(const PrecheckCopy &) const = default;
};

} // namespace quorlan
