/*
 * Fills in the two exception types: the general one keeps the message and code it is given, while
 * the version error composes its own message and reports SQLITE_MISMATCH.
 */
#include "core/store/database_error.h"

#include <sqlite3.h>

namespace quorlan {

DatabaseError::DatabaseError(const std::string &message, int code)
    : std::runtime_error(message)
    , code_(code) {}

SchemaVersionError::SchemaVersionError(int stored, int expected)
    : DatabaseError("the database has schema version " + std::to_string(stored) +
                        ", this build reads only version " + std::to_string(expected),
                    SQLITE_MISMATCH)
    , stored_(stored)
    , expected_(expected) {}

} // namespace quorlan
