#pragma once

#include <QMargins>

namespace quorlan {

// The lengths and weights of the notice banner; its colours come with its
// tone (NoticeColours). A variant is another instance.
struct NoticeBannerStyle {
    double radius;
    QMargins padding;
    int spacing;     // between the icon, the texts and the action
    int lineSpacing; // between the title and the message
    double iconSize;
    int titleWeight;
    int messageWeight;
    double messageOpacity; // the message is the foreground, slightly faded

    static const NoticeBannerStyle &standard();
};

} // namespace quorlan
