/*
 * Lays out the annotation toolbar's card inside a larger overlay widget and keeps it placed and
 * marked. The constructor fills the card with swatches, underline buttons, delete and note, wiring
 * taps to whichever actions were supplied. After that there are two separate paths: a new anchor
 * or a resize goes through place, which moves the card and the mask together, and a new choice
 * goes through showChosen, which updates the buttons and the card's ring. The button lists keep
 * the order of the style tables, and showChosen relies on it to match them by index.
 */
#include "exam/tools/annotation_toolbar.h"

#include "core/models/wire_enum.h"
#include "exam/runner/runner_icons_glyph.h"
#include "exam/runner/runner_icons_painter.h"
#include "exam/runner/runner_style_css_line.h"
#include "exam/runner/runner_style_pressable.h"
#include "exam/tools/annotation_toolbar_style.h"
#include "uikit/controls/box_shadow.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace quorlan::sitting {

namespace style = annotation_toolbar_style;

namespace {

// The soft shadow under the card and the room it takes around it.
const std::vector<BoxShadow> &cardShadow() {
    static const std::vector<BoxShadow> shadow{{0x1A0F172A, {0, 4}, 12, -2},
                                               {0x0F0F172A, {0, 1}, 3, 0}};
    return shadow;
}
// A widget's mask clips painting as well as the pointer, so any shadow reaching beyond this room
// is cut off.
constexpr int kShadowRoom = 14;

// The wire names become part of the button keys, so a change to the wire text changes those keys
// too.
QString wireName(HighlightColor colour) {
    return QString::fromUtf8(std::string(toWire(colour)));
}
QString wireName(UnderlineStyle underline) {
    return QString::fromUtf8(std::string(toWire(underline)));
}

CssBorderStyle borderStyleOf(UnderlineStyle underline) {
    // With no default case the compiler can warn when a style is added to the enum. Dotted leaves
    // the switch and shares the final return, which also serves a value outside the enum.
    switch (underline) {
    case UnderlineStyle::solid:
        return CssBorderStyle::solid;
    case UnderlineStyle::dashed:
        return CssBorderStyle::dashed;
    case UnderlineStyle::dotted:
        break;
    }
    return CssBorderStyle::dotted;
}

// The card: white, bordered, rounded, with the chosen swatch's rings drawn
// behind it (they reach beyond the swatch's own box).
class ToolbarCard : public QWidget {
public:
    explicit ToolbarCard(QWidget *parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("toolbar"));
        setAccessibleName(QString::fromUtf8(style::kGroupLabel));
    }

    // A child of this card, set by showChosen and null when no colour is chosen. It is not owned
    // through this pointer.
    QWidget *chosenSwatch = nullptr;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(QColor::fromRgba(style::kCardBorder), 1));
        painter.setBrush(QColor::fromRgba(style::kCardFill));
        painter.drawRoundedRect(box, style::kCardRadius, style::kCardRadius);
        if (chosenSwatch == nullptr)
            return;
        // The swatch's geometry is in the card's coordinates, because the card is its direct
        // parent. A child cannot paint outside its own box, so the rings have to be drawn here.
        const QPointF centre = QRectF(chosenSwatch->geometry()).center();
        const double radius = style::kSwatchSize / 2.0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(style::kChosenOuterRing));
        // The larger disc goes first and the smaller one covers its middle, leaving a ring. The
        // swatch, painted later as a child, covers the centre in turn.
        painter.drawEllipse(centre, radius + style::kChosenOuterReach,
                            radius + style::kChosenOuterReach);
        painter.setBrush(QColor::fromRgba(style::kChosenInnerRing));
        painter.drawEllipse(centre, radius + 1, radius + 1);
    }
};

