#pragma once

#include "event_loop.h"
#include "observe.h"

#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>

namespace quorlan::test {

// Runs the UI loop until the task ends: its value, or its failure rethrown.
using qn::test::await;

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
