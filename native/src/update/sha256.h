#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace quorlan::native {

// SHA-256 over data given in pieces, as lower-case hex.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void update(std::string_view data);
    std::string hexDigest();

    // The digest of a whole file; failures throw std::system_error.
    static std::string ofFile(const std::filesystem::path &path);

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

} // namespace quorlan::native
