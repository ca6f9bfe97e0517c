/*
 * Builds the row once in its constructor, with the style read only there and no reference to it
 * kept.
 */
#include "uikit/controls/group_header.h"

#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QHBoxLayout>

namespace quorlan {

GroupHeader::GroupHeader(const QString &label, int count, QWidget *parent,
                         const GroupHeaderStyle &style)
    : QWidget(parent) {
    setObjectName(QStringLiteral("kit.groupHeader"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(style.spacing);
    label_ = new StyledLabel(label.toUpper(), AppText::groupLabel());
    count_ = new StyledLabel(QString::number(count), AppText::caption().withColour(style.count));
    divider_ = new QWidget;
    divider_->setFixedHeight(style.dividerThickness);
    // A plain QWidget paints no background of its own; with this set it fills itself with the
    // palette's Window colour, which is replaced just below.
    divider_->setAutoFillBackground(true);
    QPalette line = divider_->palette();
    line.setColor(QPalette::Window, QColor::fromRgba(style.divider));
    divider_->setPalette(line);
    // The three widgets are created without a parent and get this one when they join its layout.
    row->addWidget(label_);
    row->addWidget(count_);
    row->addWidget(divider_, 1, Qt::AlignVCenter);
}

} // namespace quorlan