class SwatchButton : public RunnerPressable {
public:
    SwatchButton(const style::Swatch &swatch, QWidget *parent)
        : RunnerPressable(QStringLiteral("toolbar.color.") + wireName(swatch.colour), parent)
        , fill_(swatch.fill) {
        setFixedSize(style::kSwatchSize, style::kSwatchSize);
        setLabel(QString::fromUtf8(swatch.label));
    }

protected:
    void paintContent(QPainter &painter, const PressState &) override {
        painter.setRenderHint(QPainter::Antialiasing);
        // An unset selection counts as not chosen.
        const bool chosen = selected().value_or(false);
        const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(chosen ? Qt::NoPen : QPen(QColor::fromRgba(style::kSwatchRing), 1));
        painter.setBrush(QColor::fromRgba(fill_));
        // A chosen swatch fills its whole box so that it meets the rings behind it. Otherwise the
        // circle is drawn half a unit in, which keeps the 1 wide outline from being clipped at the
        // edge.
        painter.drawEllipse(chosen ? QRectF(rect()) : circle);
    }

private:
    QRgb fill_;
};

// A 32 × 32 button that draws an underline sample or a glyph.
class IconButton : public RunnerPressable {
public:
    IconButton(const QString &key, const QString &label, bool danger, QWidget *parent)
        : RunnerPressable(key, parent)
        , danger_(danger) {
        setFixedSize(style::kButtonSize, style::kButtonSize);
        setLabel(label);
    }

    void setActive(bool active) {
        // Setting the same state again costs no repaint, which matters because showChosen calls
        // this for each style button on any change of choice.
        if (active_ == active)
            return;
        active_ = active;
        update();
    }
    bool active() const { return active_; }

    // What the button shows: the sample wins if both are set, and with neither there is only the
    // background. The glyph is not copied and must outlive the button.
    std::optional<CssBorderStyle> sample;
    const LucideGlyph *glyph = nullptr;

protected:
    void paintContent(QPainter &painter, const PressState &state) override {
        painter.setRenderHint(QPainter::Antialiasing);
        std::optional<QRgb> fill;
        QRgb ink = style::kIdleInk;
        // Active comes before hover, so an active button looks the same under the pointer. The
        // danger colours appear only on hover; at rest such a button has the idle ink.
        if (active_) {
            fill = style::kActiveFill;
            ink = style::kActiveInk;
        } else if (state.hovered && danger_) {
            fill = style::kDangerFill;
            ink = style::kDangerInk;
        } else if (state.hovered) {
            fill = style::kHoverFill;
        }
        if (fill) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(*fill));
            painter.drawRoundedRect(QRectF(rect()), style::kButtonRadius, style::kButtonRadius);
        }
        if (state.focused) {
            painter.setPen(QPen(QColor::fromRgba(runner_palette::kFocusBlue), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), style::kButtonRadius,
                                    style::kButtonRadius);
        }
        if (sample) {
            const QSizeF size = CssLineStyle::standard().size;
            // This shifts the painter's origin for the rest of the call, so anything drawn after
            // the sample would land off its place.
            painter.translate(QRectF(rect()).center() - QPointF(size.width(), size.height()) / 2);
            painter.fillPath(CssLine::marks(*sample, size), QColor::fromRgba(ink));
        } else if (glyph != nullptr) {
            const QRectF box(0, 0, style::kGlyphSize, style::kGlyphSize);
            LucidePainter(*glyph, ink)
                .paint(painter, box.translated(QRectF(rect()).center() - box.center()));
        }
    }

private:
    bool danger_;
    bool active_ = false;
};

// The bar is the 1 wide line plus the margin on both sides, and the line is painted after the left
// margin, so it stands in the middle.
QWidget *divider(QWidget *parent) {
    class Divider : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent *) override {
            QPainter painter(this);
            painter.fillRect(QRect(style::kDividerMargin, 0, 1, height()),
                             QColor::fromRgba(style::kDividerColour));
        }
    };
    auto *bar = new Divider(parent);
    bar->setFixedSize(1 + 2 * style::kDividerMargin, style::kDividerHeight);
    return bar;
}

} // namespace

