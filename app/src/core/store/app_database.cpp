/*
 * Describes the student database to its base class, Database: a version, the table statements and
 * two hooks. The same statements serve as creation step and before-open step; IF NOT EXISTS makes
 * the second run on a new file harmless and gives an existing file a missing table back.
 */
#include "core/store/app_database.h"

#include "core/store/sqlite_connection.h"

#include <string>
#include <vector>

namespace quorlan {

namespace {

// With any other number here, files recorded under version 1 no longer open.
constexpr int kSchemaVersion = 1;

const std::vector<std::string> &tables() {
    static const std::vector<std::string> statements{
        "CREATE TABLE IF NOT EXISTS home_cache ("
        "id INTEGER PRIMARY KEY CHECK (id = 1), "
        "etag TEXT, "
        "payload TEXT NOT NULL, "
        "fetched_wall_ms INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS settings ("
        "key TEXT PRIMARY KEY NOT NULL, "
        "value TEXT NOT NULL)",
    };
    return statements;
}

} // namespace

DatabaseSchema AppDatabase::schema() {
    return DatabaseSchema{
        .version = kSchemaVersion,
        .creation = tables(),
        .setup =
            [](SqliteConnection &connection) {
                connection.execute("PRAGMA journal_mode=WAL;");
                connection.execute("PRAGMA synchronous=FULL;");
                connection.execute("PRAGMA foreign_keys=ON;");
            },
        .beforeOpen =
            [](SqliteConnection &connection) {
                for (const std::string &statement : tables())
                    connection.execute(statement);
            },
    };
}

AppDatabase::AppDatabase(std::filesystem::path file)
    : Database(std::move(file), schema()) {}

} // namespace quorlan
