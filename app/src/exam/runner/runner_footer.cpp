/*
 * Builds and refreshes the bar under a module. The constructor creates the name, the pill and the
 * three buttons once and lays them out; after that, setInputs is the one path by which new state
 * reaches them, and the constructor ends with it too. Taps run the callbacks from the latest
 * inputs. The style is held by reference throughout, so it must outlive the footer.
 */
#include "exam/runner/runner_footer.h"

#include "exam/runner/exam_header_focus_ring.h"
#include "exam/runner/runner_footer_button.h"
#include "exam/runner/runner_icons_painter.h"

#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

namespace quorlan::sitting {

namespace {

// Counted on each side: a button is 72 wider than its label and 20 taller than its line.
constexpr QSizeF kButtonPadding{36, 10};
constexpr double kBackFaded = 0.4;
constexpr double kNextFaded = 0.6;
constexpr double kSubmitFaded = 0.5;

} // namespace

// The dark pill in the middle: where the student is, and the way to the
// navigator. Shown even without questions, so the footer keeps its shape.
class ExamFooter::PositionPill : public RunnerPressable {
public:
    // Fixed both ways, so the layout gives the pill its size hint and never stretches it. A new
    // label therefore needs updateGeometry, which setInputs calls.
    PositionPill(const RunnerFooterStyle &style, QWidget *parent)
        : RunnerPressable(QStringLiteral("footer.navigator"), parent)
        , style_(style) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        const double textWidth = style_.position.width(label());
        // Without a label there is nothing to keep apart from the chevron, so the gap goes. In the
        // default style that leaves 18 * 2 for the padding and 18 for the glyph, 54 in all if
        // empty text measures 0.
        const double gap = label().isEmpty() ? 0 : style_.positionGap;
        return {static_cast<int>(std::ceil(style_.positionPaddingX * 2 + textWidth + gap +
                                           style_.positionGlyph)),
                static_cast<int>(
                    std::ceil(style_.position.lineHeight() + style_.positionPaddingY * 2))};
    }

protected:
    void paintContent(QPainter &painter, const PressState &state) override {
        painter.setRenderHint(QPainter::Antialiasing);
        const double radius = height() / 2.0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(
            QColor::fromRgba(state.hovered ? style_.positionFillHovered : style_.positionFill));
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        const double textWidth = style_.position.width(label());
        const double x = style_.positionPaddingX;
        // One extra pixel of width leaves slack for rounding in the text measurement.
        style_.position.paint(painter, QRectF(x, 0, textWidth + 1, height()),
                              Qt::AlignLeft | Qt::AlignVCenter, label());
        const double glyph = style_.positionGlyph;
        // Measured from the right edge, while the label is placed from the left; the gap between
        // them is what sizeHint reserved.
        const double glyphLeft = width() - style_.positionPaddingX - glyph;
        LucidePainter(lucide::kChevronUp, style_.position.colour)
            .paint(painter, QRectF(glyphLeft, (height() - glyph) / 2, glyph, glyph));
        if (state.focused)
            paintFocusRing(painter, QRectF(rect()), radius);
    }

private:
    const RunnerFooterStyle &style_;
};

// The index counts from zero, so index 2 of 27 gives "Question 3 of 27". It is not checked against
// the count.
QString ExamFooter::positionLabel(std::int64_t index, std::int64_t count) {
    if (count <= 0)
        return {};
    return QStringLiteral("Question %1 of %2").arg(index + 1).arg(count);
}

ExamFooter::ExamFooter(Inputs inputs, QWidget *parent, const RunnerFooterStyle &style)
    : QWidget(parent)
    , style_(style)
    , name_(new StudentName(this, style))
    , position_(new PositionPill(style, this))
    , back_(
          new IndigoButton(QStringLiteral("footer.back"), kBackFaded, kButtonPadding, this, style))
    , next_(
          new IndigoButton(QStringLiteral("footer.next"), kNextFaded, kButtonPadding, this, style))
    , submit_(new IndigoButton(QStringLiteral("footer.submit"), kSubmitFaded, kButtonPadding, this,
                               style)) {
    setObjectName(QStringLiteral("footer"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    back_->setText(QStringLiteral("Back"));
    next_->setText(QStringLiteral("Next"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(static_cast<int>(style.paddingX), static_cast<int>(style.paddingY),
                            static_cast<int>(style.paddingX), static_cast<int>(style.paddingY));
    row->setSpacing(0);
    // The name and the buttons share the free width half and half, so the
    // pill stays in the middle whatever the name's length.
    row->addWidget(name_, 1);
    row->addWidget(position_);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(static_cast<int>(style.buttonSpacing));
    // The stretch takes the spare width of this half and pushes the buttons to the right edge.
    buttons->addStretch();
    buttons->addWidget(back_);
    buttons->addWidget(next_);
    buttons->addWidget(submit_);
    row->addLayout(buttons, 1);

    // Last, because setInputs writes to every child made above.
    setInputs(std::move(inputs));
}

void ExamFooter::setInputs(Inputs inputs) {
    // Stored first: the parameter is moved from here, so everything below reads the member.
    inputs_ = std::move(inputs);
    name_->setText(inputs_.studentName);
    position_->setLabel(inputs_.positionLabel);
    position_->setOnTap(inputs_.onPosition);
    position_->updateGeometry();
    position_->update();

    back_->setEnabledFlag(inputs_.canGoBack && !inputs_.coolingDown);
    back_->setOnTap(inputs_.onBack);
    back_->update();

    // Next and Submit take turns in the same place, as exactly one of them is made visible for any
    // inputs.
    next_->setVisible(!inputs_.onLastQuestion);
    next_->setEnabledFlag(!inputs_.coolingDown);
    next_->setOnTap(inputs_.onNext);
    next_->update();

    submit_->setVisible(inputs_.onLastQuestion);
    // The two labels differ in width; setText also renews the geometry, so the button resizes with
    // its label. The repaint it requests runs later and so already sees the enabled flag set
    // below.
    submit_->setText(inputs_.submitting ? QStringLiteral("Submitting…") : QStringLiteral("Submit"));
    submit_->setEnabledFlag(!inputs_.submitting && !inputs_.coolingDown);
    submit_->setOnTap(inputs_.onSubmit);
}

void ExamFooter::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(style_.background));
}

} // namespace quorlan::sitting
