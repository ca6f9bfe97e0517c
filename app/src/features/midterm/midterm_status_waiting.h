#pragma once

#include <QString>
#include <QWidget>
#include <optional>

namespace quorlan {

class MidtermText;

// The plain page the flow shows while it waits: opening, handing in, and
// between modules. A spinner, the heading when there is one (else only
// space), the line, and the note when there is one. The texts change in
// place, so the page between modules stays while the note comes and goes.
class MidtermWaitingScreen : public QWidget {
    Q_OBJECT

public:
    MidtermWaitingScreen(const QString &line, std::optional<QString> heading = std::nullopt,
                         std::optional<QString> note = std::nullopt, QWidget *parent = nullptr);

    void setTexts(const QString &line, std::optional<QString> heading, std::optional<QString> note);
    QString line() const;
    std::optional<QString> heading() const;
    std::optional<QString> note() const;

private:
    MidtermText *heading_;
    QWidget *headingSpace_;
    MidtermText *line_;
    MidtermText *note_;
};

} // namespace quorlan
