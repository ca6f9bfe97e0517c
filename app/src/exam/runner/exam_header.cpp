/*
 * Builds and paints the bar at the top of a module, with the title and directions toggle on the
 * left, the timer in the middle and the tools on the right. The constructor creates and places the
 * child widgets once, then setInputs() fills them and is called again for later changes. Taps
 * leave through the callbacks in the inputs, so the bar does not flip its own open or active
 * states. The style is held by reference throughout and must outlive the widgets.
 */
#include "exam/runner/exam_header.h"

#include "exam/runner/exam_header_battery.h"
#include "exam/runner/exam_header_focus_ring.h"
#include "exam/runner/exam_header_tool_button.h"
#include "exam/runner/runner_icons_painter.h"
#include "exam/runner/runner_style_pressable.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace quorlan::sitting {

// The section title on one line, cut with an ellipsis when the column is
// too narrow.
class ExamHeader::Title : public QWidget {
public:
    Title(const ExamHeaderStyle &style, QWidget *parent)
        : QWidget(parent)
        , style_(style) {
        setObjectName(QStringLiteral("header.title"));
        // The ignored horizontal policy lets the column decide the width, so a long title is cut
        // instead of pushing the timer aside.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // The full text stays in text_ and in the accessible name even when the painted title is cut.
    // A repaint is enough, since the height depends on the font alone and the layout ignores the
    // width.
    void setText(const QString &text) {
        text_ = text;
        setAccessibleName(text);
        update();
    }

    QSize sizeHint() const override {
        return {static_cast<int>(std::ceil(style_.title.width(text_))),
                static_cast<int>(std::ceil(style_.title.lineHeight()))};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        // The cut is worked out at each paint from the current width, so it follows a resize
        // without any stored state.
        const QString shown =
            QFontMetricsF(style_.title.font()).elidedText(text_, Qt::ElideRight, width());
        style_.title.paint(painter, QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

private:
    const ExamHeaderStyle &style_;
    QString text_;
};

// "Directions" and a chevron that points up while the directions are open.
class ExamHeader::DirectionsToggle : public RunnerPressable {
public:
    DirectionsToggle(const ExamHeaderStyle &style, QWidget *parent)
        : RunnerPressable(QStringLiteral("header.directions"), parent)
        , style_(style) {
        setLabel(QStringLiteral("Directions"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // Must add up the same parts that paintContent() lays out. With text 60.2 wide and a glyph of
    // 14, the text starts at 3, the chevron runs from 67.2 to 81.2, and the right padding ends at
    // 84.2, which rounds up to 85.
    QSize sizeHint() const override {
        const double width =
            kPadding * 2 + style_.directions.width(label()) + kGap + style_.directionsGlyph;
        return {static_cast<int>(std::ceil(width)),
                static_cast<int>(std::ceil(style_.directions.lineHeight() + kPadding * 2))};
    }

protected:
    void paintContent(QPainter &painter, const PressState &state) override {
        painter.setRenderHint(QPainter::Antialiasing);
        // The chevron takes its colour from this style too, so text and glyph darken together on
        // hover.
        const RunnerTextStyle text = state.hovered
                                         ? style_.directions.withColour(runner_palette::kSlate900)
                                         : style_.directions;
        const double textWidth = text.width(label());
        text.paint(painter, QRectF(kPadding, 0, textWidth + 1, height()),
                   Qt::AlignLeft | Qt::AlignVCenter, label());
        const double glyph = style_.directionsGlyph;
        const QRectF box(kPadding + textWidth + kGap, (height() - glyph) / 2, glyph, glyph);
        // Saving and restoring the painter confines the half turn to the chevron; the focus ring
        // below is drawn unrotated.
        painter.save();
        if (selected().value_or(false)) {
            // Half a turn about the glyph's centre: the chevron points up.
            painter.translate(box.center());
            painter.rotate(180);
            painter.translate(-box.center());
        }
        LucidePainter(lucide::kChevronDown, text.colour).paint(painter, box);
        painter.restore();
        if (state.focused)
            paintFocusRing(painter, QRectF(rect()), 6);
    }

private:
    static constexpr double kPadding = 3;
    static constexpr double kGap = 4;
    const ExamHeaderStyle &style_;
};

namespace {

// The returned painter keeps a reference to the glyph, which must therefore outlive the button,
// but a copy of the size. Dividing by 2.0 keeps odd sizes centred: a size of 19 starts 9.5 before
// the centre.
ToolButton::IconPainter glyphIcon(const LucideGlyph &glyph, int size) {
    return [&glyph, size](QPainter &painter, const QRectF &box, QRgb colour) {
        const QRectF inner(box.center().x() - size / 2.0, box.center().y() - size / 2.0, size,
                           size);
        LucidePainter(glyph, colour).paint(painter, inner);
    };
}

ToolButton::IconPainter referenceMark(const ExamHeaderStyle &style) {
    return [&style](QPainter &painter, const QRectF &box, QRgb colour) {
        // The mark is text and may need more room than a glyph, so a 24 by 24 box grows to 40 by
        // 32 around the same centre.
        const QRectF wide = box.adjusted(-8, -4, 8, 4);
        style.referenceMark.withColour(colour).paint(painter, wide, Qt::AlignCenter,
                                                     QStringLiteral("x²"));
    };
}

} // namespace

ExamHeader::ExamHeader(Inputs inputs, QWidget *moreButton, QWidget *parent,
                       const ExamHeaderStyle &style)
    : QWidget(parent)
    , style_(style)
    , title_(new Title(style, this))
    , directions_(new DirectionsToggle(style, this))
    , timer_(new ExamTimer(inputs.timer, this))
    , calculator_(new ToolButton(QStringLiteral("header.calculator"), QStringLiteral("Calculator"),
                                 glyphIcon(lucide::kCalculator, style.calculatorGlyph), this,
                                 style))
    , reference_(new ToolButton(QStringLiteral("header.reference"), QStringLiteral("Reference"),
                                referenceMark(style), this, style))
    , highlighter_(new ToolButton(QStringLiteral("header.highlighter"),
                                  QStringLiteral("Highlights & Notes"),
                                  glyphIcon(lucide::kPenLine, style.highlighterGlyph), this, style))
    , more_(moreButton)
    , battery_(new BatteryIndicator(this, style)) {
    setObjectName(QStringLiteral("header"));
    setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *columns = new QGridLayout(this);
    columns->setContentsMargins(static_cast<int>(style.paddingX), static_cast<int>(style.paddingY),
                                static_cast<int>(style.paddingX), static_cast<int>(style.paddingY));
    columns->setHorizontalSpacing(16);
    // Equal stretch shares the width evenly among the columns while their contents fit, which
    // keeps the timer in the middle.
    for (int column = 0; column < 3; ++column)
        columns->setColumnStretch(column, 1);

    auto *left = new QVBoxLayout;
    left->setSpacing(2);
    left->addStretch();
    left->addWidget(title_);
    left->addWidget(directions_, 0, Qt::AlignLeft);
    left->addStretch();
    columns->addLayout(left, 0, 0);
    columns->addWidget(timer_, 0, 1, Qt::AlignCenter);

    auto *right = new QHBoxLayout;
    right->setSpacing(static_cast<int>(style.toolSpacing));
    right->addStretch();
    right->addWidget(calculator_);
    right->addWidget(reference_);
    right->addWidget(highlighter_);
    // A null button is allowed and leaves no gap. Otherwise reparenting makes the header its
    // owner, and the QPointer clears itself if the button is destroyed earlier.
    if (more_) {
        more_->setParent(this);
        more_->setObjectName(QStringLiteral("runner.moreButton"));
        right->addWidget(more_);
    }
    right->addWidget(battery_);
    columns->addLayout(right, 0, 2);

    // Comes last because it needs every child to exist, and because the timer's constructor reads
    // inputs.timer before the inputs are moved away.
    setInputs(std::move(inputs));
}

void ExamHeader::setInputs(Inputs inputs) {
    // The parameter is empty after the move, so everything below reads from inputs_.
    inputs_ = std::move(inputs);
    title_->setText(inputs_.title);
    directions_->setSelected(inputs_.directionsOpen);
    directions_->setOnTap(inputs_.onDirections);
    directions_->update();
    timer_->setInputs(inputs_.timer);

    calculator_->setVisible(inputs_.showCalculator);
    calculator_->setActive(inputs_.calculatorOpen);
    calculator_->setOnTap(inputs_.onCalculator);
    reference_->setVisible(inputs_.showReference);
    reference_->setActive(inputs_.referenceOpen);
    reference_->setOnTap(inputs_.onReference);
    highlighter_->setActive(inputs_.highlighterOn);
    highlighter_->setOnTap(inputs_.onHighlighter);

    // Visibility and content are decided separately: a reading without a percentage is still
    // handed over, but the indicator stays hidden.
    battery_->setVisible(batteryIsShown(inputs_.battery));
    if (inputs_.battery)
        battery_->setBattery(*inputs_.battery);
}

void ExamHeader::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // Automatic background filling is off, so this fill provides the bar's colour; the children
    // are painted over it.
    painter.fillRect(rect(), QColor::fromRgba(style_.background));
}

} // namespace quorlan::sitting
