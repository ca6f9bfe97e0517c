#pragma once

#include "core/models/home_response.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

namespace quorlan {

struct AppServices;

// The pages the root shows, made by the screens that own them. Each
// returns a widget without a parent; the root takes it. Set in one place
// at entry, so the screens are wired to the root there.
struct RootPages {
    using Page = std::function<QWidget *(AppServices &)>;

    // Shown while nobody is signed in (signed out, signing in).
    Page signIn;
    // Shown while signed in.
    Page home;
    // The result of a finished practice test; the paper when it is known.
    std::function<QWidget *(AppServices &, std::int64_t attemptId,
                            std::optional<PastpaperRow> paper)>
        pastpaperResult;
    // The result of a midterm's attempt.
    std::function<QWidget *(AppServices &, MidtermRow row)> midtermResult;
    // Wraps the navigator (the update-required gate goes here) and returns
    // the wrapper; none shows the navigator as it is.
    std::function<QWidget *(AppServices &, QWidget *navigator)> aroundNavigator;
};

} // namespace quorlan
