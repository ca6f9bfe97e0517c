#pragma once

#include "app/app_root_style.h"
#include "app/root_pages.h"

#include <QWidget>

class QStackedLayout;

namespace quorlan {

struct AppServices;

// The first route of the root navigator: the page that the sign-in state
// calls for. Starting (the session is being restored): an empty page in the
// background colour; signed in: the home page; otherwise the sign-in page.
// A page is made when its state begins and dropped when it ends; other
// notifications leave it as it is.
class AppRoot : public QWidget {
    Q_OBJECT

public:
    enum class Page { starting, signIn, home };

    AppRoot(AppServices &services, RootPages pages,
            const AppRootStyle &style = AppRootStyle::standard(), QWidget *parent = nullptr);

    Page page() const { return page_; }
    QWidget *pageWidget() const { return current_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Page pageFor() const;
    void follow();
    void show(Page page);

    AppServices &services_;
    RootPages pages_;
    const AppRootStyle &style_;
    QStackedLayout *stack_;
    QWidget *current_ = nullptr;
    Page page_ = Page::starting;
};

} // namespace quorlan
