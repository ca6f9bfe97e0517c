#include "uikit/theme/board_face.h"

#include "uikit/theme/app_fonts.h"

#include <QVBoxLayout>

namespace quorlan {

namespace {

// A font that sets only what it names: Qt resolves every other property
// against the parent's font, which is the merge with the ambient style.
QWidget *scope(QWidget *content, const QFont &partial) {
    auto *wrapper = new QWidget;
    auto *layout = new QVBoxLayout(wrapper);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    wrapper->setFont(partial);
    return wrapper;
}

} // namespace

BoardFace::BoardFace(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , content_(content) {
    setObjectName(QStringLiteral("theme.boardFace"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    QFont partial;
    partial.setFamilies(AppFonts::boardFamilyWithFallbacks());
    setFont(partial);
}

QWidget *BoardFace::withTextStyle(QWidget *content, const TextStyle &style,
                                  const QStringList &families) {
    QFont partial;
    if (!families.isEmpty())
        partial.setFamilies(families);
    partial.setPixelSize(qRound(style.size));
    partial.setWeight(static_cast<QFont::Weight>(style.weight));
    partial.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    return scope(content, partial);
}

} // namespace quorlan
