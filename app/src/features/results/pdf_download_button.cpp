/*
 * Turns a tap into one detached download: the button goes busy, clears the page's old error,
 * awaits the document saver, then reports through a toast or the error callback. What is needed
 * after the await is copied into locals first, and the button is touched again only while its life
 * token holds.
 */
#include "features/results/pdf_download_button.h"

#include "core/async/detached.h"
#include "core/async/failure.h"
#include "core/diagnostics/event_log.h"
#include "features/results/document_not_saved.h"
#include "features/results/document_saver.h"
#include "features/services/app_services.h"
#include "uikit/controls/toast_controller.h"

#include <exception>
#include <utility>

namespace quorlan {

namespace {

// The log is optional: without one the failure text is dropped and the page still gets its error.
void logFailure(AppServices &services, const QString &name, std::exception_ptr failure) {
    if (services.log != nullptr) {
        services.log->add("download", name.toStdString() + ": " + describeFailure(failure));
    }
}

} // namespace

PdfDownloadButton::PdfDownloadButton(AppServices &services, Options options, QWidget *parent)
    : AppButton(options.label, {}, options.tone, options.size, parent)
    , services_(services)
    , options_(std::move(options)) {
    setLeadingIcon(options_.icon);
    setBusyLabel(QStringLiteral("Preparing…"));
    // The download reports its own failures; nothing is left to catch.
    setOnTap([this] { startDetached(download(), FailureHandler{}); });
}

QCoro::Task<> PdfDownloadButton::download() {
    // Taken before the first suspension, so the check at the end can tell whether the button was
    // destroyed while the save ran.
    const auto alive = guard_.token();
    setBusy(true);
    // Copies: the page may close while the save runs, the services stay.
    AppServices &services = services_;
    const ErrorCallback onError = options_.onError;
    const QString name = options_.suggestedName;
    const QString errorText = options_.errorText;
    const Fetch fetch = options_.fetch;
    if (onError) {
        onError(std::nullopt);
    }
    std::optional<QString> shown;
    try {
        // An empty result without an exception ends quietly: no toast, no error text and no log
        // entry.
        const std::optional<QString> saved = co_await services.documents->save(fetch, name);
        if (saved && services.toasts != nullptr) {
            services.toasts->show(QStringLiteral("Saved to ") + *saved, ToastTone::success);
        }
    } catch (const DocumentNotSaved &refusal) {
        shown = QString::fromStdString(refusal.what());
        logFailure(services, name, std::current_exception());
    } catch (...) {
        shown = errorText;
        logFailure(services, name, std::current_exception());
    }
    // Runs even if the button is gone, so the callback must cope with a page that has closed.
    if (shown && onError) {
        onError(shown);
    }
    if (alive) {
        setBusy(false);
    }
}

} // namespace quorlan
