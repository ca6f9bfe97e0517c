/*
 * Stacks two styled labels, left-aligned, and presents them to assistive technology under the
 * title's text. Look overrides parts of the shared eyebrow and title styles; the layout makes this
 * widget the owner of both labels.
 */
#include "uikit/controls/page_heading.h"

#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QVBoxLayout>

namespace quorlan {

PageHeading::PageHeading(const QString &eyebrow, const QString &title, const Look &look,
                         QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("kit.pageHeading"));
    const TextStyle &eyebrowBase = AppText::eyebrow();
    eyebrow_ =
        new StyledLabel(eyebrow, eyebrowBase.withColour(look.eyebrowColour)
                                     .withLetterSpacing(look.eyebrowSpacing * eyebrowBase.size));
    eyebrow_->setObjectName(QStringLiteral("kit.pageHeading.eyebrow"));
    // Letter spacing is given relative to the text size, so it is multiplied out here: -0.03 at
    // size 38 gives -1.14.
    title_ = new StyledLabel(title, AppText::title()
                                        .withSize(look.titleSize)
                                        .withLetterSpacing(look.titleSpacing * look.titleSize)
                                        .withHeight(look.titleHeight));
    title_->setObjectName(QStringLiteral("kit.pageHeading.title"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The layout takes whole pixels, so a fractional gap is cut down: 6.5 becomes 6.
    column->setSpacing(static_cast<int>(look.gap));
    column->addWidget(eyebrow_, 0, Qt::AlignLeft);
    column->addWidget(title_, 0, Qt::AlignLeft);
    setAccessibleName(title);
    setAccessibleDescription(QStringLiteral("heading"));
}

} // namespace quorlan
