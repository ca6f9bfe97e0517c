/*
 * Shows one library paper as a booklet: a painted sheet with a spine, under child widgets for the
 * text, badges and buttons. The constructor makes the lasting widgets empty and ends in refresh(),
 * which fills them from item_; setItem() swaps the item and runs refresh() again. Badges and the
 * history link are instead made anew when what they show changes. Hovering animates lift_ through
 * applyLift(), which shifts the layout's margins while paintContent() shifts the sheet, so the two
 * must agree on how lift becomes distance.
 */
#include "features/library/booklet_card.h"

#include "core/models/paper_subject.h"
#include "features/library/library_style.h"
#include "features/library/open_paper.h"
#include "features/library/paper_card_texts.h"
#include "features/library/paper_date.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/app_link_button.h"
#include "uikit/controls/icon_view.h"
#include "uikit/controls/status_badge.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <utility>

namespace quorlan {

namespace {

// Only progress and completed have a spine colour of their own; a new or reopened paper shows the
// colour of its region.
QRgb spineOf(const LibraryStyle &style, PastpaperStatus status, QRgb region) {
    switch (status) {
    case PastpaperStatus::progress:
        return style.progressColour;
    case PastpaperStatus::completed:
        return style.completedColour;
    case PastpaperStatus::newPaper:
    case PastpaperStatus::reopened:
        break;
    }
    return region;
}

StatusBadge::Look statusLook(const LibraryStyle &style, PastpaperStatus status, QRgb region) {
    switch (status) {
    case PastpaperStatus::newPaper:
        // A paper not yet started has no status colour, so its dot takes the region's, as its
        // spine does.
        return {
            .foreground = style.notStartedText, .background = style.notStartedFill, .dot = region};
    case PastpaperStatus::progress:
        return {.foreground = style.progressText,
                .background = style.progressFill,
                .dot = style.progressColour};
    case PastpaperStatus::reopened:
        return {.foreground = style.reopenedText,
                .background = style.reopenedFill,
                .dot = style.reopenedText};
    case PastpaperStatus::completed:
        return {.foreground = style.completedText,
                .background = style.completedFill,
                .dot = style.completedColour};
    }
    return {};
}

QWidget *divider(QRgb colour) {
    auto *line = new QWidget;
    line->setFixedHeight(1);
    // A plain child widget leaves its background unpainted by default; without this the palette
    // colour set below would not show.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(colour));
    line->setPalette(palette);
    return line;
}

} // namespace

BookletCard::BookletCard(PaperItem item, ItemHandler onOpen, ItemHandler onHistory,
                         const LibraryStyle &style, QWidget *parent)
    : Pressable(parent)
    , style_(style)
    , item_(std::move(item))
    , onOpen_(std::move(onOpen))
    , onHistory_(std::move(onHistory)) {
    setFocusRingRadius(style_.cardRadius);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(style_.cardRowGap);

    badgeRow_ = new QHBoxLayout;
    badgeRow_->setSpacing(style_.badgeGap);
    column->addLayout(badgeRow_);
    subjectRow_ = new QHBoxLayout;
    subjectRow_->setSpacing(style_.badgeGap);
    column->addLayout(subjectRow_);

    title_ = new StyledLabel(QString(), AppText::cardTitle());
    title_->setObjectName(QStringLiteral("library.card.title"));
    // Ignoring the width hint keeps a long title from widening the card. The column sets the
    // label's width and elideTitle() cuts the text to fit it.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(title_);

    auto *dateRow = new QHBoxLayout;
    dateRow->setSpacing(style_.badgeGap);
    dateRow->addWidget(new IconView(style_.calendarIcon, style_.iconSize, palette::kMuted));
    date_ = new StyledLabel(QString(), AppText::caption());
    dateRow->addWidget(date_, 1);
    column->addLayout(dateRow);
    column->addWidget(divider(style_.divider));

    scoreBlock_ = new QWidget;
    scoreBlock_->setObjectName(QStringLiteral("library.card.score"));
    auto *scoreColumn = new QVBoxLayout(scoreBlock_);
    scoreColumn->setContentsMargins(0, 0, 0, 0);
    scoreColumn->setSpacing(0);
    scoreCaption_ = new StyledLabel(QString(), AppText::groupLabel());
    scoreColumn->addWidget(scoreCaption_);
    auto *scoreRow = new QHBoxLayout;
    scoreRow->setSpacing(style_.badgeGap);
    score_ = new StyledLabel(QString(), AppText::score());
    scoreRow->addWidget(score_);
    scoreRow->addWidget(new StyledLabel(QStringLiteral("/ 800"), AppText::scoreSuffix()), 0,
                        Qt::AlignBottom);
    scoreRow->addStretch(1);
    scoreColumn->addLayout(scoreRow);
    column->addWidget(scoreBlock_);

    completedLine_ = new StyledLabel(QString(), AppText::small().withColour(palette::kMuted));
    column->addWidget(completedLine_);
    setAgainLine_ = new StyledLabel(QString(), AppText::small().withColour(style_.reopenedText));
    setAgainLine_->setObjectName(QStringLiteral("library.card.setAgain"));
    setAgainLine_->setWordWrap(true);
    column->addWidget(setAgainLine_);
    // Takes up spare height, which keeps the action button and the history link at the bottom of
    // the card.
    column->addStretch(1);

    // The handler reads item_ when pressed, so after setItem() it opens the new paper without
    // being connected again. It calls onOpen_ without a test, so the card needs that handler set.
    action_ = new AppButton(QString(), [this] { onOpen_(item_); });
    action_->setObjectName(QStringLiteral("library.card.action"));
    action_->setFullWidth(true);
    action_->setTrailingIcon(style_.actionIcon);
    column->addWidget(action_);

    // refresh() reads this pointer, so it has to be null before the call at the end of the
    // constructor.
    history_ = nullptr;
    setOnTap([this] { onOpen_(item_); });
    connect(&liftAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { applyLift(value.toDouble()); });
    liftAnimation_.setDuration(static_cast<int>(style_.hoverDuration.count()));
    // Sets the resting margins. No animation has run yet, so the layout would otherwise keep its
    // default margins until the first hover.
    applyLift(0);
    refresh();
}

void BookletCard::setItem(PaperItem item) {
    item_ = std::move(item);
    refresh();
}

QRgb BookletCard::regionColour() const {
    return item_.row.isUs() ? style_.usColour : style_.internationalColour;
}

QRgb BookletCard::spineColour() const {
    return spineOf(style_, item_.state.status, regionColour());
}

void BookletCard::refreshBadges() {
    const bool readingWriting = isReadingWriting(item_.row.subject);
    // Joins status, region and subject, so that a US paper with status value 1 and subject x gives
    // "1|1|x". A refresh with an equal key keeps the badges; anything more that a badge comes to
    // depend on has to go into the key, or the badge goes stale. The subject is filled in last, so
    // a percent sign in it is not taken for a placeholder.
    const QString key = QStringLiteral("%1|%2|%3")
                            .arg(static_cast<int>(item_.state.status))
                            .arg(item_.row.isUs())
                            .arg(QString::fromStdString(item_.row.subject));
    if (key == badgeKey_)
        return;
    badgeKey_ = key;
    // Deleting a badge also takes it out of its row. The loops then remove what is left, the
    // stretches, which would otherwise pile up with each rebuild.
    delete statusBadge_;
    delete regionBadge_;
    delete subjectBadge_;
    while (badgeRow_->count() > 0)
        delete badgeRow_->takeAt(0);
    while (subjectRow_->count() > 0)
        delete subjectRow_->takeAt(0);

    statusBadge_ = new StatusBadge(statusBadgeText(item_.state.status),
                                   statusLook(style_, item_.state.status, regionColour()));
    statusBadge_->setObjectName(QStringLiteral("library.card.status"));
    regionBadge_ =
        new StatusBadge(QString::fromStdString(item_.row.regionLabel()),
                        {.foreground = regionColour(), .background = style_.regionBadgeFill});
    regionBadge_->setObjectName(QStringLiteral("library.card.region"));
    badgeRow_->addWidget(statusBadge_);
    badgeRow_->addStretch(1);
    badgeRow_->addWidget(regionBadge_);

    subjectBadge_ = new StatusBadge(
        QString::fromStdString(paperSubjectLabel(item_.row.subject)),
        {.foreground = readingWriting ? style_.readingWritingText : style_.mathText,
         .background = readingWriting ? style_.readingWritingFill : style_.mathFill});
    subjectBadge_->setObjectName(QStringLiteral("library.card.subject"));
    subjectRow_->addWidget(subjectBadge_);
    subjectRow_->addStretch(1);
}

void BookletCard::refresh() {
    const PastpaperCardState &state = item_.state;
    setObjectName(QStringLiteral("library.card.%1").arg(item_.row.id));
    setSemanticLabel(cardSemanticLabel(item_));
    refreshBadges();

    fullTitle_ = QString::fromStdString(item_.row.displayTitle());
    elideTitle();
    date_->setText(QString::fromStdString(paperDateLabel(item_.row.practiceDate)));

    scoreBlock_->setVisible(showsScore(state));
    scoreCaption_->setText(scoreCaption(state.status));
    score_->setText(scoreText(state.lastScore));

    // The status decides whether the line belongs on the card, and the date is dereferenced for
    // its text, so both are needed. The line for a reopened paper follows the same pattern.
    const bool completedOn =
        state.status == PastpaperStatus::completed && state.lastCompletedAt.has_value();
    completedLine_->setVisible(completedOn);
    if (completedOn)
        completedLine_->setText(QStringLiteral("Completed ") +
                                shortDateText(*state.lastCompletedAt));
    const bool setAgain = state.status == PastpaperStatus::reopened && state.reopened.has_value();
    setAgainLine_->setVisible(setAgain);
    if (setAgain)
        setAgainLine_->setText(QStringLiteral("Set again in ") +
                               QString::fromStdString(state.reopened->assignmentTitle));

    const PaperAction action = paperActionFor(state.status);
    // The length is passed along with the data, so the label need not end in a null character.
    action_->setLabel(QString::fromUtf8(paperActionLabel(action).data(),
                                        static_cast<qsizetype>(paperActionLabel(action).size())));
    action_->setTone(state.status == PastpaperStatus::progress ? AppButtonTone::amber
                                                               : AppButtonTone::primary);

    const std::optional<QString> historyText = historyLinkText(state);
    // Also entered when there is neither a link nor a text for one; deleting the null pointer then
    // does nothing. A link whose text is unchanged is kept.
    if (!history_ || !historyText || history_->label() != *historyText) {
        delete history_;
        history_ = nullptr;
        if (historyText) {
            history_ = new AppLinkButton(
                *historyText, [this] { onHistory_(item_); }, style_.historyIcon);
            history_->setObjectName(QStringLiteral("library.card.history"));
            // Appended to the column, so a link made again lands below the action button as
            // before. The cast relies on the constructor having installed a QVBoxLayout.
            static_cast<QVBoxLayout *>(layout())->addWidget(history_, 0, Qt::AlignHCenter);
        }
    }
    update();
}

void BookletCard::elideTitle() {
    const QFontMetrics metrics(title_->font());
    // Cuts from fullTitle_ and not from the label's own text, which may already be shortened; that
    // way a title grows back when the card gets wider. The tooltip keeps the whole title within
    // reach.
    title_->setText(metrics.elidedText(fullTitle_, Qt::ElideRight, qMax(0, title_->width())));
    title_->setToolTip(fullTitle_);
}

void BookletCard::resizeEvent(QResizeEvent *event) {
    Pressable::resizeEvent(event);
    // The layout handles a resize before this handler runs, so title_ already has its new width.
    elideTitle();
}

void BookletCard::onStateChanged() {
    const double target = state().hovered ? 1.0 : 0.0;
    // Other state changes, such as a press, can arrive while the card is rising; an animation
    // already bound for the same target is left to run on.
    if (liftAnimation_.endValue().toDouble() == target &&
        liftAnimation_.state() == QAbstractAnimation::Running)
        return;
    if (lift_ == target)
        return;
    liftAnimation_.stop();
    // Starts from the present lift, so a pointer that leaves at 0.4 sends the card from 0.4 back
    // to 0 without a jump.
    liftAnimation_.setStartValue(lift_);
    liftAnimation_.setEndValue(target);
    liftAnimation_.start();
}

// The card is drawn `hoverLift` below the top of its cell at rest and at the
// top when raised, so the content moves with the paper.
void BookletCard::applyLift(double lift) {
    lift_ = lift;
    const int rise = qRound(style_.hoverLift * lift);
    const int reserve = qRound(style_.hoverLift);
    const QMargins pad = style_.cardPadding;
    // The top margin loses what the bottom one gains, so the card's height stays the same
    // throughout. With a hoverLift of 4 and a lift of 0.5, rise is 2: the content sits 2 below its
    // raised place and the bottom margin is 2 larger than at rest.
    layout()->setContentsMargins(style_.spineWidth + style_.bindingWidth + pad.left(),
                                 reserve - rise + pad.top(), pad.right(), pad.bottom() + rise);
    update();
}

void BookletCard::paintContent(QPainter &painter, const PressableState &) {
    painter.setRenderHint(QPainter::Antialiasing);
    const double rise = style_.hoverLift * lift_;
    // The half pixels put the border, which is 1 wide, on whole pixels. With a hoverLift of 4 the
    // sheet runs from 4.5 to 0.5 above the bottom at rest, and from 0.5 to 4.5 above the bottom
    // when raised.
    const QRectF paper =
        QRectF(rect()).adjusted(0.5, style_.hoverLift - rise + 0.5, -0.5, -rise - 0.5);
    if (lift_ > 0) {
        // A copy, because the alpha is scaled anew on each paint: an alpha of 40 is drawn as 20 at
        // half lift. Scaling the style's own shadows would fade them further every time.
        std::vector<BoxShadow> shadows = style_.hoverShadows;
        for (BoxShadow &shadow : shadows)
            shadow.colour = qRgba(qRed(shadow.colour), qGreen(shadow.colour), qBlue(shadow.colour),
                                  qRound(qAlpha(shadow.colour) * lift_));
        BoxShadow::paint(painter, shadows, paper, style_.cardRadius);
    }
    QPainterPath outline;
    outline.addRoundedRect(paper, style_.cardRadius, style_.cardRadius);
    painter.fillPath(outline, QColor::fromRgba(style_.cardFill));

    // The clip cuts the spine and the dashes to the rounded corners. It is lifted again before the
    // border is drawn, as the outer half of that line lies outside the outline.
    painter.save();
    painter.setClipPath(outline);
    const QRectF spine(paper.left(), paper.top(), style_.spineWidth, paper.height());
    painter.fillRect(spine, QColor::fromRgba(spineColour()));
    const double bindingLeft = spine.right() + style_.bindingDashInset;
    // The inset is taken off both sides: a binding 8 wide with an inset of 2 gets dashes 4 wide.
    const double dashWidth = style_.bindingWidth - 2 * style_.bindingDashInset;
    // The period must be greater than zero, or the loop would never reach the bottom of the sheet.
    for (double y = paper.top() + style_.bindingDashOffset; y < paper.bottom();
         y += style_.bindingDashPeriod) {
        painter.fillRect(QRectF(bindingLeft, y, dashWidth, style_.bindingDashHeight),
                         QColor::fromRgba(style_.bindingDash));
    }
    painter.restore();

    // Drawn last, so that the fill, spine and dashes do not cover the border's inner half.
    painter.setPen(QPen(QColor::fromRgba(style_.cardBorder), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

} // namespace quorlan
