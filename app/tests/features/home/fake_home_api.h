#pragma once

#include "core/async/completion.h"
#include "unused_v1_api.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorlan::test {

// The backend's home operation, answered by hand: every call waits until the
// test answers it. The other operations are never called by the home
// controller and fail loudly.
class FakeHomeApi final : public UnusedV1Api {
public:
    struct Call {
        std::optional<std::string> etag;
        std::shared_ptr<Completion<HomeFetch>> answer;
    };

    std::vector<Call> calls;

    void answer(std::size_t call, HomeFetch fetch) {
        Outcome<HomeFetch> outcome;
        outcome.setValue(std::move(fetch));
        calls.at(call).answer->settle(std::move(outcome));
    }
    template <class Failure> void fail(std::size_t call, Failure failure) {
        calls.at(call).answer->fail(std::make_exception_ptr(std::move(failure)));
    }

    QCoro::Task<HomeFetch> home(std::optional<std::string> etag) override {
        auto answer = std::make_shared<Completion<HomeFetch>>();
        calls.push_back({std::move(etag), answer});
        co_await *answer;
        co_return answer->outcome().get();
    }
};

} // namespace quorlan::test
