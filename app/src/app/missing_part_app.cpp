/*
 * Wraps the missing-part screen in a plain widget that supplies the title, the locale and the
 * theme's font and palette, which child widgets inherit. The background is filled by hand with the
 * palette's Window colour.
 */
#include "app/missing_part_app.h"

#include "uikit/theme/app_theme.h"

#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace quorlan {

MissingPartApp::MissingPartApp(std::optional<QString> message, MissingPartScreen::UrlOpener opener,
                               QWidget *parent)
    : QWidget(parent)
    , screen_(new MissingPartScreen(std::move(message), std::move(opener))) {
    setObjectName(QStringLiteral("missingPart.app"));
    setWindowTitle(kTitle);
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    const AppTheme theme = buildAppTheme();
    setFont(theme.font);
    setPalette(theme.palette);
    auto *layout = new QVBoxLayout(this);
    // The screen's own layout supplies the padding.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screen_);
}

void MissingPartApp::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}

} // namespace quorlan
