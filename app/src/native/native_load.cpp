/*
 * Turns opening the native library into a value instead of an exception: the first overload
 * gathers the candidate paths and hands them to the second, which returns either an open bridge or
 * a null one with a message.
 */
#include "native/native_load.h"

#include "native/native_library_candidates.h"
#include "native/native_library_unavailable.h"

#include <exception>

namespace quorlan {

NativeLoad NativeLoad::attempt(TimerScheduler &timers) {
    try {
        return attempt(nativeLibraryCandidates(), timers);
    } catch (const std::exception &error) {
        // The working directory could not be read.
        return {nullptr, std::string("quorlan_native failed to load: ") + error.what()};
    }
}

NativeLoad NativeLoad::attempt(const std::vector<std::string> &candidates, TimerScheduler &timers) {
    try {
        return {FfiNativeBridge::open(candidates, timers), std::nullopt};
    } catch (const NativeLibraryUnavailable &error) {
        return {nullptr, "quorlan_native is not available: " + error.toString()};
    } catch (const std::exception &error) {
        return {nullptr, std::string("quorlan_native failed to load: ") + error.what()};
    } catch (...) {
        // Something thrown that is not a std::exception carries no text to read, so a fixed
        // message stands in.
        return {nullptr, std::string("quorlan_native failed to load: unknown error")};
    }
}

} // namespace quorlan
