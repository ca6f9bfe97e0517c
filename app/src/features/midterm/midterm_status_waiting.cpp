/*
 * Shows a spinner over up to three centred texts that can be swapped while the page stays up. The
 * constructor lays out all the widgets with empty texts and leaves the filling to setTexts(),
 * which is also the way to change them later. Whether the heading or note is present is kept only
 * in the widget's hidden flag, and the getters read it back from there.
 */
#include "features/midterm/midterm_status_waiting.h"

#include "features/midterm/midterm_kit_style.h"
#include "features/midterm/midterm_page.h"
#include "features/midterm/midterm_spinner.h"
#include "features/midterm/midterm_status_style.h"
#include "features/midterm/midterm_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorlan {

MidtermWaitingScreen::MidtermWaitingScreen(const QString &line, std::optional<QString> heading,
                                           std::optional<QString> note, QWidget *parent)
    : QWidget(parent) {
    const MidtermStatusStyle &style = MidtermStatusStyle::standard();
    auto *column = new QWidget();
    column->setMaximumWidth(style.waitingWidth);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(new MidtermSpinner(), 0, Qt::AlignHCenter);
    stack->addSpacing(style.spinnerGap);
    heading_ = new MidtermText(QStringLiteral("waiting.heading"), QString(),
                               midtermText(20, {.weight = 700}), Qt::AlignHCenter);
    stack->addWidget(heading_);
    // A widget of its own that setTexts() leaves alone, so these 8 pixels remain when the heading
    // is hidden.
    headingSpace_ = new QWidget();
    headingSpace_->setFixedHeight(8);
    stack->addWidget(headingSpace_);
    line_ = new MidtermText(QStringLiteral("waiting.line"), QString(),
                            midtermText(16, {.colour = midterm_palette::kBody}), Qt::AlignHCenter);
    stack->addWidget(line_);
    stack->addSpacing(12);
    note_ = new MidtermText(QStringLiteral("waiting.note"), QString(),
                            midtermText(14, {.colour = midterm_palette::kFaint}), Qt::AlignHCenter);
    stack->addWidget(note_);

    auto *centre = new QWidget();
    auto *rows = new QVBoxLayout(centre);
    rows->setContentsMargins(24, 24, 24, 24);
    rows->addStretch(1);
    auto *row = new QHBoxLayout();
    row->addStretch(1);
    // The factor of 100 against 1 on each side gives the column nearly all the width until it
    // reaches its maximum. In a row of 752 it takes 448 and each side gets 152.
    row->addWidget(column, 100);
    row->addStretch(1);
    rows->addLayout(row);
    rows->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MidtermPage(centre, false));
    setTexts(line, std::move(heading), std::move(note));
}

void MidtermWaitingScreen::setTexts(const QString &line, std::optional<QString> heading,
                                    std::optional<QString> note) {
    // A heading that is given but empty still counts as present: it stays visible and heading()
    // returns an empty string, not nullopt.
    heading_->setText(heading.value_or(QString()));
    heading_->setVisible(heading.has_value());
    line_->setText(line);
    note_->setText(note.value_or(QString()));
    note_->setVisible(note.has_value());
}

QString MidtermWaitingScreen::line() const {
    return line_->text();
}

std::optional<QString> MidtermWaitingScreen::heading() const {
    // isHidden() is true only after an explicit hide, whereas isVisible() would also be false
    // while the page is not yet shown.
    if (heading_->isHidden())
        return std::nullopt;
    return heading_->text();
}

std::optional<QString> MidtermWaitingScreen::note() const {
    if (note_->isHidden())
        return std::nullopt;
    return note_->text();
}

} // namespace quorlan
