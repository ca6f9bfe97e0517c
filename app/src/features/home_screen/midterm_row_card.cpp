/*
 * Lays out one midterm as a card and keeps it current without rebuilding it. The constructor
 * places the tile, the title with its badge and the meta line, then has buildRight fill the right
 * column according to the kind. That choice decides which of action_, pill_, detail_ and score_
 * exist, so setOffline and setNow check the kind before they touch them. The title's width is
 * refitted whenever the card is resized, or the title is shown or changes font.
 */
#include "features/home_screen/midterm_row_card.h"

#include "features/home_screen/countdown_text.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/app_card.h"
#include "uikit/controls/clamped_label.h"
#include "uikit/controls/status_badge.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

namespace quorlan {
namespace {

// The rounded square with the kind's icon at the card's left.
class IconTile : public QWidget {
public:
    IconTile(const MidtermSectionStyle &style, const MidtermSectionStyle::KindLook &look,
             QWidget *parent = nullptr)
        : QWidget(parent)
        , style_(style)
        , look_(look) {
        setFixedSize(style.tileSide, style.tileSide);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), style_.tileRadius, style_.tileRadius);
        painter.fillPath(box, QColor::fromRgba(look_.badge.background));
        look_.icon.paint(painter, QRectF(rect()), style_.tileIcon, look_.colour);
    }

private:
    // Held by reference, so the style must outlive the tile.
    const MidtermSectionStyle &style_;
    const MidtermSectionStyle::KindLook &look_;
};

// The instant has to count from the start of 1970 UTC, as Qt does here. Fractions of a millisecond
// are dropped, and the result is in the computer's time zone.
QDateTime localTime(Instant instant) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(ms.count(), Qt::LocalTime);
}

// Dates read the same on every computer, whatever its language.
const QLocale &usEnglish() {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QString text(const std::string &value) {
    return QString::fromStdString(value);
}

} // namespace

MidtermRowCard::MidtermRowCard(MidtermRow row, MidtermCardKind kind, bool offline, Instant now,
                               Actions actions, const MidtermSectionStyle &style, QWidget *parent)
    : QWidget(parent)
    , style_(style)
    , row_(std::move(row))
    , kind_(kind)
    , offline_(offline)
    , now_(now)
    , actions_(std::move(actions)) {
    // The parameter row has been moved from by now, so the rest of the constructor reads row_.
    setObjectName(QStringLiteral("midterms.card.%1").arg(row_.midtermId));
    const QString status = text(row_.statusLabel(kind_));
    setAccessibleName(text(row_.title) + QStringLiteral(", ") + status);

    auto *content = new QWidget;
    auto *columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(style_.columnGap);

    tile_ = new IconTile(style_, style_.of(kind_));
    columns->addWidget(tile_, 0, Qt::AlignTop);

    auto *middle = new QVBoxLayout;
    middle_ = middle;
    middle->setSpacing(style_.metaGap);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(style_.badgeGap);
    auto *title = new ClampedLabel(text(row_.title), AppText::cardTitle(), style_.titleLines);
    title->setObjectName(QStringLiteral("midterms.card.title"));
    title_ = title;
    // The width set by fitTitle depends on the title's own font, whose changes reach the label and
    // not this card.
    title_->installEventFilter(this);
    titleRow->addWidget(title);
    // An open resit recolours the badge of an available card; on the other kinds the flag has no
    // effect here.
    const bool resit = kind_ == MidtermCardKind::available && row_.resitOpen;
    const MidtermSectionStyle::Colours badge = resit ? style_.resitBadge : style_.of(kind_).badge;
    StatusBadge::Look badgeLook;
    badgeLook.foreground = badge.text;
    badgeLook.background = badge.background;
    status_ = new StatusBadge(status, badgeLook);
    status_->setObjectName(QStringLiteral("midterms.card.status"));
    titleRow->addWidget(status_, 0, Qt::AlignTop);
    // Takes up the width left over, so the badge stays beside a short title.
    titleRow->addStretch(1);
    middle->addLayout(titleRow);
    auto *meta = new StyledLabel(text(row_.metaLine()), AppText::small());
    meta->setObjectName(QStringLiteral("midterms.card.meta"));
    middle->addWidget(meta);
    middle->addStretch(1);
    columns->addLayout(middle, 1);

    auto *right = new QWidget;
    right->setMinimumWidth(style_.rightColumn);
    buildRight(right);
    columns->addWidget(right, 0, Qt::AlignVCenter);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(
        new AppCard(content, style_.cardPadding, style_.cardRadius, style_.cardBorder));
}

