#pragma once

#include "uikit/controls/pressable.h"

namespace quorlan {

struct SignInStyle;

// The eye at the end of the password field: "Show password" while the
// password is hidden, "Hide password" while it shows.
class PasswordToggle : public Pressable {
    Q_OBJECT

public:
    explicit PasswordToggle(TapHandler onTap, QWidget *parent = nullptr);

    // Whether the password is hidden now: picks the icon and the label.
    void setObscured(bool obscured);
    bool obscured() const { return obscured_; }

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const PressableState &state) override;

private:
    const SignInStyle &style_;
    bool obscured_ = false;
};

} // namespace quorlan
