#include "core/async/background_worker.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>

namespace quorlan {

WorkerStoppedError::WorkerStoppedError()
    : std::runtime_error("the background worker stopped before the job ran") {}

// Shared by the UI thread (posting) and the worker thread (taking).
struct BackgroundWorker::Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;

    void serve() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping)
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job.run();
        }
    }
};

BackgroundWorker::BackgroundWorker(const QString &name)
    : queue_(std::make_shared<Queue>()) {
    // Results travel back through the application object's event loop.
    if (!QCoreApplication::instance())
        throw std::logic_error("a background worker needs the application object");
    thread_.reset(QThread::create([queue = queue_] { queue->serve(); }));
    thread_->setObjectName(name);
    thread_->start();
}

BackgroundWorker::~BackgroundWorker() {
    std::deque<Job> dropped;
    {
        std::lock_guard lock(queue_->mutex);
        queue_->stopping = true;
        dropped = std::move(queue_->jobs);
    }
    queue_->wake.notify_all();
    // Dropped work is released here and now, not after the running job.
    for (auto &job : dropped)
        job.run = nullptr;
    thread_->wait();
    for (auto &job : dropped)
        deliver(std::move(job.drop));
}

void BackgroundWorker::post(Job job) {
    {
        std::lock_guard lock(queue_->mutex);
        queue_->jobs.push_back(std::move(job));
    }
    queue_->wake.notify_one();
}

void BackgroundWorker::deliver(std::function<void()> call) {
    // The application object outlives every worker, so a result posted while
    // its worker is being destroyed still arrives.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

} // namespace quorlan
