#pragma once

#include <stdexcept>
#include <string>

namespace quorlan {

// A failure of the SQLite layer: SQLite's own message and its (extended)
// result code, so callers can tell a constraint from a full disk.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(const std::string &message, int code);

    int code() const { return code_; }

private:
    int code_;
};

// The file holds a schema version this build does not know. There is no
// upgrade step: the file is left as it is and opening fails.
class SchemaVersionError : public DatabaseError {
public:
    SchemaVersionError(int stored, int expected);

    int stored() const { return stored_; }
    int expected() const { return expected_; }

private:
    int stored_;
    int expected_;
};

} // namespace quorlan
