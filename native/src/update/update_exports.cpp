// Checking for, downloading and applying updates.
#include "ffi/frame.h"
#include "quorlan_native.h"
#include "update/update_service.h"

namespace frame = quorlan::native::frame;
using quorlan::native::UpdateService;

extern "C" int32_t qn_update_check(const char *feed_url, const char *channel, char **out_json) {
    // Runs ahead of the guard, so the slot is handled before any argument is checked or any work
    // can fail.
    frame::clearSlots(out_json);
    return frame::guard("qn_update_check", [&] {
        frame::requireSlot(out_json, "out_json");
        const std::string_view url = frame::requireText(feed_url, "feed_url");
        const std::string_view name = frame::requireText(channel, "channel");
        frame::writeText(out_json, UpdateService::process().check(url, name));
    });
}

extern "C" int32_t qn_update_download(void) {
    return frame::guard("qn_update_download", [] { UpdateService::process().download(); });
}

// Answers the progress value itself rather than a status, so it catches exceptions here instead of
// going through frame::guard.
extern "C" int32_t qn_update_progress(void) {
    try {
        return UpdateService::process().progress();
    } catch (...) {
        return -1; // only if the service could not come into being
    }
}

// On success the process ends inside the call, so a caller only ever sees this return with a
// failure.
extern "C" int32_t qn_update_apply_restart(void) {
    return frame::guard("qn_update_apply_restart",
                        [] { UpdateService::process().applyAndRestart(); });
}
