#pragma once

#include "core/async/life_guard.h"
#include "uikit/controls/app_button.h"

#include <QByteArray>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace quorlan {

struct AppServices;

// Downloads one PDF and saves it where the student chooses, through the
// service set's document saver. While it works it reads "Preparing…" and
// takes no presses. A failure is logged ("download") and handed to the page
// as this button's error text; a refused save hands its own explanation.
class PdfDownloadButton final : public AppButton {
    Q_OBJECT

public:
    using Fetch = std::function<QCoro::Task<QByteArray>()>;
    // Given the text to show under the page's buttons, or none to clear it.
    using ErrorCallback = std::function<void(std::optional<QString>)>;

    struct Options {
        QString label;
        QString suggestedName;
        Fetch fetch;
        QString errorText;
        std::optional<LucideIcon> icon{};
        AppButtonTone tone = AppButtonTone::secondary;
        AppButtonSize size = AppButtonSize::medium;
        ErrorCallback onError{};
    };

    PdfDownloadButton(AppServices &services, Options options, QWidget *parent = nullptr);

    const QString &suggestedName() const { return options_.suggestedName; }

private:
    QCoro::Task<> download();

    AppServices &services_;
    Options options_;
    LifeGuard guard_;
};

} // namespace quorlan
