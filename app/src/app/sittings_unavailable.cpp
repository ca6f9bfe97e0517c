/*
 * Answers an exam request by showing an info toast and returning no outcome; the widget and the
 * request go unread.
 */
#include "app/sittings_unavailable.h"

#include "uikit/controls/toast_controller.h"

namespace quorlan {

AppServices::ExamLauncher SittingsUnavailable::launcher(ToastController &toasts) {
    // The body has no suspension point, so the captured reference is read while the closure still
    // exists.
    return [&toasts](QWidget *, ExamRequest) -> QCoro::Task<std::optional<ExamOutcome>> {
        toasts.show(QString::fromUtf8(kNotice), ToastTone::info);
        co_return std::nullopt;
    };
}

} // namespace quorlan
