#pragma once

#include "core/async/life_guard.h"
#include "core/models/exam_bundle.h"

#include <QByteArray>
#include <QUrl>
#include <cstddef>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <set>
#include <string>
#include <vector>

namespace quorlan {

class MediaStore;

// Tells a download's progress callback that a step has passed; the caller
// asks its store for the count it shows.
struct MediaProgress {};

// Fills a media store from a list of media links with six concurrent
// workers, the keys needed first ahead of the others, and one more try with
// fresh links for whatever failed. UI thread only; several downloads may run
// at once. Signed links are never logged: they grant access on their own.
class MediaDownloader {
public:
    static constexpr std::size_t kWorkers = 6;

    // A media URL to its bytes; any failure throws.
    using Fetch = std::function<QCoro::Task<QByteArray>(QUrl)>;
    // Fresh links for the media of the sitting.
    using Refresh = std::function<QCoro::Task<std::vector<MediaRef>>()>;
    using OnProgress = std::function<void(MediaProgress)>;

    // `store` must outlive the downloader; no refresh retries with the old links.
    MediaDownloader(MediaStore &store, Fetch fetch, Refresh refresh = {});
    MediaDownloader(const MediaDownloader &) = delete;
    MediaDownloader &operator=(const MediaDownloader &) = delete;

    // The keys that could not be stored after two tries; never fails because
    // of a single link. When the downloader goes away meanwhile, the keys not
    // stored by then.
    QCoro::Task<std::set<std::string>> download(std::vector<MediaRef> refs,
                                                std::set<std::string> first = {},
                                                OnProgress onProgress = {});

private:
    struct Run;

    static QCoro::Task<> runList(std::shared_ptr<Run> run);
    static QCoro::Task<> work(std::shared_ptr<Run> run);

    MediaStore &store_;
    Fetch fetch_;
    Refresh refresh_;
    LifeGuard guard_;
};

} // namespace quorlan
