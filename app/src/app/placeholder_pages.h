#pragma once

#include <QWidget>

namespace quorlan {

class AppButton;
class AppTextField;
class StyledLabel;
struct AppServices;

// Stand-ins for the sign-in and home pages until their screens join the
// root (app_main.cpp sets the root's pages in one place). They are real
// enough to use: the sign-in stand-in signs in through the sign-in
// controller and shows its problem; the home stand-in names the student
// and signs out.
class PlaceholderSignIn : public QWidget {
    Q_OBJECT

public:
    explicit PlaceholderSignIn(AppServices &services, QWidget *parent = nullptr);

private:
    void submit();
    void follow();

    AppServices &services_;
    AppTextField *login_;
    AppTextField *password_;
    AppButton *submit_;
    StyledLabel *problem_;
};

class PlaceholderHome : public QWidget {
    Q_OBJECT

public:
    explicit PlaceholderHome(AppServices &services, QWidget *parent = nullptr);

private:
    void follow();

    AppServices &services_;
    StyledLabel *greeting_;
    StyledLabel *summary_;
};

} // namespace quorlan
