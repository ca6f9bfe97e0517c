#include "temp_env.h"

#include <cstdlib>
#include <stdexcept>

namespace quorlan::native::test {

TempFolder::TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorlan-native-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

ScopedEnvironment::~ScopedEnvironment() {
    for (const auto &[name, value] : saved_) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

void ScopedEnvironment::set(const std::string &name, const std::optional<std::string> &value) {
    if (!saved_.contains(name)) {
        const char *old = std::getenv(name.c_str());
        saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

TestUser::TestUser() {
    environment_.set("HOME", (root_.path() / "home").string());
    environment_.set("XDG_DATA_HOME", std::nullopt);
    environment_.set("XDG_CONFIG_HOME", std::nullopt);
    environment_.set("QUORLAN_DATA_DIR", dataDir().string());
}

} // namespace quorlan::native::test
