#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace quorlan::native::test {

// A folder of its own under the system's temporary folder, removed with
// everything in it when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::filesystem::path &path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Environment variables set (or removed, for nullopt) for the life of the
// object, then put back as they were.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

    void set(const std::string &name, const std::optional<std::string> &value);

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// The user's folders of a test: HOME and the XDG data and config homes
// inside one temporary folder, and the data folder QUORLAN_DATA_DIR beside
// them.
class TestUser {
public:
    TestUser();

    std::filesystem::path dataHome() const { return root_.path() / "home" / ".local" / "share"; }
    std::filesystem::path configHome() const { return root_.path() / "home" / ".config"; }
    std::filesystem::path dataDir() const { return root_.path() / "data"; }
    std::filesystem::path userKey() const { return dataHome() / "quorlan-protect" / "user.key"; }
    ScopedEnvironment &environment() { return environment_; }

private:
    TempFolder root_;
    ScopedEnvironment environment_;
};

} // namespace quorlan::native::test
