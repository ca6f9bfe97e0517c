/*
 * Holds the sentences that a practice sitting shows the student as the message of a problem. The
 * technical detail is passed to raise() separately and does not belong in these texts.
 */
#pragma once

namespace quorlan::pastpaper_texts {

// What a practice sitting tells the student when it cannot go on as usual.
inline constexpr char kStorageUnreadable[] =
    "Your saved work on this computer couldn't be read. Try opening the paper again.";
inline constexpr char kNeedsConnection[] =
    "This paper needs an internet connection the first time it opens. Connect, then try again.";
inline constexpr char kOpenFailed[] =
    "This paper couldn't be opened just now. Try again in a moment.";
inline constexpr char kUpdateRequired[] =
    "Update the Quorlan app to keep going — your answers are saved on this computer.";
// Raised when the server refuses an item for good with 404.
inline constexpr char kNotAvailable[] =
    "This paper isn't available to you any more. Anything you answered is saved on this computer.";
inline constexpr char kSubmitRefused[] = "Quorlan couldn't hand in this module on the server. Your "
                                         "answers are saved on this computer.";
// Raised for any other final refusal that brings no attempt along.
inline constexpr char kWriteRefused[] =
    "The server couldn't accept part of your work. It's saved on this computer.";
// Goes with a parked item and is raised as retryable, hence the closing words.
inline constexpr char kSendStuck[] = "Quorlan couldn't save your answers on the server just now. "
                                     "They're safe on this computer — try again.";

} // namespace quorlan::pastpaper_texts
