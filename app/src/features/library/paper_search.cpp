/*
 * Brings search keys and paper texts to one comparable form, so that a key can be looked for
 * inside a text. The text is lower-cased, folded character by character through a sorted table,
 * and then has its white space collapsed, in that order. Keys and joined row texts both go through
 * normalizeSearch; changing the form on one side only would lose matches.
 */
#include "features/library/paper_search.h"

#include "core/models/paper_subject.h"
#include "core/models/wire_text.h"
#include "features/library/paper_date.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <array>
#include <utility>

namespace quorlan {
namespace {

// An empty `to` drops the character, and a longer one expands it, as æ to "ae".
struct Fold {
    char32_t from;
    std::u32string_view to;
};

// Accented and special Latin letters (lower case only: the text is lower-cased
// first) and the apostrophes, which are dropped. Sorted by code point.
constexpr auto kFolds = [] {
    // The size has to match the number of entries: a larger one would add zero-filled entries that
    // drop U+0000, a smaller one does not compile.
    std::array<Fold, 99> folds{{
        {U'\u00E0', U"a"}, {U'\u00E1', U"a"},  {U'\u00E2', U"a"},  {U'\u00E3', U"a"},
        {U'\u00E4', U"a"}, {U'\u00E5', U"a"},  {U'\u0101', U"a"},  {U'\u0103', U"a"},
        {U'\u0105', U"a"}, {U'\u00E6', U"ae"}, {U'\u00E7', U"c"},  {U'\u0107', U"c"},
        {U'\u010D', U"c"}, {U'\u0109', U"c"},  {U'\u010B', U"c"},  {U'\u010F', U"d"},
        {U'\u0111', U"d"}, {U'\u00F0', U"d"},  {U'\u00E8', U"e"},  {U'\u00E9', U"e"},
        {U'\u00EA', U"e"}, {U'\u00EB', U"e"},  {U'\u0113', U"e"},  {U'\u0115', U"e"},
        {U'\u0117', U"e"}, {U'\u0119', U"e"},  {U'\u011B', U"e"},  {U'\u011D', U"g"},
        {U'\u011F', U"g"}, {U'\u0121', U"g"},  {U'\u0123', U"g"},  {U'\u0125', U"h"},
        {U'\u0127', U"h"}, {U'\u00EC', U"i"},  {U'\u00ED', U"i"},  {U'\u00EE', U"i"},
        {U'\u00EF', U"i"}, {U'\u0129', U"i"},  {U'\u012B', U"i"},  {U'\u012D', U"i"},
        {U'\u012F', U"i"}, {U'\u0131', U"i"},  {U'\u0135', U"j"},  {U'\u0137', U"k"},
        {U'\u013A', U"l"}, {U'\u013C', U"l"},  {U'\u013E', U"l"},  {U'\u0140', U"l"},
        {U'\u0142', U"l"}, {U'\u00F1', U"n"},  {U'\u0144', U"n"},  {U'\u0146', U"n"},
        {U'\u0148', U"n"}, {U'\u00F2', U"o"},  {U'\u00F3', U"o"},  {U'\u00F4', U"o"},
        {U'\u00F5', U"o"}, {U'\u00F6', U"o"},  {U'\u00F8', U"o"},  {U'\u014D', U"o"},
        {U'\u014F', U"o"}, {U'\u0151', U"o"},  {U'\u0153', U"oe"}, {U'\u0155', U"r"},
        {U'\u0157', U"r"}, {U'\u0159', U"r"},  {U'\u015B', U"s"},  {U'\u015D', U"s"},
        {U'\u015F', U"s"}, {U'\u0161', U"s"},  {U'\u0219', U"s"},  {U'\u00DF', U"ss"},
        {U'\u0163', U"t"}, {U'\u0165', U"t"},  {U'\u0167', U"t"},  {U'\u021B', U"t"},
        {U'\u00F9', U"u"}, {U'\u00FA', U"u"},  {U'\u00FB', U"u"},  {U'\u00FC', U"u"},
        {U'\u0169', U"u"}, {U'\u016B', U"u"},  {U'\u016D', U"u"},  {U'\u016F', U"u"},
        {U'\u0171', U"u"}, {U'\u0173', U"u"},  {U'\u0175', U"w"},  {U'\u00FD', U"y"},
        {U'\u00FF', U"y"}, {U'\u0177', U"y"},  {U'\u017A', U"z"},  {U'\u017C', U"z"},
        {U'\u017E', U"z"}, {U'\u02BB', U""},   {U'\u02BC', U""},   {U'\u2019', U""},
        {U'\u2018', U""},  {U'\u0027', U""},   {U'\u0060', U""},
    }};
    // The entries above are grouped by letter, but the binary search in findFold needs them by
    // code point.
    std::sort(folds.begin(), folds.end(),
              [](const Fold &a, const Fold &b) { return a.from < b.from; });
    return folds;
}();

const Fold *findFold(char32_t c) {
    const auto found =
        std::lower_bound(kFolds.begin(), kFolds.end(), c,
                         [](const Fold &fold, char32_t key) { return fold.from < key; });
    return found != kFolds.end() && found->from == c ? &*found : nullptr;
}

// White space as a regular expression's \s matches it.
bool isSearchSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool isCombiningMark(char32_t c) {
    return c >= 0x0300 && c <= 0x036F;
}

} // namespace

std::string normalizeSearch(std::string_view text) {
    // Lower-casing comes first because the table holds no capitals: É becomes é and only then e.
    const QString lower =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower();
    std::u32string folded;
    for (const char32_t c : lower.toUcs4()) {
        // A decomposed é arrives as e plus U+0301; dropping the mark gives the same e that the
        // table gives for the single code point.
        if (isCombiningMark(c))
            continue;
        if (const Fold *fold = findFold(c))
            folded += fold->to;
        else
            folded += c;
    }
    std::u32string spaced;
    // A run yields its blank at its first character only. Working on the folded text also joins
    // the blanks left on both sides of a dropped apostrophe.
    bool inSpace = false;
    for (const char32_t c : folded) {
        const bool space = isSearchSpace(c);
        if (space && !inSpace)
            spaced += U' ';
        else if (!space)
            spaced += c;
        inSpace = space;
    }
    return QString::fromUcs4(spaced.data(), static_cast<qsizetype>(spaced.size())).toStdString();
}

std::string searchTextOf(const PastpaperRow &row) {
    const std::string dateLabel = paperDateLabel(row.practiceDate);
    // The order matters, since a key matches only text that stands together. With the date label
    // both second and last, a query can run on into the month from the title or from the short
    // subject.
    const std::string parts[] = {row.displayTitle(),
                                 dateLabel,
                                 row.label,
                                 row.formType,
                                 row.regionLabel(),
                                 paperSubjectLabel(row.subject),
                                 subjectShortLabel(row.subject),
                                 dateLabel};
    std::string joined;
    for (const std::string &part : parts) {
        // Compared by address, not by text, so a later part equal to the title still gets its
        // blank.
        if (&part != &parts[0])
            joined += ' ';
        joined += part;
    }
    return normalizeSearch(joined);
}

std::string searchKey(std::string_view query) {
    // normalizeSearch keeps outer blanks, so the trim has to happen here; otherwise a blank typed
    // at the end would have to be found in the text too.
    return normalizeSearch(trimWhitespace(query));
}

} // namespace quorlan
