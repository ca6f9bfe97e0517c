#pragma once

#include "exam/launch/pastpaper_review_footer.h"
#include "exam/launch/pastpaper_review_style.h"

#include <QString>
#include <QWidget>
#include <functional>

namespace quorlan::island {
class IslandHost;
}

namespace quorlan::sitting {

class PastpaperReviewHeader;

// The review's question page: the header, a colour rule, the content
// island's view filling the rest, a colour rule and the footer.
class PastpaperReviewPage : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> exit;
        std::function<void()> back;
        std::function<void()> next;
    };

    // The host must outlive the page; the page owns the view it builds.
    PastpaperReviewPage(const QString &title, island::IslandHost &host, Actions actions,
                        QWidget *parent = nullptr,
                        const PastpaperReviewStyle &style = PastpaperReviewStyle::standard());

    void setPosition(const ReviewPosition &position) { footer_->setPosition(position); }
    PastpaperReviewHeader *header() const { return header_; }
    PastpaperReviewFooter *footer() const { return footer_; }
    QWidget *islandView() const { return islandView_; }

private:
    PastpaperReviewHeader *header_ = nullptr;
    PastpaperReviewFooter *footer_ = nullptr;
    QWidget *islandView_ = nullptr;
};

} // namespace quorlan::sitting
