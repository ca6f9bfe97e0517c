#pragma once

#include "app/missing_part_screen.h"

#include <QWidget>
#include <optional>

namespace quorlan {

// The application that runs instead of the real one when the native
// library is missing: the theme, the title "Quorlan", en-US, and the one
// screen. Nothing else starts.
class MissingPartApp : public QWidget {
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("Quorlan");

    explicit MissingPartApp(std::optional<QString> message,
                            MissingPartScreen::UrlOpener opener = {}, QWidget *parent = nullptr);

    MissingPartScreen *screen() const { return screen_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MissingPartScreen *screen_;
};

} // namespace quorlan
