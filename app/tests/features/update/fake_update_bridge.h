#pragma once

#include "core/async/delay.h"
#include "fake_time.h"
#include "unused_native_bridge.h"

#include <chrono>
#include <exception>
#include <string>
#include <vector>

namespace quorlan::test {

// The native updater as the update screens meet it: a check answers a
// second later on fake time, a download reports each planned percentage
// 250 ms apart, and each step can be planned to fail.
class FakeUpdateBridge final : public UnusedNativeBridge {
public:
    static constexpr std::chrono::seconds kCheckTime{1};
    static constexpr std::chrono::milliseconds kProgressStep{250};

    explicit FakeUpdateBridge(FakeTime &time)
        : time_(time) {}

    UpdateInfo info{};
    std::exception_ptr checkFailure;
    std::vector<int> progress;
    std::exception_ptr downloadFailure;
    std::exception_ptr applyFailure;

    int checks = 0;
    int downloads = 0;
    int applies = 0;
    std::string lastChannel;
    std::string lastFeed;

    QCoro::Task<UpdateInfo> checkUpdate(std::string channel, std::string feedUrl) override {
        ++checks;
        lastChannel = channel;
        lastFeed = feedUrl;
        co_await delay(time_, kCheckTime);
        if (checkFailure)
            std::rethrow_exception(checkFailure);
        co_return info;
    }

    QCoro::Task<> downloadUpdate(ProgressCallback onProgress) override {
        ++downloads;
        for (const int percent : progress) {
            co_await delay(time_, kProgressStep);
            onProgress(percent);
        }
        co_await delay(time_, kProgressStep);
        if (downloadFailure)
            std::rethrow_exception(downloadFailure);
    }

    void applyUpdateAndRestart() override {
        ++applies;
        if (applyFailure)
            std::rethrow_exception(applyFailure);
    }

private:
    FakeTime &time_;
};

} // namespace quorlan::test
