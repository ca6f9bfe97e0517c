#pragma once

#include "stub/stub_control.h"

#include <dlfcn.h>
#include <stdexcept>
#include <string>

namespace quorlan::test {

// The test library at `path`, opened by the test itself so that it shares
// the bridge's copy (the loader hands out one copy per path) and reset.
inline StubControl &stubControl(const std::string &path) {
    void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        throw std::runtime_error(dlerror());
    auto control = reinterpret_cast<StubControl *(*)()>(dlsym(library, "stub_control"));
    auto reset = reinterpret_cast<void (*)()>(dlsym(library, "stub_reset"));
    if (control == nullptr || reset == nullptr)
        throw std::runtime_error("not the test library: " + path);
    reset();
    return *control();
}

inline void finishStubDownload(const std::string &path, std::int32_t status) {
    void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto finish = reinterpret_cast<void (*)(std::int32_t)>(dlsym(library, "stub_finish_download"));
    finish(status);
}

} // namespace quorlan::test
