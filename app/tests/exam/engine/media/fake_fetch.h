/*
 * Each fetch is recorded with its URL and an open reply, then suspends until answer() or fail()
 * settles that reply by its index in calls. Settling resumes the fetch inside that call, so the
 * object must outlive its waiting fetches.
 */
#pragma once

#include "core/async/completion.h"
#include "exam/engine/media/media_downloader.h"

#include <QUrl>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorlan::test {

// A media fetch whose replies the test gives by hand, one per call, in any
// order; it counts the fetches in flight.
class FakeFetch {
public:
    struct Call {
        QUrl url;
        std::shared_ptr<Completion<QByteArray>> reply;
    };

    MediaDownloader::Fetch function() {
        return [this](QUrl url) {
            auto reply = std::make_shared<Completion<QByteArray>>();
            calls.push_back({std::move(url), reply});
            return wait(this, std::move(reply));
        };
    }

    void answer(std::size_t call, QByteArray bytes) {
        Outcome<QByteArray> outcome;
        outcome.setValue(std::move(bytes));
        const auto reply = calls.at(call).reply; // answering may add calls
        reply->settle(std::move(outcome));
    }
    void fail(std::size_t call) {
        const auto reply = calls.at(call).reply;
        reply->fail(std::make_exception_ptr(std::runtime_error("offline")));
    }
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto &call : calls)
            out.push_back(call.url.path().toStdString());
        return out;
    }

    std::vector<Call> calls;
    int inFlight = 0;
    int peak = 0;

private:
    // The parameters are copied into the coroutine frame, which keeps the reply alive while the
    // fetch is suspended.
    static QCoro::Task<QByteArray> wait(FakeFetch *self,
                                        std::shared_ptr<Completion<QByteArray>> reply) {
        self->peak = std::max(self->peak, ++self->inFlight);
        co_await *reply;
        // Counted down before get(), which throws for a failed reply and would skip a later
        // decrement.
        --self->inFlight;
        co_return reply->outcome().get();
    }
};

// ref("a.png") is fetched at /a.png, while ref("a.png", "a-fresh") keeps the key but is fetched at
// /a-fresh.
inline MediaRef ref(std::string key, std::string path = {}) {
    return MediaRef{
        key, "https://media.example.test/" + (path.empty() ? key : path) + "?sig=s", {}};
}

} // namespace quorlan::test
