#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quorlan {

class SqliteConnection;

// What a Database does when it opens its file. The hooks run on the
// database's worker thread and must touch nothing but the connection.
struct DatabaseSchema {
    // Recorded in the user_version pragma; never 0, which means "no schema".
    int version = 1;
    // Run in order on a file whose user_version is 0.
    std::vector<std::string> creation;
    // Run on every new connection before anything else (the PRAGMAs).
    std::function<void(SqliteConnection &)> setup;
    // Run on every opening after the creation step, inside its transaction.
    std::function<void(SqliteConnection &)> beforeOpen;
};

} // namespace quorlan
