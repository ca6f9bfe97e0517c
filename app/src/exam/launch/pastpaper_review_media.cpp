/*
 * Gets a module's images into the store and from there to the page. The questions' keys are
 * collected, the links that match them go to a downloader, and the store is then read back in key
 * order, with each displayable image passed to feed.put. Download failures only produce a log
 * line, so images already stored still arrive.
 */
#include "exam/launch/pastpaper_review_media.h"

#include "core/async/failure.h"
#include "exam/engine/media/media_store.h"
#include "island_messages.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <set>
#include <string_view>

namespace quorlan::sitting {
namespace {

// The image types a page may be given; anything else would show broken.
constexpr std::array<std::string_view, 5> kImageTypes = {"image/png", "image/jpeg", "image/gif",
                                                         "image/webp", "image/svg+xml"};

// The text must match exactly: "IMAGE/PNG" is refused.
bool isPageImageType(const std::string &type) {
    return std::find(kImageTypes.begin(), kImageTypes.end(), type) != kImageTypes.end();
}

QString joinKeys(const std::set<std::string> &keys) {
    QStringList list;
    for (const std::string &key : keys)
        list << QString::fromStdString(key);
    return list.join(QStringLiteral(", "));
}

// A read that fails counts as an image not stored.
QCoro::Task<std::optional<MediaBlob>> readQuietly(std::shared_ptr<MediaStore> store,
                                                  std::string key) {
    try {
        auto reading = store->get(std::move(key));
        // A throw from get() itself or from the awaited read ends in the handler below.
        co_return co_await std::move(reading);
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace

std::vector<std::string> reviewImageKeys(const std::vector<Question> &questions) {
    std::vector<std::string> keys;
    std::set<std::string> seen;
    for (const Question &question : questions) {
        for (std::string &key : question.mediaKeys()) {
            // The set takes a copy of the key, so the original can then be moved. Keys a, b, a
            // give a, b.
            if (seen.insert(key).second)
                keys.push_back(std::move(key));
        }
    }
    return keys;
}

QCoro::Task<> feedReviewImages(ReviewImageFeed feed, std::vector<Question> questions) {
    const std::vector<std::string> keys = reviewImageKeys(questions);
    if (keys.empty())
        co_return;
    const std::set<std::string> wanted(keys.begin(), keys.end());
    std::vector<MediaRef> refs;
    // A wanted key without a link isn't downloaded, but the last loop still looks for it in the
    // store.
    for (const MediaRef &ref : feed.refs) {
        if (wanted.count(ref.key) > 0)
            refs.push_back(ref);
    }

    {
        MediaDownloader downloader(*feed.store, feed.fetch, feed.refresh);
        try {
            auto downloading = downloader.download(std::move(refs));
            const std::set<std::string> failed = co_await std::move(downloading);
            if (!failed.empty())
                feed.log(QStringLiteral("review images failed: ") + joinKeys(failed));
        } catch (...) {
            feed.log(QStringLiteral("review images failed: ") +
                     QString::fromStdString(describeFailure(std::current_exception())));
        }
    }

    for (const std::string &key : keys) {
        auto reading = readQuietly(feed.store, key);
        const std::optional<MediaBlob> image = co_await std::move(reading);
        if (!image || !isPageImageType(image->contentType))
            continue;
        // Asked after each read, because the page may have changed during the wait. Nothing
        // suspends between this check and put().
        if (!feed.current())
            co_return;
        // The message carries text, so the bytes travel as base64: 3 bytes become 4 characters.
        const QByteArray encoded = image->bytes.toBase64();
        feed.put(island::MediaPutMessage{image->key, image->contentType,
                                         std::string(encoded.constData(), encoded.size())});
    }
}

} // namespace quorlan::sitting
