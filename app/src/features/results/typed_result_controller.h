#pragma once

#include "core/api/v1_api.h"
#include "core/http/api_exception.h"
#include "features/results/result_controller.h"

#include <optional>
#include <utility>

namespace quorlan {

// A result controller for one kind of reply; `Reply` is PastpaperResult or
// MidtermResult, fetched by the matching operation of the backend.
template <class Reply> class TypedResultController final : public ResultController {
public:
    TypedResultController(V1Api &api, TimerScheduler &scheduler, std::int64_t attemptId,
                          QObject *parent = nullptr)
        : ResultController(api, scheduler, attemptId, parent) {}

    // The last reply, scoring or completed; none before the first one.
    const std::optional<Reply> &result() const { return result_; }
    // The completed result, once the page may show it.
    const Reply *readyResult() const {
        return phase() == ResultPhase::ready && result_ && !result_->pending() ? &*result_
                                                                               : nullptr;
    }

protected:
    bool hasResult() const override { return result_.has_value(); }

    QCoro::Task<> load() override {
        beginLoad();
        const auto alive = aliveToken();
        std::optional<Reply> reply;
        try {
            reply = co_await fetch();
        } catch (const ApiException &failure) {
            if (alive) {
                failLoad(failure);
            }
            co_return;
        }
        if (!alive) {
            co_return;
        }
        result_ = std::move(reply);
        finishLoad(result_->pending(), result_->pollAfterMs);
    }

private:
    QCoro::Task<Reply> fetch();

    std::optional<Reply> result_;
};

template <> inline QCoro::Task<PastpaperResult> TypedResultController<PastpaperResult>::fetch() {
    return api().pastpaperResult(attemptId());
}

template <> inline QCoro::Task<MidtermResult> TypedResultController<MidtermResult>::fetch() {
    return api().midtermResult(attemptId());
}

using PastpaperResultController = TypedResultController<PastpaperResult>;
using MidtermResultController = TypedResultController<MidtermResult>;

} // namespace quorlan
