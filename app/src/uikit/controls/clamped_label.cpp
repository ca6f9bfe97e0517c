/*
 * Cuts wrapped text to a number of lines by laying it out for the label's width at each resize.
 * The full text is kept apart from the shown one, so widening the label brings words back.
 */
#include "uikit/controls/clamped_label.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace quorlan {

ClampedLabel::ClampedLabel(const QString &text, const TextStyle &style, int maxLines,
                           QWidget *parent)
    : StyledLabel(text, style, parent)
    , full_(text)
    , maxLines_(maxLines) {
    setWordWrap(true);
}

QString ClampedLabel::clamp(int width) const {
    if (width <= 0)
        return full_;
    QTextLayout layout(full_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    int lastStart = 0;
    bool more = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // One line beyond the limit is enough to know that the text is too long. With a limit of
        // 2, the third line sets the flag and lastStart stays at the second.
        if (lines == maxLines_) {
            more = true;
            break;
        }
        lastStart = line.textStart();
        ++lines;
    }
    layout.endLayout();
    if (!more)
        return full_;
    // The appended ellipsis makes sure that a cut is marked.
    const QString last = QFontMetricsF(font()).elidedText(full_.mid(lastStart) + QChar(0x2026),
                                                          Qt::ElideRight, width);
    return full_.left(lastStart) + last;
}

int ClampedLabel::heightForWidth(int width) const {
    const int lineHeight = QFontMetrics(font()).lineSpacing();
    return std::min(QLabel::heightForWidth(width), lineHeight * maxLines_);
}

void ClampedLabel::resizeEvent(QResizeEvent *event) {
    const QString shown = clamp(width());
    if (shown != text())
        setText(shown);
    StyledLabel::resizeEvent(event);
}

} // namespace quorlan
