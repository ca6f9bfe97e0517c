/*
 * Stores the media a sitting lacks and returns the keys still missing. download() merges duplicate
 * refs, asks the store which keys it has, and hands the rest to runList(), whose workers draw from
 * one shared Run. Refs that fail are collected there and get a second pass, with refreshed links
 * where there are any. Everything runs on one thread, so the shared state changes hands only at a
 * co_await and needs no lock.
 */
#include "exam/engine/media/media_downloader.h"

#include "exam/engine/media/media_store.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <stdexcept>
#include <utility>

namespace quorlan {

// One pass over a list, shared by its workers and the download.
struct MediaDownloader::Run {
    MediaStore &store;
    // A copy, so the workers do not reach into the downloader for it.
    Fetch fetch;
    OnProgress onProgress;
    LifeGuard::Token alive;
    std::vector<MediaRef> list{};
    // Index of the next ref to take, shared by all workers of a pass.
    std::size_t cursor = 0;
    std::vector<MediaRef> failed{};
    // Grows over both passes and is subtracted from the wanted keys at the end.
    std::set<std::string> stored{};

    void progress() const {
        if (onProgress && alive)
            onProgress(MediaProgress{});
    }
};

namespace {

// Each key once, at the place of its first ref, with its last ref's link.
std::vector<MediaRef> collectByKey(std::vector<MediaRef> refs) {
    std::vector<MediaRef> collected;
    std::map<std::string, std::size_t> placeOf;
    for (auto &ref : refs) {
        // The refs a (old link), b, a (new link) become a (new link), b: the second a finds place
        // 0 and overwrites it there.
        const auto [place, fresh] = placeOf.try_emplace(ref.key, collected.size());
        if (fresh)
            collected.push_back(std::move(ref));
        else
            collected[place->second] = std::move(ref);
    }
    return collected;
}

QUrl parseUrl(const std::string &url) {
    // work() calls this inside its try block, so a malformed link or one without a scheme counts
    // as a failed ref and can still get a fresh link.
    QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative())
        throw std::invalid_argument("media link is not an absolute URL"); // the link stays unsaid
    return parsed;
}

} // namespace

MediaDownloader::MediaDownloader(MediaStore &store, Fetch fetch, Refresh refresh)
    : store_(store)
    , fetch_(std::move(fetch))
    , refresh_(std::move(refresh)) {}

QCoro::Task<std::set<std::string>> MediaDownloader::download(std::vector<MediaRef> refs,
                                                             std::set<std::string> first,
                                                             OnProgress onProgress) {
    // Held in the coroutine itself, so it can be checked after a co_await without touching a
    // downloader that may be gone.
    const auto alive = guard_.token();
    auto run = std::make_shared<Run>(Run{store_, fetch_, std::move(onProgress), alive});
    // Every key counts as missing until the store has it or a worker stored it.
    std::set<std::string> wanted;
    auto collected = collectByKey(std::move(refs));
    for (const auto &ref : collected)
        wanted.insert(ref.key);

    for (auto &ref : collected) {
        bool stored = false;
        try {
            auto question = store_.has(ref.key);
            stored = co_await std::move(question);
        } catch (...) {
            stored = false; // an unanswered question costs one fetch, nothing more
        }
        // Keys not asked about yet are still in the set, so they are reported as missing.
        if (!alive)
            co_return wanted;
        if (stored)
            wanted.erase(ref.key);
        else
            run->list.push_back(std::move(ref));
    }
    // Both groups keep their order: a, b, c, d with c needed first becomes c, a, b, d.
    std::stable_partition(run->list.begin(), run->list.end(),
                          [&](const MediaRef &ref) { return first.contains(ref.key); });
    // Reports the keys the store already had, even when nothing is left to fetch.
    run->progress();

    auto firstPass = runList(run);
    co_await std::move(firstPass);
    if (alive && !run->failed.empty()) {
        std::vector<MediaRef> fresh;
        if (refresh_) {
            try {
                auto refreshed = refresh_();
                fresh = co_await std::move(refreshed);
            } catch (...) {
                fresh.clear(); // the old links get their second try
            }
        }
        std::map<std::string, MediaRef> freshByKey;
        for (auto &ref : fresh)
            freshByKey.insert_or_assign(ref.key, std::move(ref));
        // Emptying the failed list lets the second pass gather its own failures, and without the
        // cursor reset its workers would find nothing to take.
        run->list = std::exchange(run->failed, {});
        run->cursor = 0;
        // A ref the refresh did not return keeps its old link.
        for (auto &ref : run->list)
            if (const auto found = freshByKey.find(ref.key); found != freshByKey.end())
                ref = found->second;
        // The downloader may have gone while the refresh was awaited.
        if (alive) {
            auto secondPass = runList(run);
            co_await std::move(secondPass);
        }
    }

    std::set<std::string> missing;
    // Needs both ranges sorted, which the sets guarantee. Wanted a, b, c with a and c stored
    // leaves b.
    std::set_difference(wanted.begin(), wanted.end(), run->stored.begin(), run->stored.end(),
                        std::inserter(missing, missing.end()));
    co_return missing;
}

QCoro::Task<> MediaDownloader::runList(std::shared_ptr<Run> run) {
    std::vector<QCoro::Task<>> workers;
    const auto count = std::min(kWorkers, run->list.size());
    // QCoro tasks start when called, so the workers are all under way before the first is awaited
    // below.
    for (std::size_t i = 0; i < count; ++i)
        workers.push_back(work(run));
    for (auto &worker : workers)
        co_await std::move(worker);
}

QCoro::Task<> MediaDownloader::work(std::shared_ptr<Run> run) {
    while (run->alive && run->cursor < run->list.size()) {
        // No co_await lies between reading the cursor and advancing it, so two workers cannot take
        // the same ref.
        const MediaRef ref = run->list[run->cursor++];
        try {
            auto fetch = run->fetch(parseUrl(ref.url));
            auto bytes = co_await std::move(fetch);
            // The store need only outlive the downloader, so it is not touched after this. The ref
            // stays out of the stored set and so is returned as missing.
            if (!run->alive)
                co_return;
            auto put = run->store.put(ref.key, std::move(bytes));
            co_await std::move(put);
            run->stored.insert(ref.key);
        } catch (...) {
            // A bad link, a failed fetch and a failed put all end here, and the worker goes on
            // with the next ref.
            run->failed.push_back(ref);
        }
        run->progress();
    }
}

} // namespace quorlan
