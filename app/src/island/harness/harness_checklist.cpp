/*
 * Holds the tester's manual checks as a fixed table of ids and texts. The harness controller makes
 * one unticked entry for each id and finds it again by that id, so the ids must stay unique, while
 * the order here is the order of its entries.
 */
#include "island/harness/harness_checklist.h"

namespace quorlan::island {

const std::array<HarnessChecklistItem, 11> &harnessChecklist() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The size is written here, in the return type and in the header; with fewer rows than
    // 11 the last items would be left with a null id and an empty text, and with more the code
    // would not compile.
    static const std::array<HarnessChecklistItem, 11> items{{
        {"render", QStringLiteral("Reading and Writing and Math questions render: math notation, "
                                  "the table and the images.")},
        {"speed", QStringLiteral("The next question appears at once (the timing panel shows p95 "
                                 "under 50 ms).")},
        {"selection", QStringLiteral("Select text in the card: the yellow marker sits on the "
                                     "selection at 100 %, 125 % and 150 % display scale.")},
        {"cursor", QStringLiteral("The cursor is an I-beam over text and an arrow everywhere else "
                                  "(never a hand).")},
        {"resume", QStringLiteral("After sleep and wake, a display or monitor change, and "
                                  "Ctrl+Win+Shift+B, the card is still drawn and still answers.")},
        {"lockdown", QStringLiteral("With lockdown on you can see the card, and Snipping Tool and "
                                    "PrintScreen capture black.")},
        {"border", QStringLiteral("No yellow border around the card and no double cursor.")},
        {"keys", QStringLiteral("Click into the card: F5, Ctrl+R, Ctrl+P, Ctrl+F, F12 and "
                                "Alt+Left do nothing.")},
        {"memory", QStringLiteral("Task Manager: Quorlan and its WebView2 processes stay at or "
                                  "under 350 MB.")},
        {"look", QStringLiteral("Scrolling and text look right.")},
        {"renderer", QStringLiteral("Try the toolkit's newer rendering back end both on and off, "
                                    "and write in the notes which renderer was in use.")},
    }};
    return items;
}

} // namespace quorlan::island
