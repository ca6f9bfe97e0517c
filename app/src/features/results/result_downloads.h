#pragma once

#include "features/results/pdf_download_button.h"

#include <cstdint>
#include <string>

namespace quorlan {

struct AppServices;

// The four PDFs of the result pages, each a download button with its label,
// suggested file name, fetch and the error text its page shows.
namespace result_downloads {

PdfDownloadButton *pastpaperCertificate(AppServices &services, std::int64_t attemptId,
                                        PdfDownloadButton::ErrorCallback onError,
                                        AppButtonTone tone = AppButtonTone::secondary,
                                        AppButtonSize size = AppButtonSize::medium);
PdfDownloadButton *pastpaperReport(AppServices &services, std::int64_t attemptId,
                                   PdfDownloadButton::ErrorCallback onError);
PdfDownloadButton *midtermCertificate(AppServices &services, const std::string &certificateCode,
                                      PdfDownloadButton::ErrorCallback onError);
PdfDownloadButton *midtermReport(AppServices &services, std::int64_t attemptId,
                                 PdfDownloadButton::ErrorCallback onError);

} // namespace result_downloads

} // namespace quorlan
