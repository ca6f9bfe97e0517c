/*
 * Builds the centred title, lead and error labels of a midterm card, each a new MidtermText styled
 * by midtermText(), so line heights follow the kit's scale.
 */
#include "features/midterm/midterm_headings.h"

#include "features/midterm/midterm_kit_style.h"

namespace quorlan {

MidtermText *makeMidtermTitle(const QString &text, const QString &key, QWidget *parent) {
    // Tracking is a share of the size: -0.025 × 24 draws the letters 0.6 pixels closer.
    return new MidtermText(key, text, midtermText(24, {.weight = 700, .tracking = -0.025}),
                           Qt::AlignHCenter, parent);
}

MidtermText *makeMidtermLead(const QString &text, const QString &key, QWidget *parent) {
    return new MidtermText(key, text, midtermText(14, {.colour = midterm_palette::kBody}),
                           Qt::AlignHCenter, parent);
}

MidtermText *makeMidtermError(const QString &text, const QString &key, QWidget *parent) {
    return new MidtermText(key, text, midtermText(14, {.colour = midterm_palette::kRedInk}),
                           Qt::AlignHCenter, parent);
}

} // namespace quorlan