// Fills the right column for the card's kind. Pointers to widgets that a kind doesn't use stay
// null, so callers of the accessors must expect null.
void MidtermRowCard::buildRight(QWidget *column) {
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style_.detailGap);
    layout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    switch (kind_) {
    case MidtermCardKind::available: {
        const AppButtonTone tone = row_.resitOpen ? AppButtonTone::resit : AppButtonTone::primary;
        // Made without a handler; the setOffline call below installs one when the card is online.
        action_ = new AppButton(text(row_.actionLabel()), {}, tone, AppButtonSize::small);
        action_->setObjectName(QStringLiteral("midterms.card.start"));
        action_->setTrailingIcon(style_.startIcon);
        layout->addWidget(action_, 0, Qt::AlignRight);
        addDetail(QStringLiteral("Needs a connection to start"), column);
        // Has to come after the button and the detail line exist, since it uses both. It also
        // applies the offline state the card was created with.
        setOffline(offline_);
        break;
    }
    case MidtermCardKind::scheduled:
        // Without the teacher's code there is no moment to count down to, so the text is fixed and
        // setNow leaves it alone.
        if (row_.awaitingCode) {
            addPill(QStringLiteral("Waiting for teacher"), style_.neutralPill, column);
            addDetail(QStringLiteral("Your teacher hasn't started this yet"), column);
        } else {
            addPill(opensText(row_), style_.neutralPill, column);
            // Starts empty and therefore hidden; refreshCountdown needs the label to exist before
            // it can fill it.
            addDetail({}, column);
            refreshCountdown();
        }
        break;
    case MidtermCardKind::missed:
        addPill(QStringLiteral("Deadline passed"), style_.alertPill, column);
        // With no deadline the pill stands alone and detail_ stays null.
        if (row_.deadline)
            addDetail(closedText(*row_.deadline), column);
        break;
    case MidtermCardKind::past:
        if (row_.resultsVisible) {
            // A visible result may still lack a score: 640 of 800 reads "640 / 800", a missing one
            // "— / 800".
            const QString score = row_.score ? QString::number(*row_.score) : QStringLiteral("—");
            score_ =
                new StyledLabel(score + QStringLiteral(" / ") + QString::number(row_.scoreCeiling),
                                AppText::cardTitle());
            score_->setObjectName(QStringLiteral("midterms.card.score"));
            auto *line = new QHBoxLayout;
            line->setSpacing(style_.badgeGap);
            line->addWidget(score_);
            layout->addLayout(line);
            // Without an attempt there is nothing to open, so the score is shown with no link.
            if (row_.attemptId) {
                action_ = new AppButton(
                    QStringLiteral("View result"),
                    [this] {
                        if (actions_.openResult)
                            actions_.openResult(row_);
                    },
                    AppButtonTone::line, AppButtonSize::link);
                action_->setObjectName(QStringLiteral("midterms.card.result"));
                action_->setTrailingIcon(style_.startIcon);
                line->addWidget(action_);
            }
        } else if (row_.attemptId) {
            // While the results are hidden, an attempt can still be opened, so the label is a
            // link; with no attempt the same words become a plain pill.
            action_ = new AppButton(
                QStringLiteral("Awaiting results"),
                [this] {
                    if (actions_.openResult)
                        actions_.openResult(row_);
                },
                AppButtonTone::line, AppButtonSize::link);
            action_->setObjectName(QStringLiteral("midterms.card.result"));
            action_->setLeadingIcon(style_.resultIcon);
            layout->addWidget(action_, 0, Qt::AlignRight);
        } else {
            addPill(QStringLiteral("Awaiting results"), style_.neutralPill, column);
        }
        break;
    }
}

