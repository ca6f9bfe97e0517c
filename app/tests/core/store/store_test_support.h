#pragma once

#include "event_loop.h"
#include "observe.h"

#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>

namespace quorlan::test {

// Runs the UI loop until the task ends; its value, or its failure rethrown.
// The database answers from its own thread, so a few rounds of draining may
// pass before the answer is posted.
template <typename T> T await(QCoro::Task<T> task) {
    auto result = observe(std::move(task));
    for (int round = 0; round < 100 && !result->isSettled(); ++round)
        qn::test::drainUntil([&] { return result->isSettled(); });
    if (!result->isSettled())
        throw std::runtime_error("the task never ended");
    return result->outcome().take();
}

// A fresh folder of its own for each test, removed afterwards.
class TempFolder {
public:
    TempFolder() { EXPECT_TRUE(dir_.isValid()); }
    std::filesystem::path path() const { return dir_.path().toStdString(); }
    std::filesystem::path operator/(const std::filesystem::path &name) const {
        return path() / name;
    }

private:
    QTemporaryDir dir_;
};

} // namespace quorlan::test
