#pragma once

#include "core/store/database.h"

#include <filesystem>

namespace quorlan {

class SqliteConnection;

// The PRAGMAs of every new connection to an exam database: write-ahead log,
// full synchronous writes (a journal row is durable once written), foreign
// keys on.
void examStorePragmas(SqliteConnection &connection);

// A user's exam database file. A new file gets the thirteen creation
// statements; a file of another schema version is refused (there is no
// upgrade step). Every opening returns rows left in flight by an earlier run
// to pending, so they are sent again under the same idempotency key.
class ExamDatabase final : public Database {
public:
    static constexpr int kSchemaVersion = 1;

    explicit ExamDatabase(std::filesystem::path file);

    static DatabaseSchema schema();
};

} // namespace quorlan