void MidtermRowCard::addPill(const QString &label, const MidtermSectionStyle::Colours &colours,
                             QWidget *column) {
    StatusBadge::Look look;
    look.foreground = colours.text;
    look.background = colours.background;
    pill_ = new StatusBadge(label, look);
    pill_->setObjectName(QStringLiteral("midterms.card.pill"));
    // The cast relies on buildRight having given the column a QVBoxLayout before calling this.
    // Adding the pill to that layout also makes the column its parent.
    static_cast<QVBoxLayout *>(column->layout())->addWidget(pill_, 0, Qt::AlignRight);
}

void MidtermRowCard::addDetail(const QString &label, QWidget *column) {
    detail_ = new StyledLabel(label, AppText::caption());
    detail_->setObjectName(QStringLiteral("midterms.card.detail"));
    detail_->setAlignment(Qt::AlignRight);
    // A hidden label takes no room in the layout, so an empty one leaves no gap.
    detail_->setVisible(!label.isEmpty());
    static_cast<QVBoxLayout *>(column->layout())->addWidget(detail_, 0, Qt::AlignRight);
}

void MidtermRowCard::setOffline(bool offline) {
    offline_ = offline;
    // The other kinds have no start button and may have no detail line; the flag is still stored
    // for offline().
    if (kind_ != MidtermCardKind::available)
        return;
    // Offline the button has no handler, which disables it.
    if (offline_) {
        action_->setOnTap({});
    } else {
        action_->setOnTap([this] {
            if (actions_.start)
                actions_.start(row_);
        });
    }
    detail_->setVisible(offline_);
}

// The time is stored for every kind, but the text changes just on a scheduled card that isn't
// waiting for a code.
void MidtermRowCard::setNow(Instant now) {
    now_ = now;
    if (kind_ == MidtermCardKind::scheduled && !row_.awaitingCode)
        refreshCountdown();
}

// Shows the time left until the start, or hides the line when there is no start time or
// countdownText gives nothing. The old text then stays in the hidden label.
void MidtermRowCard::refreshCountdown() {
    const std::optional<QString> left =
        row_.availableAt ? countdownText(*row_.availableAt, now_) : std::nullopt;
    if (left)
        detail_->setText(QStringLiteral("starts in ") + *left);
    detail_->setVisible(left.has_value());
}

QString MidtermRowCard::opensText(const MidtermRow &row) {
    // A scheduled midterm may have no start time, and then there is no date to name.
    if (!row.availableAt)
        return QStringLiteral("Scheduled");
    return QStringLiteral("Opens ") +
           usEnglish().toString(localTime(*row.availableAt), QStringLiteral("MMM d"));
}

QString MidtermRowCard::closedText(Instant deadline) {
    return QStringLiteral("closed ") +
           usEnglish().toString(localTime(deadline), QStringLiteral("MMM d, h:mm AP"));
}

void MidtermRowCard::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    fitTitle();
}

bool MidtermRowCard::eventFilter(QObject *watched, QEvent *event) {
    // The title's family arrives from the window it is placed in.
    if (watched == title_ && (event->type() == QEvent::FontChange || event->type() == QEvent::Show))
        fitTitle();
    // The filter only watches: the base class returns false, so the title still handles the event
    // itself.
    return QWidget::eventFilter(watched, event);
}

// Gives the title the smaller of its one-line width and the room left by the badge. With a column
// of 400, a badge of 80 and a gap of 10, the room is 310: a title measuring 250 gets 252, one
// measuring 500 gets 310 and wraps.
void MidtermRowCard::fitTitle() {
    // The badge follows the title's text rather than the end of its column;
    // a title wider than the column still wraps.
    const int oneLine = title_->fontMetrics().horizontalAdvance(title_->fullText()) + 2;
    // Uses the column's laid-out width, which is zero until the layout has run.
    const int room = middle_->geometry().width() - status_->sizeHint().width() - style_.badgeGap;
    const int wanted = std::max(0, std::min(oneLine, room));
    // No room means the column isn't laid out yet or is too narrow, so the width is left as it is.
    // Skipping an unchanged width avoids asking for another layout pass from inside a resize.
    if (room > 0 && title_->width() != wanted)
        title_->setFixedWidth(wanted);
}

int MidtermRowCard::tileCentreY() const {
    // The tile sits several widgets deep, so its centre is mapped into the card's own coordinates.
    return tile_->mapTo(this, tile_->rect().center()).y();
}

} // namespace quorlan
