#pragma once

#include "uikit/theme/text_style.h"

#include <QRgb>
#include <QString>
#include <QWidget>

namespace quorlan::island {

// How a placeholder in place of an island page looks.
struct IslandPlaceholderStyle {
    QRgb background;
    TextStyle text;
    int padding;

    // The fake host's status panel: muted text on a plain light background.
    static const IslandPlaceholderStyle &fakeIsland();
    // The unavailable host's notice: grey text on a very light background.
    static const IslandPlaceholderStyle &unavailable();
};

// One line of centred text on a plain background, standing where an island
// page would be for the hosts that have no page. The text is changed in
// place.
class IslandPlaceholder : public QWidget {
    Q_OBJECT

public:
    IslandPlaceholder(const IslandPlaceholderStyle &style, QString text, QWidget *parent = nullptr);

    const QString &text() const { return text_; }
    void setText(QString text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const IslandPlaceholderStyle &style_;
    QString text_;
};

} // namespace quorlan::island
