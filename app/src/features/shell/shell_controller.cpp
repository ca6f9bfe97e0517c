/*
 * Decides which section shows: the first home reply, the student's picks and the sign-out reset
 * all go through one setter that signals only real changes.
 */
#include "features/shell/shell_controller.h"

#include "features/home/midterm_buckets.h"

namespace quorlan {

ShellController::ShellController(QObject *parent)
    : QObject(parent) {}

void ShellController::land(const std::optional<HomeResponse> &home) {
    if (landed_ || !home)
        return;
    landed_ = true;
    if (userChose_)
        return;
    setSection(defaultSectionFor(*home));
}

ShellSection ShellController::defaultSectionFor(const HomeResponse &home) {
    return bucketMidterms(home.midterms).available.empty() ? ShellSection::pastPapers
                                                           : ShellSection::midterms;
}

// Also counts as the landing, so a home reply that arrives after the pick returns early in land().
void ShellController::select(ShellSection section) {
    userChose_ = true;
    landed_ = true;
    setSection(section);
}

void ShellController::reset() {
    landed_ = false;
    userChose_ = false;
    // Emits changed() only when another section was showing.
    setSection(ShellSection::pastPapers);
}

void ShellController::setSection(ShellSection section) {
    if (section_ == section)
        return;
    section_ = section;
    emit changed();
}

} // namespace quorlan
