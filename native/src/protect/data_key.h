#pragma once

#include "protect/key_file.h"
#include "protect/secret_key.h"
#include "protect/user_protector.h"

#include <filesystem>
#include <mutex>
#include <optional>

namespace quorlan::native {

// The data folder: $QUORLAN_DATA_DIR when set and not empty, used as it is;
// else "Quorlan" in the XDG data home; else none.
std::optional<std::filesystem::path> dataDir();

// The data key of folder: key.bin there, unprotected with the data-key
// entropy, or, when there is none yet, a new key that is published first-wins
// (a process that loses the race uses the winner's key). Throws FfiError.
SecretKey loadOrCreateDataKey(const std::filesystem::path &folder, const UserProtector &protector,
                              LinkFunction linkFile = nullptr);

// key.bin's content for key: what loadOrCreateDataKey writes.
OwnedBytes protectDataKey(std::span<const std::uint8_t> key, const UserProtector &protector);

// The process's data key, loaded once; a failure is not kept, so the next
// call tries again.
class DataKeyCache {
public:
    SecretKey get();

    static DataKeyCache &process();

private:
    std::mutex mutex_;
    std::optional<SecretKey> key_;
};

} // namespace quorlan::native
