#pragma once

#include "core/models/home_response.h"
#include "features/home_screen/home_screen_style.h"

#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

namespace quorlan {

class HomeController;
class NoticeBanner;
class UpdateController;

// The update notice over the home pages: "ready" with "Restart to update"
// whatever the backend says; otherwise, when the home reply's policy says a
// newer version is available, the download in progress, "Update now", or
// the website when this copy cannot update itself. Nothing otherwise.
class UpdateBanner : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> checkNow;
        std::function<void()> restart;
        std::function<void(QUrl)> openWebsite;
    };

    // What the banner says; none when it does not show.
    struct Content {
        QString title;
        QString message;
        std::optional<QString> action;
        bool busy = false;
        bool operator==(const Content &) const = default;
    };

    UpdateBanner(UpdateController &update, HomeController &home, Actions actions,
                 const HomeScreenStyle &style = HomeScreenStyle::standard(),
                 QWidget *parent = nullptr);

    // The banner for the controller's state under the reply's policy.
    static std::optional<Content> contentFor(const UpdateController &update,
                                             const std::optional<AppPolicy> &policy);

    NoticeBanner *banner() const { return banner_; }

private:
    void follow();
    void act();

    UpdateController &update_;
    HomeController &home_;
    Actions actions_;
    const HomeScreenStyle &style_;
    std::optional<Content> shown_;
    NoticeBanner *banner_ = nullptr;
};

} // namespace quorlan
