#pragma once

#include <QWidget>
#include <functional>

namespace quorlan::sitting {

// The modal list of the runner's single-key shortcuts: a dimmed backdrop
// over the whole exam area ("help.scrim", a click closes) and a centred
// card ("help.card", clicks on it do nothing) with a close button. Escape
// while it is open is the runner's to handle; it closes the panel too when
// the panel itself holds the focus.
class ShortcutsHelp : public QWidget {
    Q_OBJECT

public:
    explicit ShortcutsHelp(std::function<void()> onClose, QWidget *parent = nullptr);

    QWidget *card() const { return card_; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void place();

    std::function<void()> onClose_;
    QWidget *scrim_;
    QWidget *card_;
};

} // namespace quorlan::sitting