AnnotationToolbar::AnnotationToolbar(AnnotationToolbarActions actions, QWidget *parent)
    : QWidget(parent)
    , actions_(std::move(actions))
    , card_(new ToolbarCard(this)) {
    auto *row = new QHBoxLayout(card_);
    row->setContentsMargins(style::kPaddingX, style::kPaddingY, style::kPaddingX, style::kPaddingY);
    row->setSpacing(style::kGap);
    // Keeps the card at the size its contents ask for; the overlay's own size never stretches it.
    row->setSizeConstraint(QLayout::SetFixedSize);
    for (const auto &swatch : style::kSwatches) {
        auto *button = new SwatchButton(swatch, card_);
        const HighlightColor colour = swatch.colour;
        // A button whose action is missing is still shown, but gets no tap handler. The lambdas
        // can hold this because the toolbar owns the buttons through the card, so they do not
        // outlive it.
        if (actions_.onColor)
            button->setOnTap([this, colour] { actions_.onColor(colour); });
        swatches_.push_back(button);
        row->addWidget(button);
    }
    row->addWidget(divider(card_));
    for (const auto &entry : style::kStyleButtons) {
        auto *button = new IconButton(QStringLiteral("toolbar.underline.") + wireName(entry.style),
                                      QString::fromUtf8(entry.label), false, card_);
        button->sample = borderStyleOf(entry.style);
        const UnderlineStyle underline = entry.style;
        if (actions_.onUnderline)
            button->setOnTap([this, underline] { actions_.onUnderline(underline); });
        styleButtons_.push_back(button);
        row->addWidget(button);
    }
    row->addWidget(divider(card_));
    // Delete is the one button created with the danger flag.
    auto *remove = new IconButton(QStringLiteral("toolbar.delete"),
                                  QString::fromUtf8(style::kDeleteLabel), true, card_);
    remove->glyph = &lucide::kTrash2;
    if (actions_.onDelete)
        remove->setOnTap([this] { actions_.onDelete(); });
    row->addWidget(remove);
    auto *note = new IconButton(QStringLiteral("toolbar.note"),
                                QString::fromUtf8(style::kNoteLabel), false, card_);
    note->glyph = &lucide::kStickyNote;
    if (actions_.onNote)
        note->setOnTap([this] { actions_.onNote(); });
    row->addWidget(note);
    card_->adjustSize();
    // Brings the new buttons in line with the stored choice before the first paint.
    showChosen();
}

void AnnotationToolbar::setAnchor(const ToolbarAnchor &anchor) {
    if (anchor_ == anchor)
        return;
    anchor_ = anchor;
    place();
}

// Both values are replaced together, so an empty one clears that choice rather than leaving it as
// it was.
void AnnotationToolbar::setChosen(std::optional<HighlightColor> colour,
                                  std::optional<UnderlineStyle> underline) {
    colour_ = colour;
    underline_ = underline;
    showChosen();
}

void AnnotationToolbar::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The position depends on the overlay's size as well as the anchor, so a resize has to place
    // the card again.
    place();
}

void AnnotationToolbar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painted on the overlay, since the shadow lies outside the card; the card is a child and
    // covers the part beneath it.
    BoxShadow::paint(painter, cardShadow(), QRectF(card_->geometry()), style::kCardRadius);
}

void AnnotationToolbar::place() {
    // The size must be settled before it is passed to the placement below.
    card_->adjustSize();
    const QPointF at = placeAnnotationToolbar(anchor_, size(), card_->size());
    card_->move(at.toPoint());
    // Only the card and its shadow take the pointer; the rest of the overlay
    // stays live.
    setMask(
        QRegion(card_->geometry().adjusted(-kShadowRoom, -kShadowRoom, kShadowRoom, kShadowRoom)));
    update();
}

void AnnotationToolbar::showChosen() {
    auto *card = static_cast<ToolbarCard *>(card_);
    // Cleared first, so that when no swatch matches no ring is left from the previous choice.
    card->chosenSwatch = nullptr;
    for (std::size_t i = 0; i < swatches_.size(); ++i) {
        // An empty optional equals no colour, so without a choice each swatch is deselected.
        const bool chosen = colour_ == style::kSwatches[i].colour;
        swatches_[i]->setSelected(chosen);
        swatches_[i]->update();
        if (chosen)
            card->chosenSwatch = swatches_[i];
    }
    for (std::size_t i = 0; i < styleButtons_.size(); ++i)
        static_cast<IconButton *>(styleButtons_[i])
            ->setActive(underline_ == style::kStyleButtons[i].style);
    // The rings belong to the card's painting, so repainting the swatches alone would not move
    // them.
    card_->update();
}

} // namespace quorlan::sitting
