/*
 * Builds the download buttons by filling in one set of options each and passing it to a shared
 * helper, which creates the button and gives it an object name. Nothing is fetched here: each
 * fetch is a closure run on a later tap. The closures hold the API pointer and their own copy of
 * the attempt id or certificate code, so they don't rely on the caller's arguments.
 */
#include "features/results/result_downloads.h"

#include "core/api/v1_api.h"
#include "features/results/result_style.h"
#include "features/services/app_services.h"

#include <utility>

namespace quorlan::result_downloads {

namespace {

// Shared by the past paper and midterm certificates, so both pages word this failure alike.
const QString kCertificateFailed =
    QStringLiteral("The certificate couldn't be produced right now. Your result is safe.");

// The button is created without a parent: the caller has to place it in a layout or give it a
// parent, or delete it.
PdfDownloadButton *make(AppServices &services, PdfDownloadButton::Options options,
                        const QString &key) {
    auto *button = new PdfDownloadButton(services, std::move(options));
    button->setObjectName(key);
    return button;
}

} // namespace

// Tone and size come from the caller, unlike in the other three. The attempt id goes into both the
// file name and the object name: attempt 42 gives Quorlan-certificate-42.pdf and
// resultCertificate-42, so certificate buttons of different attempts can be told apart on one
// page.
PdfDownloadButton *pastpaperCertificate(AppServices &services, std::int64_t attemptId,
                                        PdfDownloadButton::ErrorCallback onError,
                                        AppButtonTone tone, AppButtonSize size) {
    // Read once, when the button is built; replacing the service's API later wouldn't reach this
    // button. It must be valid by the time of a tap, as the fetch doesn't check for null.
    V1Api *api = services.api;
    return make(services,
                {.label = QStringLiteral("Certificate"),
                 .suggestedName = QStringLiteral("Quorlan-certificate-%1.pdf").arg(attemptId),
                 .fetch = [api, attemptId] { return api->pastpaperCertificatePdf(attemptId); },
                 .errorText = kCertificateFailed,
                 .icon = ResultStyle::standard().certificateIcon,
                 .tone = tone,
                 .size = size,
                 .onError = std::move(onError)},
                QStringLiteral("resultCertificate-%1").arg(attemptId));
}

// The object name is fixed, without the attempt id, so two of these on one page would share it.
// The size is left at the option's default, medium.
PdfDownloadButton *pastpaperReport(AppServices &services, std::int64_t attemptId,
                                   PdfDownloadButton::ErrorCallback onError) {
    V1Api *api = services.api;
    return make(services,
                {.label = QStringLiteral("Error report PDF"),
                 .suggestedName = QStringLiteral("Quorlan-error-report-%1.pdf").arg(attemptId),
                 .fetch = [api, attemptId] { return api->pastpaperReportPdf(attemptId); },
                 .errorText = QStringLiteral(
                     "The report couldn't be produced right now. Nothing has been lost."),
                 .icon = ResultStyle::standard().reportIcon,
                 .tone = AppButtonTone::secondary,
                 .onError = std::move(onError)},
                QStringLiteral("resultErrorReport"));
}

// Keyed by the certificate's code, not by an attempt id: code AB12 is saved as
// certificate-AB12.pdf.
PdfDownloadButton *midtermCertificate(AppServices &services, const std::string &certificateCode,
                                      PdfDownloadButton::ErrorCallback onError) {
    V1Api *api = services.api;
    const QString code = QString::fromStdString(certificateCode);
    // The closure captures the code by value, because the reference parameter may be gone when the
    // tap comes.
    return make(
        services,
        {.label = QStringLiteral("Download certificate"),
         .suggestedName = QStringLiteral("certificate-") + code + QStringLiteral(".pdf"),
         .fetch = [api, certificateCode] { return api->midtermCertificatePdf(certificateCode); },
         .errorText = kCertificateFailed,
         .icon = ResultStyle::standard().certificateIcon,
         .tone = AppButtonTone::primary,
         .onError = std::move(onError)},
        QStringLiteral("midtermCertificate"));
}

// The file name carries the attempt id, while the error text speaks of a report that isn't
// available for the attempt, not of a passing failure.
PdfDownloadButton *midtermReport(AppServices &services, std::int64_t attemptId,
                                 PdfDownloadButton::ErrorCallback onError) {
    V1Api *api = services.api;
    return make(
        services,
        {.label = QStringLiteral("Download report"),
         .suggestedName = QStringLiteral("Quorlan-midterm-report-%1.pdf").arg(attemptId),
         .fetch = [api, attemptId] { return api->midtermErrorReportPdf(attemptId); },
         .errorText = QStringLiteral("Your error report is not available for this attempt."),
         .icon = ResultStyle::standard().reportIcon,
         .tone = AppButtonTone::line,
         .onError = std::move(onError)},
        QStringLiteral("midtermReport"));
}

} // namespace quorlan::result_downloads
