/*
 * Builds both faces of a midterm card once and then switches between them by visibility as replies
 * arrive. showResult chooses the face and passes a released reply that differs from the last one
 * to showReleased, which fills the labels and rebuilds the button row. Download errors take a
 * separate path: the buttons get the callback kept here, and the owner sends the text back through
 * showDownloadError. The row given at construction fills in the subject and the ceiling where a
 * reply lacks them.
 */
#include "features/results/midterm_result_card.h"

#include "core/models/paper_subject.h"
#include "features/results/result_downloads.h"
#include "features/results/result_style.h"
#include "features/results/result_texts.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/app_card.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorlan {

namespace {

StyledLabel *label(const QString &text, const TextStyle &style, const QString &key) {
    auto *shown = new StyledLabel(text, style);
    shown->setObjectName(key);
    return shown;
}

// Constructing the layout with its owner installs it there, so widgets added to the column become
// the owner's children. Margins are zero so that nested columns line up.
QVBoxLayout *stack(QWidget *owner, int spacing) {
    auto *column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

} // namespace

// The widget pointers have no default values in the class; each is set in this body before a
// method can use it.
MidtermResultCard::MidtermResultCard(AppServices &services, MidtermRow row,
                                     std::function<void()> onCheckAgain,
                                     PdfDownloadButton::ErrorCallback onDownloadError,
                                     QWidget *parent)
    : QWidget(parent)
    , services_(services)
    , row_(std::move(row))
    , onDownloadError_(std::move(onDownloadError)) {
    const ResultStyle &style = ResultStyle::standard();
    auto *body = new QWidget;
    QVBoxLayout *column = stack(body, style.lineGap);
    column->addWidget(label(QStringLiteral("MIDTERM RESULT"), AppText::eyebrow(),
                            QStringLiteral("midtermEyebrow")));
    auto *title = label(QString::fromStdString(row_.title), AppText::heading(),
                        QStringLiteral("midtermTitle"));
    title->setWordWrap(true);
    column->addWidget(title);
    // Left empty here because a reply may name a different subject from the row; showResult writes
    // the text.
    subject_ = label(QString(), AppText::bodyMuted(), QStringLiteral("midtermSubject"));
    column->addWidget(subject_);
    column->addSpacing(style.lineGap);

    // Neither face is hidden here, so showResult must run before the card is seen, or both would
    // appear together.
    submitted_ = new QWidget;
    QVBoxLayout *waiting = stack(submitted_, style.lineGap);
    waiting->addWidget(label(QStringLiteral("Submitted"), AppText::cardTitle(),
                             QStringLiteral("midtermSubmitted")));
    auto *text = label(QStringLiteral("Your answers are in. Your teacher will release the results "
                                      "and your certificate shortly."),
                       AppText::bodyMuted(), QStringLiteral("midtermSubmittedText"));
    text->setWordWrap(true);
    waiting->addWidget(text);
    auto *checkAgain = new AppButton(QStringLiteral("Check again"), std::move(onCheckAgain),
                                     AppButtonTone::secondary);
    checkAgain->setObjectName(QStringLiteral("midtermCheckAgain"));
    waiting->addSpacing(style.lineGap);
    waiting->addWidget(checkAgain, 0, Qt::AlignLeft);
    column->addWidget(submitted_);

    released_ = new QWidget;
    QVBoxLayout *scoreColumn = stack(released_, style.lineGap);
    auto *scoreRow = new QHBoxLayout;
    scoreRow->setSpacing(style.lineGap);
    score_ = label(QString(), AppText::scoreLarge(), QStringLiteral("midtermScore"));
    ceiling_ = label(QString(), AppText::scoreSuffix(), QStringLiteral("midtermCeiling"));
    // Both labels are aligned to the bottom of the row; the extra bottom margin raises the smaller
    // ceiling text towards the baseline of the large score.
    ceiling_->setContentsMargins(0, 0, 0, style.largeSuffixLift);
    scoreRow->addWidget(score_, 0, Qt::AlignBottom);
    scoreRow->addWidget(ceiling_, 0, Qt::AlignBottom);
    scoreRow->addStretch(1);
    scoreColumn->addLayout(scoreRow);
    rank_ = label(QString(), AppText::body(), QStringLiteral("midtermRank"));
    scoreColumn->addWidget(rank_);
    buttons_ = new QWidget;
    scoreColumn->addSpacing(style.lineGap);
    scoreColumn->addWidget(buttons_);
    // The layout installs itself on buttons_, so the pointer is not kept. showReleased fetches it
    // through layout() and casts it back to QHBoxLayout, so the type must stay the same.
    new QHBoxLayout(buttons_);
    buttons_->layout()->setContentsMargins(0, 0, 0, 0);
    buttons_->layout()->setSpacing(style.buttonGap);
    downloadError_ = label(QString(), AppText::small().withColour(style.errorText),
                           QStringLiteral("midtermDownloadError"));
    downloadError_->setWordWrap(true);
    // An explicit hide survives showing the parent, so the line stays out of sight until
    // showDownloadError brings a text.
    downloadError_->hide();
    scoreColumn->addWidget(downloadError_);
    column->addWidget(released_);

    auto *card = new AppCard(body, style.cardPadding, style.cardRadius, style.cardBorder);
    card->setObjectName(QStringLiteral("midtermResultCard"));
    stack(this, 0)->addWidget(card);
}

void MidtermResultCard::showResult(const MidtermResult &result) {
    const std::string subject = result.subject.value_or(row_.subject);
    subject_->setText(QString::fromStdString(paperSubjectLabel(subject)));
    submitted_->setVisible(!result.released);
    released_->setVisible(result.released);
    // An empty shown_ differs from any reply, so the first released one is drawn. An equal reply
    // leaves the present download buttons alive.
    if (result.released && shown_ != result) {
        showReleased(result);
    }
    // Recorded for unreleased replies too, so the next comparison is with the last reply, not the
    // last one drawn.
    shown_ = result;
}

void MidtermResultCard::showReleased(const MidtermResult &result) {
    score_->setText(scoreText(result.totalScore));
    ceiling_->setText(QStringLiteral("/ %1").arg(result.scoreCeiling.value_or(row_.scoreCeiling)));
    const std::optional<MidtermCertificate> &certificate = result.certificate;
    // A certificate can come without a rank. Rank 3 with a cohort of 28 reads "Class rank 3 of
    // 28", without a cohort "Class rank 3"; with no rank the line is hidden and its old text does
    // not matter.
    const bool ranked = certificate && certificate->rank;
    rank_->setVisible(ranked);
    if (ranked) {
        QString text = QStringLiteral("Class rank %1").arg(*certificate->rank);
        if (certificate->cohortSize) {
            text += QStringLiteral(" of %1").arg(*certificate->cohortSize);
        }
        rank_->setText(text);
    }
    // The buttons depend on the reply: replaced only when the reply changed.
    auto *row = static_cast<QHBoxLayout *>(buttons_->layout());
    // takeAt hands over the item, so both it and its widget must be deleted here. The trailing
    // stretch has no widget, and deleting null does nothing; taking it out as well keeps stretches
    // from piling up.
    while (QLayoutItem *item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The certificate is fetched by its code, so an empty code gives no button even when it is
    // marked available. The report below needs only the attempt and is offered for every released
    // result.
    if (certificate && certificate->available && !certificate->code.empty()) {
        row->addWidget(
            result_downloads::midtermCertificate(services_, certificate->code, onDownloadError_));
    }
    row->addWidget(result_downloads::midtermReport(services_, result.attemptId, onDownloadError_));
    row->addStretch(1);
}

// No text clears and hides the line. It sits inside released_, so an error is seen only while the
// score is showing.
void MidtermResultCard::showDownloadError(const std::optional<QString> &text) {
    downloadError_->setText(text.value_or(QString()));
    downloadError_->setVisible(text.has_value());
}

} // namespace quorlan
