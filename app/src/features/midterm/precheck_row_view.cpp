/*
 * Shows one PrecheckRow as widgets and keeps them in step as the row changes. The constructor
 * builds the children once; after that setRow() replaces the stored row and apply() pushes it into
 * names, texts, visibility and the button's state. A press on the button goes out through the
 * handler with the row's exe and changes nothing here by itself: "Closing…" appears only when a
 * row that says so comes in through setRow().
 */
#include "features/midterm/precheck_row_view.h"

#include "exam/runner/runner_style_spinner.h"
#include "features/midterm/midterm_button.h"
#include "features/midterm/midterm_kit_style.h"
#include "features/midterm/midterm_text.h"
#include "features/midterm/precheck_style.h"
#include "uikit/theme/lucide_icon.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quorlan {

// The round mark of a row's state.
class PrecheckRowView::Mark : public QWidget {
public:
    explicit Mark(QWidget *parent)
        : QWidget(parent) {
        const int size = PrecheckStyle::standard().markSize;
        setFixedSize(size, size);
        // Mouse events fall through to the widget below, so the mark never takes a click.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Repaints only on a real change, so apply() can call it for any change of the row. The state
    // may be `checking` too; the mark is hidden by then.
    void setState(PrecheckRowState state) {
        if (state_ == state)
            return;
        state_ = state;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const PrecheckStyle &style = PrecheckStyle::standard();
        const PrecheckStyle::Mark &mark = style.mark(state_);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // fromRgba keeps the alpha byte of the colour, which the plain QColor(QRgb) constructor
        // would ignore.
        painter.setBrush(QColor::fromRgba(mark.ground));
        painter.drawEllipse(QRectF(rect()));
        LucideIcon{mark.icon}.paint(painter, QRectF(rect()), style.markIconSize, mark.ink);
    }

private:
    PrecheckRowState state_ = PrecheckRowState::ok;
};

namespace {

// Takes the mark's size over the shared midterm spinner style, because the spinner and the mark
// stand in for each other in the same spot.
sitting::RunnerSpinnerStyle rowSpinnerStyle() {
    sitting::RunnerSpinnerStyle style = midtermSpinnerStyle();
    style.size = PrecheckStyle::standard().markSize;
    style.stroke = 3;
    return style;
}

} // namespace

PrecheckRowView::PrecheckRowView(const PrecheckRow &row, CloseHandler onClose, QWidget *parent)
    : QWidget(parent)
    , row_(row)
    , onClose_(std::move(onClose)) {
    const PrecheckStyle &style = PrecheckStyle::standard();
    mark_ = new Mark(this);
    spinner_ = new sitting::BorderSpinner(rowSpinnerStyle(), this);
    title_ = new MidtermText(QString(), QString(), midtermText(14, {.weight = 600}), Qt::AlignLeft,
                             this);
    hint_ =
        new MidtermText(QString(), QString(), midtermText(13, {.colour = midterm_palette::kBody}),
                        Qt::AlignLeft, this);
    // One action for the row's life; apply() turns it off while closing.
    close_ = new MidtermButton(
        QString(), QStringLiteral("Close"), [this] { closeTapped(); },
        {.kind = MidtermButtonKind::outline, .paddingX = 14, .paddingY = 5, .fontSize = 13}, this);

    auto *texts = new QVBoxLayout();
    // The close button keeps room for its focus ring above its pill; the
    // mark and the title's first line stand level with the pill.
    const int ringRoom = static_cast<int>(close_->style().ringRoom());
    // Half the difference between mark and line height centres the title's first line on the mark:
    // with a line height of 20 the 28-pixel mark gives (28 - 20) / 2 = 4. The cast drops any
    // fraction of the line height first.
    const int titleOffset = (style.markSize - static_cast<int>(midtermLineHeight(14))) / 2;
    texts->setContentsMargins(0, ringRoom + titleOffset, 0, ringRoom);
    auto *markBox = new QVBoxLayout();
    markBox->setContentsMargins(0, ringRoom, 0, 0);
    // The mark and the spinner share this box. apply() shows exactly one of them, and a hidden
    // widget takes no room in a layout, so the visible one sits at the top, with the stretch below
    // it.
    markBox->addWidget(mark_);
    markBox->addWidget(spinner_);
    markBox->addStretch(1);
    texts->setSpacing(style.titleHintGap);
    texts->addWidget(title_);
    texts->addWidget(hint_);

    auto *layout = new QHBoxLayout(this);
    // The ring room already added inside the columns comes off the row's padding here. With a ring
    // room of 3 the margin is 14 - 3 = 11, and 11 + 3 keeps the mark 14 pixels below the row's
    // edge.
    layout->setContentsMargins(0, style.rowPaddingY - ringRoom, 0, style.rowPaddingY - ringRoom);
    layout->setSpacing(style.markGap);
    layout->addLayout(markBox);
    layout->addLayout(texts, 1);
    layout->addWidget(close_, 0, Qt::AlignTop);
    // Comes last because it uses all five child widgets.
    apply();
}

// The comparison covers every field of the row, so passing an equal row again costs no relayout or
// repaint.
void PrecheckRowView::setRow(const PrecheckRow &row) {
    if (row == row_)
        return;
    row_ = row;
    apply();
}

void PrecheckRowView::setDivider(bool divider) {
    if (divider_ == divider)
        return;
    divider_ = divider;
    update();
}

void PrecheckRowView::apply() {
    // The names follow the id, so they are set again each time: the row "app:x.exe" has a button
    // named "precheck.row.app:x.exe.close".
    const QString key = QStringLiteral("precheck.row.") + row_.id;
    setObjectName(key);
    title_->setObjectName(key + QStringLiteral(".title"));
    hint_->setObjectName(key + QStringLiteral(".hint"));
    close_->setObjectName(key + QStringLiteral(".close"));

    const bool checking = row_.state == PrecheckRowState::checking;
    mark_->setVisible(!checking);
    spinner_->setVisible(checking);
    mark_->setState(row_.state);
    title_->setText(row_.title);
    hint_->setText(row_.hint.value_or(QString()));
    hint_->setVisible(row_.hint.has_value());

    close_->setVisible(row_.close.has_value());
    // Without a close entry the hidden button keeps its last text and label; they are refreshed
    // before it is shown with a new entry.
    if (!row_.close)
        return;
    const PrecheckRow::CloseButton &button = *row_.close;
    close_->setText(button.closing ? QStringLiteral("Closing…") : QStringLiteral("Close"));
    close_->setAccessibleLabel(button.accessibleLabel);
    close_->setEnabledFlag(!button.closing);
}

void PrecheckRowView::closeTapped() {
    if (!row_.close || !onClose_)
        return;
    // A copy: the handler changes this row.
    const std::string exe = row_.close->exe;
    onClose_(exe);
}

void PrecheckRowView::paintEvent(QPaintEvent *) {
    if (!divider_)
        return;
    QPainter painter(this);
    // The line covers the widget's own top pixel row, inside the padding, which is why
    // setDivider() needs a repaint but no new layout.
    painter.fillRect(QRectF(0, 0, width(), 1), QColor::fromRgba(PrecheckStyle::standard().divider));
}

} // namespace quorlan
