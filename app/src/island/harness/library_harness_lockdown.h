#pragma once

#include "island/harness/harness_lockdown.h"

#include <QString>
#include <cstdint>
#include <memory>

class QLibrary;

namespace quorlan::island {

// The lockdown through six exports of the native library bound by name, for
// a start-up that had no native bridge to hand over.
class LibraryHarnessLockdown final : public HarnessLockdown {
public:
    // The six exports, as the library declares them.
    struct Exports {
        std::int32_t (*lockEnter)(char **outPrecheckJson) = nullptr;
        std::int32_t (*lockExit)() = nullptr;
        std::int32_t (*heartbeat)() = nullptr;
        void (*free)(char *text) = nullptr;
        char *(*lastError)() = nullptr;
        const char *(*version)() = nullptr;
    };

    // The library's bare file name; the loader's own search finds it.
    static constexpr const char *kLibraryName = "quorlan_native";

    explicit LibraryHarnessLockdown(Exports exports, std::shared_ptr<QLibrary> library = {});
    ~LibraryHarnessLockdown() override;

    // Opens the library and binds all six exports; none when the library
    // cannot be opened or lacks any of them.
    static std::unique_ptr<LibraryHarnessLockdown> open(const QString &fileName = kLibraryName);

    std::string enter() override;
    void exit() override;
    bool heartbeat() override;
    std::string source() override;

private:
    // The calling thread's last failure text, released at once; none when
    // the library has none.
    std::optional<std::string> lastError();
    // Copies a text the library handed over and releases it.
    std::string take(char *text);

    Exports exports_;
    std::shared_ptr<QLibrary> library_;
};

} // namespace quorlan::island
