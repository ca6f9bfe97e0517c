#pragma once

#include "core/async/background_worker.h"
#include "native/native_calls.h"

#include <qcoro/qcorotask.h>
#include <string>
#include <type_traits>
#include <utility>

namespace quorlan {

// Runs `job` on a thread of its own over a binding of its own: the library is
// opened again from `libraryPath` and all its exports looked up there, so the
// job shares nothing with the caller but what it captures (keep that to
// texts) and what it returns. A failure to open or bind the library, or what
// the job throws, is thrown again by the task on the UI loop.
template <class Job>
QCoro::Task<std::invoke_result_t<Job &, const NativeCalls &>>
runOnOwnBinding(std::string libraryPath, Job job) {
    using Result = std::invoke_result_t<Job &, const NativeCalls &>;
    BackgroundWorker worker(QStringLiteral("quorlan_native call"));
    auto work = [path = std::move(libraryPath), job = std::move(job)]() mutable -> Result {
        const ScopedLibrary library = openScoped(path);
        const NativeCalls calls(QnBindings::lookUp(library.get()));
        return job(calls);
    };
    // Started apart from the co_await (the co_await rule in
    // docs/architecture.md, "Coroutines").
    auto done = worker.run(std::move(work));
    if constexpr (std::is_void_v<Result>)
        co_await done;
    else
        co_return co_await done;
}

} // namespace quorlan
