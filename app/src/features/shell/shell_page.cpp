/*
 * Nests the children in a column, the column in a padded row and that row's widget in the scroll
 * area.
 */
#include "features/shell/shell_page.h"

#include "uikit/theme/board_face.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quorlan {

ShellPage::ShellPage(std::vector<QWidget *> children, double maxWidth, QMargins padding,
                     bool decorated, QWidget *parent)
    : QScrollArea(parent)
    , column_(new QWidget)
    , children_(new QVBoxLayout)
    , maxWidth_(maxWidth) {
    setObjectName(QStringLiteral("shell.page"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The frame's background and watermark show through.
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));

    column_->setObjectName(QStringLiteral("shell.page.column"));
    column_->setMaximumWidth(static_cast<int>(maxWidth));
    children_->setContentsMargins(0, 0, 0, 0);
    auto *columnLayout = new QVBoxLayout(column_);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    // The children have a layout of their own above the stretch, so addChild() can append at its
    // end while spare height stays below the last child.
    columnLayout->addLayout(children_);
    columnLayout->addStretch(1);
    for (QWidget *child : children)
        children_->addWidget(child);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("shell.page.content"));
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(padding);
    // Undecorated, the column takes the width first, being the only item with a stretch factor;
    // once its maximum stops it, the two empty stretches share the rest and centre it.
    row->addStretch(0);
    row->addWidget(decorated ? new BoardFace(column_) : column_, 1);
    row->addStretch(0);
    // This call turns the content's auto-fill on, so switching it off has to come afterwards.
    setWidget(content);
    // The scroll area fills its page by default; this one lets the frame show.
    content->setAutoFillBackground(false);
}

void ShellPage::addChild(QWidget *child) {
    children_->addWidget(child);
}

} // namespace quorlan
