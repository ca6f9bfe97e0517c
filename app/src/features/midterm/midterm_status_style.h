/*
 * Gathers the sizes, colours, sentences and icon codes that the status pages share, so that their
 * constructors name a value instead of writing it out. Pages read the measures through
 * MidtermStatusStyle::standard() and take texts and glyph codes straight from the two namespaces.
 * Most colours point to midterm_palette, so a change there reaches these pages too.
 */
#pragma once

#include "features/midterm/midterm_kit_style.h"

#include <QRgb>
#include <QString>

namespace quorlan {

// The measures and colours of the midterm's status pages and of the layers
// over the running exam.
struct MidtermStatusStyle {
    // A maximum, not a fixed width: the waiting page's column may be narrower in a small window.
    // It equals cardWidth in value but can be changed without touching the cards.
    int waitingWidth = 448;
    // Handed to MidtermFrame by the error, moved, terminated and update pages, which so share one
    // width.
    int cardWidth = 448;
    int doneWidth = 576;
    int warningWidth = 512;
    int noticeWidth = 576;
    int noticeTop = 80;
    int badgeGap = 20;  // badge to title
    int leadGap = 8;    // title to lead
    // The update page puts 16 of this above its failure sentence and the rest, 28 - 16 = 12, below
    // it, so a value under 16 would give a negative spacing there.
    int actionGap = 28; // text to the first button
    int buttonGap = 12; // between stacked buttons
    int spinnerGap = 24;
    // The top byte is the alpha: 0xE6 is 230 of 255, about 0.90. A colour written without that
    // byte would have alpha 0 and be fully transparent.
    QRgb warningScrim = 0xE67F1D1D; // dark red at 90 %
    QRgb warningPanel = midterm_palette::kRedPale;
    QRgb warningPanelLine = midterm_palette::kRedLine;
    // This, pillFill and problemFill share one palette entry, so changing kRedInk moves all three;
    // to change one alone, give it its own value here.
    QRgb warningFigure = midterm_palette::kRedInk;
    QRgb pillFill = midterm_palette::kRedInk;
    QRgb pillText = midterm_palette::kWhite;
    QRgb reconnectingFill = midterm_palette::kAmberPale;
    QRgb reconnectingLine = midterm_palette::kAmberLine;
    QRgb reconnectingInk = midterm_palette::kAmberInk;
    QRgb problemFill = midterm_palette::kRedInk;
    QRgb problemInk = midterm_palette::kWhite;
    QRgb scoreCardFill = midterm_palette::kWash;
    int barPaddingX = 16;
    int barPaddingY = 10;
    int barIconSize = 16;

    // Returns one constant instance with the defaults above, made on the first call; the reference
    // stays good while the pages live.
    static const MidtermStatusStyle &standard();
};

// What the status pages say.
namespace midterm_status_text {
// Labels the back button of the error, moved and update pages, so a new wording reaches all of
// them at once.
inline const QString kBack = QStringLiteral("Back to my tests");
inline const QString kTryAgain = QStringLiteral("Try again");
inline const QString kMovedTitle = QStringLiteral("This midterm was opened in another window");
inline const QString kMovedLead =
    QStringLiteral("Your answers are saved. Continue in the Quorlan window where it is open now.");
inline const QString kTerminatedTitle = QStringLiteral("Your exam was submitted");
inline const QString kTerminatedLead = QStringLiteral(
    "You left the exam window too many times, so your midterm was taken in and graded as it "
    "stood. Your answers up to that point were all saved.");
inline const QString kSeeResult = QStringLiteral("See your result");
inline const QString kDoneTitle = QStringLiteral("You're all finished!");
inline const QString kDoneFailed = QStringLiteral(
    "Your answers are saved, but the result could not be loaded. Check your internet "
    "connection.");
inline const QString kDoneScoring = QStringLiteral("Scoring your answers…");
inline const QString kDoneUnreleased =
    QStringLiteral("Your answers are in. Your teacher will release the result — you'll see it "
                   "here and on the website.");
inline const QString kScoreLabel = QStringLiteral("YOUR SCORE");
inline const QString kOpenReport = QStringLiteral("Open the full report");
inline const QString kUpdateTitle = QStringLiteral("Update the Quorlan app");
inline const QString kUpdateLead =
    QStringLiteral("This version can't start midterms any more. Update the Quorlan app and open "
                   "it again — your work is saved.");
inline const QString kUpdateFailed = QStringLiteral(
    "The update didn't download. Check your internet connection, or download the app instead.");
inline const QString kUpdateNow = QStringLiteral("Update now");
// The trailing space belongs to the text: the update page joins the number and a percent sign to
// it, as in "Updating… 42%".
inline const QString kUpdating = QStringLiteral("Updating… ");
inline const QString kDownload = QStringLiteral("Download for Linux");
inline const QString kWarningTitle = QStringLiteral("Come back to your exam");
inline const QString kWarningLead =
    QStringLiteral("You left the exam window. Midterms are proctored — return now or your paper "
                   "will be taken in and submitted as it stands.");
inline const QString kWarningRegion = QStringLiteral("Return to your exam");
inline const QString kNoChances = QStringLiteral("No chances left");
inline const QString kGotIt = QStringLiteral("Got it");
inline const QString kReconnecting =
    QStringLiteral("Reconnecting… Keep working — your answers will save as soon as the "
                   "connection is back.");
inline const QString kOpening = QStringLiteral("Opening your midterm…");
inline const QString kHandingIn = QStringLiteral("Handing in your midterm…");
inline const QString kWaitingNote =
    QStringLiteral("Waiting for the connection — your answers are saved on this computer and "
                   "will be sent the moment it is back.");
// Ends with a space too, so what is joined to it needs none of its own.
inline const QString kContinuingTo = QStringLiteral("Continuing to Module ");
inline const QString kOpenFailedTitle = QStringLiteral("This midterm couldn’t be opened");
inline const QString kOpenFailedBody =
    QStringLiteral("Check your connection and try again. Anything you’ve answered is saved.");
inline const QString kNotOpenTitle = QStringLiteral("This midterm isn’t open right now");
inline const QString kNotOpenBody =
    QStringLiteral("It may have ended or not begun yet. Anything you answered is saved.");
} // namespace midterm_status_text

// The Lucide glyphs of the status pages, by code point.
namespace midterm_status_icons {
// These lie in Unicode's private use area, which starts at 57344 (U+E000); 57463 is U+E077. Such
// codes have a meaning only within an icon font, so they must match the one LucideIcon draws with.
inline constexpr char32_t kCircleAlert = 57463;
inline constexpr char32_t kRefresh = 57669;
inline constexpr char32_t kAppWindow = 58406;
inline constexpr char32_t kShieldAlert = 57854;
inline constexpr char32_t kCircleCheck = 57468;
// midterm_status_text has a kDownload as well, the button's label, so name the namespace when
// using either.
inline constexpr char32_t kDownload = 57522;
inline constexpr char32_t kEyeOff = 57531;
inline constexpr char32_t kTriangleAlert = 57747;
inline constexpr char32_t kWifiOff = 57775;
} // namespace midterm_status_icons

} // namespace quorlan
