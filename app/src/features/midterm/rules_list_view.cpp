/*
 * Builds a heading and one marked row per rule, all in the constructor; the content is fixed from
 * then on. One tone colours the heading and the marks, while the rule texts keep a neutral ink.
 * The widgets are made without a parent and become children of the list through its layout, which
 * is how they get deleted with it.
 */
#include "features/midterm/rules_list_view.h"

#include "features/midterm/midterm_kit_style.h"
#include "features/midterm/midterm_text.h"
#include "uikit/theme/lucide_icon.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quorlan {
namespace {

// The round mark before a rule.
class RuleMark : public QWidget {
public:
    // Only the fill, ink and icon of the tone are used; the mark has no border.
    RuleMark(const RulesStyle::Tone &tone, QWidget *parent = nullptr)
        : QWidget(parent)
        , tone_(tone) {
        const RulesStyle &style = RulesStyle::standard();
        setFixedSize(style.itemMarkSize, style.itemMarkSize);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // The disc goes down first so that the icon, centred over the same square, is painted on top.
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(tone_.fill));
        painter.drawEllipse(QRectF(rect()));
        LucideIcon{tone_.icon}.paint(painter, QRectF(rect()),
                                     RulesStyle::standard().itemMarkIconSize, tone_.ink);
    }

private:
    // A copy, because painting happens long after the constructor's reference may have gone.
    RulesStyle::Tone tone_;
};

} // namespace

RulesListView::RulesListView(const QString &key, const QString &heading,
                             const std::vector<QString> &items, const RulesStyle::Tone &tone,
                             QWidget *parent)
    : QWidget(parent) {
    const RulesStyle &style = RulesStyle::standard();
    setObjectName(key);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style.itemGap);
    column->addWidget(
        new MidtermText(key + QStringLiteral(".heading"), heading.toUpper(),
                        midtermText(12, {.colour = tone.ink, .weight = 700, .tracking = 0.08})));
    // An empty list leaves just the heading. Rows are named by position from 0, so with the key
    // "rules" the second text is "rules.1", and reordering the items moves the names.
    for (std::size_t index = 0; index < items.size(); ++index) {
        auto *row = new QHBoxLayout();
        row->setSpacing(10);
        // The mark sits on the first line of its text.
        auto *markBox = new QVBoxLayout();
        markBox->setContentsMargins(0, 0, 0, 0);
        markBox->addWidget(new RuleMark(tone));
        // Takes up the spare height when a text wraps, which keeps the mark from being centred.
        markBox->addStretch(1);
        row->addLayout(markBox);
        row->addWidget(new MidtermText(key + QStringLiteral(".") + QString::number(index),
                                       items[index],
                                       midtermText(14, {.colour = midterm_palette::kInkSoft})),
                       1);
        // The row joins the widget's layout only here, and this is where its mark and text get the
        // list as their parent.
        column->addLayout(row);
    }
}

} // namespace quorlan
