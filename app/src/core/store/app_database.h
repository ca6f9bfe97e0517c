#pragma once

#include "core/store/database.h"

#include <filesystem>

namespace quorlan {

// A student's own database: the cached home reply and the settings. Opened
// on first use with a write-ahead log, full synchronous writes and foreign
// keys on; its two tables are created again whenever one is missing.
class AppDatabase final : public Database {
public:
    explicit AppDatabase(std::filesystem::path file);

    static DatabaseSchema schema();
};

} // namespace quorlan
