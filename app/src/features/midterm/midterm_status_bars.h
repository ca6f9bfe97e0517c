#pragma once

#include <QString>
#include <QWidget>
#include <optional>

namespace quorlan {

class MidtermText;

// The light bar above the running midterm while the engine is offline;
// hidden otherwise. Announced as a live region.
class ReconnectingBanner : public QWidget {
    Q_OBJECT

public:
    explicit ReconnectingBanner(bool shown, QWidget *parent = nullptr);

    void setShown(bool shown) { setVisible(shown); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The red bar above the running midterm with the engine's problem text;
// hidden without one. Announced as a live region.
class ProblemBanner : public QWidget {
    Q_OBJECT

public:
    explicit ProblemBanner(std::optional<QString> text, QWidget *parent = nullptr);

    void setText(std::optional<QString> text);
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MidtermText *text_;
};

} // namespace quorlan
