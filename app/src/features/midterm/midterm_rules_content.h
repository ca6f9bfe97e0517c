#pragma once

#include "core/models/exam_outcomes.h"
#include "features/midterm/midterm_text.h"

#include <QString>
#include <optional>
#include <vector>

namespace quorlan {

// One figure of the rules page's tile row.
struct RulesStatTile {
    QString key; // "time", "questions", "pass"
    char32_t icon = 0;
    QString label; // shown in capitals
    QString value;
    std::optional<QString> detail{}; // a second line under the value

    bool operator==(const RulesStatTile &) const = default;
};

// Everything the rules page says, worked out from the prepare reply's rules.
struct MidtermRulesContent {
    QString title;
    QString lead;
    std::vector<RulesStatTile> tiles;
    std::vector<QString> required;
    std::vector<QString> allowed;
    std::vector<QString> prohibited;
    std::vector<MidtermSpan> timerNote;
    std::vector<MidtermSpan> offscreenNote;
    std::vector<MidtermSpan> passNote;

    bool operator==(const MidtermRulesContent &) const = default;
};

// "Math" for the subject "MATH", else "Reading and Writing".
QString midtermSubjectLabel(const std::string &subject);

// The pass mark out of the scale ("560 out of 800"), when the rules give
// both the scale and the mark.
std::optional<QString> midtermPassText(const MidtermRules &rules);

// The ordinal of a leaving-the-window limit, for "the third time": "third"
// for 3, the number and "th" from 4 to 20 ("4th"), and plain English
// ordinals for the rest ("first", "second", "21st", "22nd", "23rd").
QString offscreenLimitOrdinal(std::int64_t limit);

// The page's texts. Grace seconds and the limit below 1 are read as 3.
MidtermRulesContent midtermRulesContent(const MidtermRules &rules, bool requiresCode);

} // namespace quorlan
