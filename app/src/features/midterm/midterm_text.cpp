/*
 * Draws wrapped text with optional bold runs and reports a height that fits its width. Measuring
 * and painting both go through layOut(), so the lines counted for the height are the lines drawn;
 * a change to wrapping or fonts belongs there. No layout is cached: each call builds its own from
 * spans_, style_ and alignment_. The setters compare first, then ask for a new layout or only a
 * repaint, as the change requires.
 */
#include "features/midterm/midterm_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace quorlan {
namespace {

class MidtermTextAccessible : public QAccessibleWidget {
public:
    explicit MidtermTextAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        // Read from the widget at each request, so the name follows setSpans() without a copy to
        // keep in step.
        if (kind == QAccessible::Name)
            return static_cast<const MidtermText *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *accessibleFor(const QString &className, QObject *object) {
    // The name must include the namespace, as Qt's meta-object reports it, and must follow any
    // renaming of the class. Null leaves other objects to other factories.
    if (className == QLatin1String("quorlan::MidtermText") && object->isWidgetType())
        return new MidtermTextAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

void installAccessibleFactory() {
    // A static local is initialised once, so only the first MidtermText built installs the
    // factory.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    (void)installed;
}

// Lays the spans out in lines no wider than `width`, calling `placeLine`
// for each line with its index.
template <typename PlaceLine>
int layOut(QTextLayout &layout, const std::vector<MidtermSpan> &spans,
           const sitting::RunnerTextStyle &style, Qt::Alignment alignment, double width,
           PlaceLine &&placeLine) {
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const MidtermSpan &span : spans) {
        if (span.bold) {
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            // The range starts at the length joined so far: after "You have ", a bold "2" gets
            // start 9 and length 1. It must be taken before the text is appended.
            formats.append(
                {static_cast<int>(text.size()), static_cast<int>(span.text.size()), bold});
        }
        text += span.text;
    }
    layout.setText(text);
    layout.setFont(style.font());
    layout.setFormats(formats);
    QTextOption option(alignment);
    // Breaks between words where it can, and inside a word too long for the line, so that it
    // doesn't run past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int count = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Keeps the width at 1 or more, as a widget not yet laid out may have none.
        line.setLineWidth(std::max(1.0, width));
        placeLine(line, count);
        ++count;
    }
    layout.endLayout();
    return count;
}

} // namespace

MidtermText::MidtermText(const QString &key, std::vector<MidtermSpan> spans,
                         const sitting::RunnerTextStyle &style, Qt::Alignment alignment,
                         QWidget *parent)
    : QWidget(parent)
    , spans_(std::move(spans))
    , style_(style)
    , alignment_(alignment) {
    installAccessibleFactory();
    setObjectName(key);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts consult heightForWidth() only when the size policy says so.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

MidtermText::MidtermText(const QString &key, const QString &text,
                         const sitting::RunnerTextStyle &style, Qt::Alignment alignment,
                         QWidget *parent)
    : MidtermText(key, std::vector<MidtermSpan>{{text}}, style, alignment, parent) {}

QString MidtermText::text() const {
    QString joined;
    for (const MidtermSpan &span : spans_)
        joined += span.text;
    return joined;
}

void MidtermText::setText(const QString &text) {
    setSpans({{text}});
}

void MidtermText::setSpans(std::vector<MidtermSpan> spans) {
    // Setting the same text again costs no relayout and announces nothing to readers.
    if (spans == spans_)
        return;
    spans_ = std::move(spans);
    changed();
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void MidtermText::setColour(QRgb colour) {
    if (style_.colour == colour)
        return;
    style_.colour = colour;
    // A colour changes neither size nor name, so a repaint is enough.
    update();
}

int MidtermText::lineCount(double width) const {
    QTextLayout layout;
    return layOut(layout, spans_, style_, alignment_, width, [](QTextLine &, int) {});
}

int MidtermText::heightForWidth(int width) const {
    // An empty text takes no room at all instead of the height of one line.
    if (text().isEmpty())
        return 0;
    // Rounded up so the last line isn't cut: 3 lines of 22.5 make 67.5, hence 68.
    return static_cast<int>(std::ceil(lineCount(width) * style_.lineHeight()));
}

QSize MidtermText::sizeHint() const {
    QTextLayout layout;
    double widest = 0;
    // A width this large keeps ordinary text on one line, which gives its natural width.
    layOut(layout, spans_, style_, alignment_, 1e6,
           [&](QTextLine &line, int) { widest = std::max(widest, line.naturalTextWidth()); });
    const int width = static_cast<int>(std::ceil(widest));
    return {width, heightForWidth(std::max(width, 1))};
}

QSize MidtermText::minimumSizeHint() const {
    // Width 0 lets a layout squeeze the text as far as it likes; the height is the one needed at
    // the present width.
    return {0, heightForWidth(std::max(width(), 1))};
}

void MidtermText::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QColor::fromRgba(style_.colour));
    QTextLayout layout;
    const double lineHeight = style_.lineHeight();
    layOut(layout, spans_, style_, alignment_, width(), [&](QTextLine &line, int index) {
        // The space the scale gives beyond the glyphs is split evenly above
        // and below them.
        line.setPosition(QPointF(0, index * lineHeight + (lineHeight - line.height()) / 2));
    });
    layout.draw(&painter, QPointF(0, 0));
}

void MidtermText::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        changed();
}

// The geometry update makes the parent layout ask for the height again; update() alone would
// repaint in the old size.
void MidtermText::changed() {
    updateGeometry();
    update();
}

} // namespace quorlan
