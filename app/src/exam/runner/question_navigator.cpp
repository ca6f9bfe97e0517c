/*
 * Shows the question navigator: a scrim over the whole widget, a card with title, legend, question
 * grid and review button, and a triangle below the card. The constructor builds everything once
 * and ends with setInputs(), which can be called again to swap the data. Handlers read inputs_
 * when they fire, so a swap takes effect without reconnecting them. The navigator gives itself no
 * layout; place() sets the geometry after each resize and each change of inputs. Choices are
 * reported through callbacks, and taking the navigator away is left to its owner.
 */
#include "exam/runner/question_navigator.h"

#include "exam/runner/exam_header_focus_ring.h"
#include "exam/runner/question_navigator_legend.h"
#include "exam/runner/runner_icons_painter.h"
#include "exam/runner/runner_style_pointer_sink.h"
#include "exam/runner/runner_style_pressable.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace quorlan::sitting {

namespace {

// The card's corner cross: grey, darker while hovered.
class CloseButton : public RunnerPressable {
public:
    CloseButton(const QuestionNavigatorStyle &style, QWidget *parent)
        : RunnerPressable(QStringLiteral("navigator.close"), parent)
        , style_(style) {
        setLabel(QStringLiteral("Close question navigator"));
        // Leaves 4 px round the glyph on each side, which enlarges the target and gives the focus
        // ring room.
        const int side = style.closeGlyph + 8;
        setFixedSize(side, side);
    }

protected:
    void paintContent(QPainter &painter, const PressState &state) override {
        painter.setRenderHint(QPainter::Antialiasing);
        const double glyph = style_.closeGlyph;
        LucidePainter(lucide::kX, state.hovered ? style_.closeHovered : style_.close)
            .paint(painter, QRectF((width() - glyph) / 2, (height() - glyph) / 2, glyph, glyph));
        if (state.focused)
            paintFocusRing(painter, QRectF(rect()), 6);
    }

private:
    const QuestionNavigatorStyle &style_;
};

// "Go to Review Page": an indigo outline, pale blue while hovered.
class ReviewButton : public RunnerPressable {
public:
    ReviewButton(const QuestionNavigatorStyle &style, QWidget *parent)
        : RunnerPressable(QStringLiteral("navigator.review"), parent)
        , style_(style) {
        setLabel(QStringLiteral("Go to Review Page"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        // Adds 24 px on each side of the text and 10 px above and below; rounding up keeps a
        // fractional width from being cut.
        return {static_cast<int>(std::ceil(style_.review.width(label()) + 48)),
                static_cast<int>(std::ceil(style_.review.lineHeight() + 20))};
    }

protected:
    void paintContent(QPainter &painter, const PressState &state) override {
        painter.setRenderHint(QPainter::Antialiasing);
        // Half of the 2 px pen falls outside its path, so an inset of 1 keeps the outline inside
        // the widget.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        const double radius = box.height() / 2;
        painter.setPen(QPen(QColor::fromRgba(style_.reviewLine), 2));
        painter.setBrush(state.hovered ? QColor::fromRgba(style_.reviewHoverFill)
                                       : QColor(Qt::transparent));
        painter.drawRoundedRect(box, radius, radius);
        style_.review.paint(painter, QRectF(rect()), Qt::AlignCenter, label());
        if (state.focused)
            paintFocusRing(painter, QRectF(rect()), radius + 1);
    }

private:
    const QuestionNavigatorStyle &style_;
};

// The white triangle under the card, pointing at the position pill.
class Pointer : public QWidget {
public:
    explicit Pointer(const QuestionNavigatorStyle &style, QWidget *parent)
        : QWidget(parent)
        , style_(style) {
        // The triangle takes no clicks itself; they go to the scrim underneath, like others
        // outside the card.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(static_cast<int>(style.pointerWidth), static_cast<int>(style.pointerHeight));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(style_.card));
        const QPointF corners[] = {{0, 0}, {double(width()), 0}, {width() / 2.0, double(height())}};
        painter.drawPolygon(corners, 3);
    }

private:
    const QuestionNavigatorStyle &style_;
};

} // namespace

// The card takes the clicks that miss its controls, so they neither reach
// the scrim nor close the navigator.
class QuestionNavigator::Card : public QWidget {
public:
    Card(const QuestionNavigatorStyle &style, QWidget *parent)
        : QWidget(parent)
        , style_(style) {
        setObjectName(QStringLiteral("navigator.card"));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(style_.card));
        painter.drawRoundedRect(QRectF(rect()), style_.cardRadius, style_.cardRadius);
    }
    // An ignored mouse event travels on to the parent widget; accepting it ends it here.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }

private:
    const QuestionNavigatorStyle &style_;
};

// The child widgets keep references to style, so it must outlive the navigator. title_ and grid_
// are made without a parent and get card_ as theirs when its layouts take them in.
QuestionNavigator::QuestionNavigator(Inputs inputs, QWidget *parent,
                                     const QuestionNavigatorStyle &style)
    : QWidget(parent)
    , style_(style)
    , scrim_(new PointerSink(
          [this] {
              if (inputs_.onClose)
                  inputs_.onClose();
          },
          style.scrim, nullptr, this))
    , card_(new Card(style, this))
    , title_(new RunnerLabel({}, style.title))
    , grid_(new QuestionGrid(10, true, nullptr, style)) {
    setObjectName(QStringLiteral("navigator"));
    scrim_->setObjectName(QStringLiteral("navigator.scrim"));

    auto *shadow = new QGraphicsDropShadowEffect(card_);
    shadow->setBlurRadius(40);
    shadow->setOffset(0, 12);
    shadow->setColor(QColor(15, 23, 43, 70));
    card_->setGraphicsEffect(shadow);

    auto *column = new QVBoxLayout(card_);
    const int padding = static_cast<int>(style.cardPadding);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(static_cast<int>(style.sectionSpacing));

    // The title keeps clear of the close button on both sides, so it stays
    // centred on the card.
    auto *heading = new QHBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    title_->setObjectName(QStringLiteral("navigator.title"));
    title_->setElided(true);
    auto *close = new CloseButton(style, card_);
    heading->addSpacing(close->width());
    heading->addWidget(title_, 1);
    close->setOnTap([this] {
        if (inputs_.onClose)
            inputs_.onClose();
    });
    heading->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(heading);

    auto *legend = new QHBoxLayout;
    legend->setSpacing(static_cast<int>(style.legendSpacing));
    legend->addStretch();
    legend->addWidget(legendItem(legendGlyph(lucide::kMapPin, style.pinColour, false, style),
                                 QStringLiteral("Current"), style));
    legend->addWidget(
        legendItem(new UnansweredSwatch(4, nullptr, style), QStringLiteral("Unanswered"), style));
    legend->addWidget(legendItem(legendGlyph(lucide::kFlag, style.flag, true, style),
                                 QStringLiteral("For Review"), style));
    legend->addStretch();
    column->addLayout(legend);
    column->addWidget(dividerLine(style.divider));
    column->addWidget(grid_);
    column->addWidget(dividerLine(style.divider));
    auto *review = new ReviewButton(style, card_);
    review->setOnTap([this] {
        // Closed first, so the review page does not open under the card.
        if (inputs_.onClose)
            inputs_.onClose();
        // inputs_ is read again after onClose, so that callback must not destroy the navigator on
        // the spot; deleteLater() leaves it alive long enough.
        if (inputs_.onReview)
            inputs_.onReview();
    });
    column->addWidget(review, 0, Qt::AlignHCenter);

    pointer_ = new Pointer(style, this);
    // Comes last because it fills title_ and grid_, and its place() call also moves pointer_.
    setInputs(std::move(inputs));
}

void QuestionNavigator::setInputs(Inputs inputs) {
    // Stored first, because the lines below read the new values from inputs_ and the argument has
    // been moved from.
    inputs_ = std::move(inputs);
    title_->setText(inputs_.title + QStringLiteral(" Questions"));
    // Chooses first and closes second, the reverse of the review button. onCell must leave the
    // navigator alive, since inputs_.onClose is read after it.
    grid_->setQuestions(inputs_.questionCount, inputs_.cellState, [this](int index) {
        if (inputs_.onCell)
            inputs_.onCell(index);
        if (inputs_.onClose)
            inputs_.onClose();
    });
    // A different question count can change the card's height, so it is placed again even without
    // a resize.
    place();
}

QWidget *QuestionNavigator::card() const {
    return card_;
}

void QuestionNavigator::resizeEvent(QResizeEvent *) {
    place();
}

// Paints nothing itself: the scrim, the card and the pointer do the drawing.
void QuestionNavigator::paintEvent(QPaintEvent *) {}

void QuestionNavigator::place() {
    scrim_->setGeometry(rect());
    const double available = width() - style_.cardSideMargin * 2;
    // A 500 px wide navigator with 20 px side margins and a 600 px maximum gets min(600, 460) =
    // 460 px, starting at x 20. When the margins exceed the width, 0 replaces the negative result.
    const int cardWidth = static_cast<int>(std::max(0.0, std::min(style_.cardMaxWidth, available)));
    // A layout whose height depends on its width must be asked for the height at the chosen width;
    // sizeHint() goes by the preferred width and could cut the content short.
    const int cardHeight = card_->layout()->hasHeightForWidth()
                               ? card_->layout()->totalHeightForWidth(cardWidth)
                               : card_->sizeHint().height();
    const int left = (width() - cardWidth) / 2;
    // Measured up from the bottom, so a taller card grows upwards while its lower edge stays put.
    // At height 700 with a cardBottom of 90, a 400 px card starts at 210 and the pointer at 610.
    const int top = height() - static_cast<int>(style_.cardBottom) - cardHeight;
    card_->setGeometry(left, top, cardWidth, cardHeight);
    if (pointer_) {
        pointer_->move((width() - pointer_->width()) / 2, top + cardHeight);
        // Brought above its siblings so that the scrim cannot cover it.
        pointer_->raise();
    }
}

} // namespace quorlan::sitting
