/*
 * Lays out a notice as one row of warning glyph, text and dismiss chip on a white card with a red
 * outline. The text takes the width the other two leave, so the card grows taller as it gets
 * narrower. heightForWidth() repeats the row's arithmetic by hand and has to change along with the
 * row.
 */
#include "features/midterm/midterm_overlay_notice.h"

#include "features/midterm/midterm_chip_button.h"
#include "features/midterm/midterm_status_glyph.h"
#include "features/midterm/midterm_status_style.h"
#include "features/midterm/midterm_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <algorithm>

namespace quorlan {

namespace {
constexpr int kGlyphSize = 20;
} // namespace

OffscreenNotice::OffscreenNotice(const QString &text, std::function<void()> dismiss,
                                 QWidget *parent)
    : QWidget(parent) {
    using namespace midterm_palette;
    setObjectName(QStringLiteral("midterm.offscreenNotice"));
    setMaximumWidth(MidtermStatusStyle::standard().noticeWidth);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(
        new MidtermStatusGlyph(LucideIcon{midterm_status_icons::kTriangleAlert}, kGlyphSize, kRed),
        0, Qt::AlignTop);
    text_ = new MidtermText(QStringLiteral("notice.text"), text, midtermText(14, {.colour = kInk}));
    row->addWidget(text_, 1);
    gotIt_ = new MidtermChipButton(QStringLiteral("midterm.notice.gotIt"),
                                   midterm_status_text::kGotIt, std::move(dismiss));
    row->addWidget(gotIt_, 0, Qt::AlignVCenter);
}

// Works out the text's share of the width first: at 400 wide with a chip of 80, 400 - 16 - 12 - 20
// - 80 - 2 × 12 leaves 248.
int OffscreenNotice::heightForWidth(int width) const {
    const QMargins margins = layout()->contentsMargins();
    const int spacing = layout()->spacing();
    const int textWidth = width - margins.left() - margins.right() - kGlyphSize -
                          gotIt_->sizeHint().width() - 2 * spacing;
    // The text is never asked about a width below 1, and the chip sets the height when it is
    // taller than the text.
    const int inside =
        std::max(text_->heightForWidth(std::max(textWidth, 1)), gotIt_->sizeHint().height());
    return inside + margins.top() + margins.bottom();
}

void OffscreenNotice::setText(const QString &text) {
    text_->setText(text);
}

QString OffscreenNotice::text() const {
    return text_->text();
}

void OffscreenNotice::paintEvent(QPaintEvent *) {
    using namespace midterm_palette;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(kRedLine), 1));
    painter.setBrush(QColor::fromRgba(kWhite));
    // The half-pixel inset centres the 1-pixel pen on whole pixels and keeps the outline inside
    // the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

} // namespace quorlan
