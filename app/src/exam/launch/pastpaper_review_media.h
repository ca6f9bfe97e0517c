#pragma once

#include "core/models/exam_bundle.h"
#include "exam/engine/media/media_downloader.h"

#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

namespace quorlan {
class MediaStore;
}

namespace quorlan::island {
class MediaPutMessage;
}

namespace quorlan::sitting {

// How one module's images reach the review's page.
struct ReviewImageFeed {
    // Kept by the feed for as long as it runs, should the screen go first.
    std::shared_ptr<MediaStore> store;
    MediaDownloader::Fetch fetch;
    // Fresh links for the attempt's media.
    MediaDownloader::Refresh refresh;
    // The result's links, in the result's order.
    std::vector<MediaRef> refs;
    // One line under "media".
    std::function<void(const QString &text)> log;
    // False once the screen is gone or the page holds another module.
    std::function<bool()> current;
    std::function<void(island::MediaPutMessage message)> put;
};

// The questions' image keys (question image, then each option's), each
// once, in that order.
std::vector<std::string> reviewImageKeys(const std::vector<Question> &questions);

// Downloads the questions' images that the store does not hold yet (links
// taken from the result, refreshed once for what failed), then gives each
// stored one of a type a page may show to the page, in key order. Failed
// downloads are logged once; the questions show without those images.
QCoro::Task<> feedReviewImages(ReviewImageFeed feed, std::vector<Question> questions);

} // namespace quorlan::sitting
