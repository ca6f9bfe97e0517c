#pragma once

#include <QWidget>

namespace quorlan {

// What the window shows when the start cannot go on (the data folder
// cannot be made, the build names no usable backend): what happened and
// what to do, with the reason in small print, instead of an empty window.
class StartFailedScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr const char *kHeading = "Quorlan couldn't start";
    static constexpr const char *kBody =
        "Something on this computer stopped Quorlan from starting. Close Quorlan, restart your "
        "computer and open it again. Your saved work on this computer stays safe.";

    explicit StartFailedScreen(const QString &reason, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quorlan
