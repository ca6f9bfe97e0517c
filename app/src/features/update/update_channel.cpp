/*
 * Turns a wire text or the stored setting into an update channel, falling back to stable.
 */
#include "features/update/update_channel.h"

#include "features/home/home_controller.h"

namespace quorlan {

UpdateChannel updateChannelFromWire(std::optional<std::string_view> wire) {
    // The match is exact: "Beta" gives stable, as does an empty optional.
    return wire == std::optional<std::string_view>("beta") ? UpdateChannel::beta
                                                           : UpdateChannel::stable;
}

UpdateChannel storedUpdateChannel(const HomeController &home) {
    UserStore *store = home.userStore();
    if (store == nullptr)
        return UpdateChannel::stable;
    return store->settings().updateChannel().value_or(UpdateChannel::stable);
}

} // namespace quorlan
