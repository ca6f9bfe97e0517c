#pragma once

#include <QWidget>

namespace quorlan {

struct AppServices;
class BrandPanel;
class SignInPanel;
struct SignInStyle;

// The first screen of a student who is not signed in. From 960 px wide the
// brand panel and the form share the width half and half; narrower, the
// form stands alone with a compact header. The application root replaces
// it once signed in; it navigates nowhere itself.
// Uses from the services: auth.
class SignInScreen : public QWidget {
    Q_OBJECT

public:
    explicit SignInScreen(AppServices &services, QWidget *parent = nullptr);

    bool isWide() const;
    BrandPanel *brandPanel() const { return brand_; }
    SignInPanel *panel() const { return panel_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    const SignInStyle &style_;
    BrandPanel *brand_;
    SignInPanel *panel_;
};

} // namespace quorlan
