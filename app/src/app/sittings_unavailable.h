#pragma once

#include "features/services/app_services.h"

namespace quorlan {

class ToastController;

// The exam launcher of this version: sittings are not part of it yet, so
// every request is answered with a plain notice and no outcome.
class SittingsUnavailable {
public:
    static constexpr const char *kNotice =
        "Practice tests and midterms can't be opened in this version of Quorlan yet.";

    // `toasts` must outlive the launcher.
    static AppServices::ExamLauncher launcher(ToastController &toasts);
};

} // namespace quorlan
