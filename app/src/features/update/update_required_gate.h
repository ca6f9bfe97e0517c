#pragma once

#include <QImage>
#include <QWidget>

namespace quorlan {

struct AppServices;
class UpdateRequiredCard;

// Wraps the application's screens. While the backend requires a newer
// version (a demand met by any request, or the home reply's policy), it
// covers them with a softened, darkened picture of themselves and the
// update card: the screens stay in place but take no input and no focus.
class UpdateRequiredGate : public QWidget {
    Q_OBJECT

public:
    // `services` (its update and home controllers) must outlive the gate.
    UpdateRequiredGate(AppServices &services, QWidget *child, QWidget *parent = nullptr);

    QWidget *child() const { return child_; }
    bool isCovering() const { return covering_; }
    UpdateRequiredCard *card() const { return card_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Cover;

    void follow();
    void placeCover();

    AppServices &services_;
    QWidget *child_;
    Cover *cover_;
    UpdateRequiredCard *card_;
    bool covering_ = false;
};

} // namespace quorlan
