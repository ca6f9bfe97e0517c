#pragma once

#include "core/store/sqlite_connection.h"
#include "exam/engine/store/exam_store.h"
#include "fake_sealing_bridge.h"
#include "store_test_support.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quorlan::test {

// A fresh data root with the store of user 42 in it.
class ExamStoreTest : public ::testing::Test {
protected:
    static constexpr std::int64_t kUser = 42;

    void TearDown() override {
        if (store)
            await(store->close());
    }

    std::filesystem::path dbFile() const { return folder / "exam-42.db"; }

    void reopen() {
        await(store->close());
        store = ExamStore::open(folder.path(), bridge, kUser);
    }

    // The rows as they lie in the file, read past the store.
    std::vector<SqlRow> raw(const std::string &sql, const SqlParams &params = {}) {
        auto connection = SqliteConnection::open(dbFile());
        return connection->select(sql, params);
    }

    // Changes the file past the store, as a damaged or foreign file would.
    void rawExecute(const std::string &sql, const SqlParams &params = {}) {
        await(store->countAllUnsent()); // the store's first job creates the file
        auto connection = SqliteConnection::open(dbFile());
        connection->execute(sql, params);
    }

    std::int64_t count(const std::string &table) {
        return raw("SELECT COUNT(*) AS n FROM " + table).front().integer("n");
    }

    TempFolder folder;
    FakeSealingBridge bridge;
    std::unique_ptr<ExamStore> store = ExamStore::open(folder.path(), bridge, kUser);
};

} // namespace quorlan::test
