/*
 * Holds the fixed texts, sizes and colours of the "Report a problem" dialog as compile-time
 * constants, with no state and no functions. The category table pairs ReportCategory values with
 * the wording of their menu entries, so both change in one place. Many colours come from
 * runner_palette, so a change there reaches this dialog too; the others are written out as
 * 0xAARRGGBB. Text heights are factors of the font size, not pixel heights.
 */
#pragma once

#include "core/models/question_report.h"
#include "exam/runner/runner_style_palette.h"

#include <QRgb>
#include <array>

namespace quorlan::sitting::report_dialog_style {

// One row of the table below. The table's length is written out as 5: a sixth row does not compile
// until it is raised, and a raised length without a new row leaves an entry whose label is null.
struct Category {
    ReportCategory category;
    const char *label;
};

// The picker's choices, in the order the menu lists them.
inline constexpr std::array<Category, 5> kCategories{{
    {ReportCategory::wrongAnswer, "Wrong / no correct answer"},
    {ReportCategory::answerKey, "Answer key looks wrong"},
    {ReportCategory::typoUnclear, "Typo / unclear wording"},
    {ReportCategory::imageFigure, "Image / figure problem"},
    {ReportCategory::other, "Something else"},
}};

// Texts.
inline constexpr const char *kTitle = "Report a problem";
// The question's number goes between this and the next text, and their spaces count: with 12 the
// line reads "Question 12 — tell us what looks wrong."
inline constexpr const char *kDescriptionBefore = "Question ";
inline constexpr const char *kDescriptionAfter = " \u2014 tell us what looks wrong.";
inline constexpr const char *kDescriptionUnnumbered =
    "Tell us what looks wrong with this question.";
inline constexpr const char *kCloseLabel = "Close";
inline constexpr const char *kCategoryLabel = "What's the issue?";
inline constexpr const char *kDetailsLabel = "Details (optional)";
inline constexpr const char *kDetailsHint = "e.g. The correct answer should be B, not C.";
inline constexpr const char *kFooterHint = "Anything that helps us find and fix it.";
inline constexpr const char *kCancel = "Cancel";
inline constexpr const char *kSend = "Send report";
inline constexpr const char *kSentToast = "Thanks! Your report was sent to our team.";
// The escaped apostrophe and dash lie outside Latin-1, so the text has to become a QString as
// UTF-8 or both come out garbled.
inline constexpr const char *kDedupedToast =
    "You\u2019ve already reported this question \u2014 thanks!";
inline constexpr const char *kQueuedToast =
    "Your report is saved and will be sent when you are online.";
inline constexpr const char *kFailedToast =
    "We couldn\u2019t send your report just now. Please try again.";

inline constexpr int kMaxMessageLength = 2000;

// Layer and card.
inline constexpr QRgb kScrim = 0x730F172A;
// What lies beneath is blurred (a Gaussian of sigma 2; the effect's radius
// is about three sigmas).
inline constexpr double kBackdropBlurRadius = 6;
inline constexpr int kOuterMargin = 16;
inline constexpr int kCardMaxWidth = 384;
inline constexpr double kCardRadius = 16;
inline constexpr QRgb kCardFill = runner_palette::kWhite;
inline constexpr QRgb kLine = runner_palette::kPanelBorder;
inline constexpr int kSectionPaddingX = 20;
inline constexpr int kSectionPaddingY = 16;
inline constexpr int kBodyPadding = 20;
inline constexpr QRgb kFooterFill = runner_palette::kSlate50;

// Header.
inline constexpr double kTitleSize = 18;
inline constexpr double kTitleHeight = 1.3;
inline constexpr int kTitleWeight = 600;
// In ems, so it follows the font size: at 18 the letters sit 0.18 closer.
inline constexpr double kTitleTrackingEm = -0.01;
inline constexpr int kTitleGap = 2;
inline constexpr int kCloseGap = 16;
inline constexpr int kCloseGlyph = 20;
// Applies on both sides of the glyph: 20 + 2 × 6 makes a 32 square.
inline constexpr int kClosePadding = 6;
inline constexpr double kCloseRadius = 8;
inline constexpr QRgb kCloseHoverFill = runner_palette::kSlate100;
inline constexpr QRgb kCloseInk = runner_palette::kPanelBody;
inline constexpr QRgb kCloseInkHovered = runner_palette::kPanelInk;

// Body text: 14 on 1.4286 unless named.
inline constexpr double kTextSize = 14;
// 14 × 1.4286 comes to a text line of 20.
inline constexpr double kTextHeight = 1.4286;
inline constexpr int kLabelWeight = 600;
inline constexpr int kLabelGap = 6;
inline constexpr int kFieldGap = 16;
inline constexpr double kHintSize = 13;
inline constexpr double kHintHeight = 1.5;

// Picker and details box.
inline constexpr int kPickerHeight = 44;
inline constexpr QRgb kFieldFill = 0xFFEEF2FA;
inline constexpr double kFieldRadius = 12;
inline constexpr int kPickerPaddingLeft = 14;
inline constexpr int kPickerPaddingRight = 11;
inline constexpr int kChevronSize = 16;
inline constexpr QRgb kChevronInk = runner_palette::kPanelHint;
inline constexpr QRgb kFocusBorder = runner_palette::kBrandBlue;
// The leading 1A is the alpha, 26 of 255 or about 10 %. QColor's constructor from a QRgb ignores
// alpha, so this one needs QColor::fromRgba to stay translucent.
inline constexpr QRgb kFocusRing = 0x1A2A68C0;
inline constexpr double kFocusRingWidth = 3;
// Fits four lines: 4 × 20 of text and 2 × 10 of padding make 100, with 2 to spare.
inline constexpr int kDetailsHeight = 102;
inline constexpr int kDetailsPaddingX = 14;
inline constexpr int kDetailsPaddingY = 10;
inline constexpr QRgb kHintInk = runner_palette::kPanelHint;

// Category menu.
inline constexpr int kMenuGap = 4;
// A plain number, not derived from the card: 384 less the body padding of 20 on each side is 344,
// 2 more than this. Check it when either of those changes.
inline constexpr int kMenuWidth = 342;
inline constexpr QRgb kMenuBorder = runner_palette::kSlate300;
inline constexpr double kMenuRadius = 8;
inline constexpr int kMenuPaddingY = 4;
inline constexpr int kEntryPaddingX = 14;
inline constexpr int kEntryPaddingY = 6;
inline constexpr QRgb kEntryHoverFill = runner_palette::kSlate100;
inline constexpr QRgb kEntryChosenInk = runner_palette::kBrandBlue;
inline constexpr int kEntryChosenWeight = 600;

// Footer buttons.
inline constexpr int kButtonHeight = 44;
inline constexpr int kButtonPaddingX = 16;
inline constexpr double kButtonRadius = 12;
inline constexpr int kButtonWeight = 600;
inline constexpr int kButtonGap = 12;
inline constexpr QRgb kCancelHoverFill = runner_palette::kSlate100;
inline constexpr QRgb kCancelInk = runner_palette::kPanelBody;
inline constexpr QRgb kCancelInkHovered = runner_palette::kPanelInk;
inline constexpr QRgb kSendFill = runner_palette::kBrandBlue;
inline constexpr QRgb kSendFillHovered = 0xFF21539E;
inline constexpr QRgb kSendInk = runner_palette::kWhite;
inline constexpr double kDisabledOpacity = 0.5;
inline constexpr int kSpinnerGap = 8;

} // namespace quorlan::sitting::report_dialog_style
