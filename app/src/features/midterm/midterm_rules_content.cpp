/*
 * Turns a midterm's rules into the finished wording of the rules page: title, lead, stat tiles,
 * three lists and three notes. midtermRulesContent assembles it in one pass, settling the grace,
 * the limit and the pass text first so that tiles, prohibitions and notes quote the same figures.
 * The helpers before it word single pieces, such as the subject, the pass mark and the ordinal of
 * the limit. Nothing here touches a widget or keeps state between calls.
 */
#include "features/midterm/midterm_rules_content.h"

#include <numeric>

namespace quorlan {
namespace {

constexpr char32_t kClockIcon = 57479;
constexpr char32_t kListIcon = 57808; // list-checks
constexpr char32_t kTargetIcon = 57728;
// Serves both as seconds of grace and as a number of leavings, so a change here moves both
// fallbacks.
constexpr std::int64_t kDefaultOffscreen = 3;

QString number(std::int64_t value) {
    return QString::number(value);
}

// Names the unit once, after the last part: 32, 32 and 35 give "32 + 32 + 35 min".
QString joinedMinutes(const std::vector<std::int64_t> &durations) {
    QStringList parts;
    for (const std::int64_t minutes : durations)
        parts << number(minutes);
    return parts.join(QStringLiteral(" + ")) + QStringLiteral(" min");
}

} // namespace

QString midtermSubjectLabel(const std::string &subject) {
    return subject == "MATH" ? QStringLiteral("Math") : QStringLiteral("Reading and Writing");
}

// A mark without its scale, or a scale without its mark, gives nothing; the caller then drops the
// pass tile and words the note without a figure.
std::optional<QString> midtermPassText(const MidtermRules &rules) {
    if (!rules.scoringScale || !rules.passMark)
        return std::nullopt;
    // Any scale other than SCALE_800 counts out of 100, so a mark of 70 there reads "70 out of
    // 100".
    const int ceiling = *rules.scoringScale == "SCALE_800" ? 800 : 100;
    return number(*rules.passMark) + QStringLiteral(" out of ") + number(ceiling);
}

QString offscreenLimitOrdinal(std::int64_t limit) {
    switch (limit) {
    case 1:
        return QStringLiteral("first");
    case 2:
        return QStringLiteral("second");
    case 3:
        return QStringLiteral("third");
    default:
        break;
    }
    if (limit >= 4 && limit <= 20)
        return number(limit) + QStringLiteral("th");
    // The last two digits are tested before the last one because numbers ending in 11, 12 or 13
    // keep "th": 21 becomes "21st" and 101 "101st", but 111 has lastTwo 11 and stays "111th".
    const std::int64_t lastTwo = limit % 100;
    const std::int64_t last = limit % 10;
    QString suffix = QStringLiteral("th");
    if (lastTwo < 11 || lastTwo > 13) {
        if (last == 1)
            suffix = QStringLiteral("st");
        else if (last == 2)
            suffix = QStringLiteral("nd");
        else if (last == 3)
            suffix = QStringLiteral("rd");
    }
    return number(limit) + suffix;
}

MidtermRulesContent midtermRulesContent(const MidtermRules &rules, bool requiresCode) {
    MidtermRulesContent content;
    const bool math = rules.subject == "MATH";
    // Values below 1 are replaced before any text is built, so limit - 1 further down cannot fall
    // below zero.
    const std::int64_t grace =
        rules.offscreenGraceSeconds < 1 ? kDefaultOffscreen : rules.offscreenGraceSeconds;
    const std::int64_t limit = rules.offscreenLimit < 1 ? kDefaultOffscreen : rules.offscreenLimit;
    const std::optional<QString> pass = midtermPassText(rules);

    content.title =
        rules.title.empty() ? QStringLiteral("Midterm") : QString::fromStdString(rules.title);
    content.lead = QStringLiteral("Read the rules below, then continue to start your ") +
                   midtermSubjectLabel(rules.subject) + QStringLiteral(" midterm.");

    // The 64-bit zero sets the type of the running sum; a plain 0 would add up in int.
    const std::int64_t total =
        std::accumulate(rules.durationsMin.begin(), rules.durationsMin.end(), std::int64_t{0});
    // A total below 1, as with no durations at all, shows a dash rather than "0 min".
    RulesStatTile time{.key = QStringLiteral("time"),
                       .icon = kClockIcon,
                       .label = QStringLiteral("Time"),
                       .value = total < 1 ? QStringLiteral("—")
                                          : number(total) + QStringLiteral(" min")};
    // The breakdown needs at least two parts: 35 and 35 show "70 min" with "35 + 35 min" as the
    // detail, while a single 80 shows just "80 min".
    if (rules.durationsMin.size() >= 2)
        time.detail = joinedMinutes(rules.durationsMin);
    content.tiles.push_back(time);
    content.tiles.push_back(
        {.key = QStringLiteral("questions"),
         .icon = kListIcon,
         .label = QStringLiteral("Questions"),
         .value = rules.questionCount < 1 ? QStringLiteral("—") : number(rules.questionCount)});
    // The rules screen looks for the key "pass" to choose the wider tile row, so the two must keep
    // the same spelling.
    if (pass)
        content.tiles.push_back({.key = QStringLiteral("pass"),
                                 .icon = kTargetIcon,
                                 .label = QStringLiteral("To pass"),
                                 .value = *pass});

    content.required = {
        QStringLiteral("A fully charged device that stays on for the whole test — roughly 1–2 "
                       "hours."),
        QStringLiteral("A stable internet connection. Your answers save automatically as you go."),
    };
    // Has to follow the assignment above, which replaces the whole list.
    if (requiresCode)
        content.required.push_back(QStringLiteral("The 6-digit access code from your teacher — "
                                                  "you'll enter it right before you start."));

    content.allowed = {
        QStringLiteral("Blank scratch paper and a pen or pencil for your working."),
        QStringLiteral("Flagging questions to review and return to them before time runs out."),
    };
    // The calculator is optional: an empty one matches neither mode and adds no line here.
    if (rules.calculator == CalculatorMode::scientific)
        content.allowed.push_back(QStringLiteral("The built-in Desmos scientific calculator, "
                                                 "opened from the toolbar. No physical "
                                                 "calculator."));
    else if (rules.calculator == CalculatorMode::graphing)
        content.allowed.push_back(QStringLiteral(
            "The built-in Desmos calculator, opened from the toolbar. No physical calculator."));

    // Only math spells out the ban, as the first prohibition; another subject without a calculator
    // gets no line about it in either list.
    if (math && !rules.calculator)
        content.prohibited.push_back(QStringLiteral("Any calculator, built-in or physical — this "
                                                    "paper is worked out by hand, on your scratch "
                                                    "paper."));
    content.prohibited.push_back(QStringLiteral(
        "Other apps, browser tabs, or programs — close everything else before you begin."));
    content.prohibited.push_back(QStringLiteral("Notes, books, or any other reference material."));
    content.prohibited.push_back(QStringLiteral("Phones, smartwatches, headphones, or earbuds."));
    content.prohibited.push_back(
        QStringLiteral("Any camera, screen recorder, or recording device."));
    // The limit counts the leaving that submits the paper, so the warnings are one fewer: a limit
    // of 3 gives "only 2 warnings" and "the third time".
    content.prohibited.push_back(
        QStringLiteral("Leaving full screen or switching to another window. You get ") +
        number(grace) + QStringLiteral(" seconds to come back, and only ") + number(limit - 1) +
        QStringLiteral(" warnings — the ") + offscreenLimitOrdinal(limit) +
        QStringLiteral(" time, your paper is submitted immediately."));

    // The spaces at the cuts between spans belong to the texts themselves, so a reworded span has
    // to keep its own.
    content.timerNote = {
        {QStringLiteral("The timer starts as soon as you begin and ")},
        {QStringLiteral("cannot be paused or reset"), true},
        {QStringLiteral(". You can't submit early — the midterm submits itself when time runs "
                        "out.")},
    };
    // Says the same as the last prohibition with the same grace and limit, so a change to the
    // rule's wording concerns both.
    content.offscreenNote = {
        {QStringLiteral("If you leave the exam window you have ")},
        {number(grace) + QStringLiteral(" seconds"), true},
        {QStringLiteral(" to return. It can happen ") + number(limit - 1) +
         QStringLiteral(" times; on the next one your paper is")},
        {QStringLiteral(" submitted immediately"), true},
        {QStringLiteral(", however much time is left.")},
    };
    const QString once = QStringLiteral(
        "You sit this midterm once — if you miss it, your teacher can open a retake for you.");
    // The retake is tested first: it takes this wording even when a pass mark is known, which then
    // appears only in the tile.
    if (rules.isRetake)
        content.passNote = {
            {QStringLiteral("This is your ")},
            {QStringLiteral("retake"), true},
            {QStringLiteral(" — it is offered because you didn't reach the pass mark first time. "
                            "You sit a midterm once; there is no retake of a retake.")},
        };
    else if (pass)
        content.passNote = {
            {QStringLiteral("You need ")},
            {*pass, true},
            {QStringLiteral(" to pass. ") + once},
        };
    else
        content.passNote = {
            {QStringLiteral("You need to reach this midterm's pass mark. ") + once}};
    return content;
}

} // namespace quorlan
