/*
 * A fixed-size widget that keeps a glyph pointer and its colours and hands them to a short-lived
 * painter in each paint event. The setters store a value and schedule a repaint, and skip both
 * when nothing changed.
 */
#include "exam/runner/runner_icons_view.h"

#include "exam/runner/runner_icons_painter.h"
#include "exam/runner/svg_path.h"

#include <QPainter>
#include <QtDebug>

namespace quorlan::sitting {

LucideIcon::LucideIcon(const LucideGlyph &glyph, int size, QRgb colour, std::optional<QRgb> fill,
                       QWidget *parent)
    : QWidget(parent)
    , glyph_(&glyph)
    , colour_(colour)
    , fill_(fill) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LucideIcon::setGlyph(const LucideGlyph &glyph) {
    // Glyphs are compared by address and only the pointer is kept, so the glyph must outlive the
    // icon.
    if (glyph_ == &glyph)
        return;
    glyph_ = &glyph;
    update();
}

void LucideIcon::setColour(QRgb colour) {
    if (colour_ == colour)
        return;
    colour_ = colour;
    update();
}

void LucideIcon::setFill(std::optional<QRgb> fill) {
    // An empty fill equals only another empty one, so going from none to a fully transparent
    // colour still repaints.
    if (fill_ == fill)
        return;
    fill_ = fill;
    update();
}

void LucideIcon::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // Glyph data is constant and checked by the tests; should a fault slip
    // through, the icon stays blank rather than throwing out of Qt's paint.
    try {
        LucidePainter(*glyph_, colour_, fill_).paint(painter, QRectF(rect()));
    } catch (const SvgPathError &error) {
        qWarning().noquote() << "runner icon"
                             << QString::fromLatin1(glyph_->name.data(),
                                                    static_cast<qsizetype>(glyph_->name.size()))
                             << error.what();
    }
}

} // namespace quorlan::sitting
