#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace quorlan::native {

// The exam window's look before a lockdown restyled it: where its frame was,
// its size, its window-manager states and its decoration hints.
struct SavedLook {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool maximizedVert = false;
    bool maximizedHorz = false;
    bool fullscreen = false;
    bool above = false;
    std::optional<std::array<std::uint32_t, 5>> motifHints;

    bool operator==(const SavedLook &) const = default;
};

// What the window thread answered to an entry: the look it saved (when asked
// to) and, when the restyle failed, why. The lockdown's switches are on
// either way.
struct EnterAnswer {
    std::optional<SavedLook> saved;
    std::string error;
};

// The window-system side of a lockdown. Jobs run on the window system's own
// thread, waited for at most a few seconds.
class LockWindowSystem {
public:
    virtual ~LockWindowSystem() = default;

    // Whether window names a window that exists.
    virtual bool isWindow(std::uint64_t window) = 0;
    // The entry job: restyle window (saving its look first when save), then
    // switch key blocking, the guard (strict) and keep-awake on. None when
    // the window thread did not answer in time.
    virtual std::optional<EnterAnswer> enter(std::uint64_t window, bool save, bool strict) = 0;
    // The exit job: switches off, keep-awake reset, the saved look (or just
    // the window's normal stacking) restored, then keep-awake again when
    // wished. Without wait it is only posted (the watchdog must not block).
    virtual void exit(std::uint64_t window, std::optional<SavedLook> saved, bool keepAwakeWish,
                      bool wait) = 0;
    // Keeps the system and the display awake, or lets them sleep again.
    virtual void keepAwake(bool on) = 0;
};

} // namespace quorlan::native
