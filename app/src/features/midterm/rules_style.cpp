/*
 * Supplies the single shared look of the rules page, filling in the five tones and leaving the
 * sizes to the defaults in the struct.
 */
#include "features/midterm/rules_style.h"

#include "features/midterm/midterm_kit_style.h"

namespace quorlan {

const RulesStyle &RulesStyle::standard() {
    using namespace midterm_palette;
    // The two list tones repeat their fill as the border, since RulesListView draws none; the note
    // tones need a real one for RulesNoteBox.
    static const RulesStyle style{
        .required = {.fill = kGreenPale, .border = kGreenPale, .ink = kGreenInk, .icon = 57452},
        .prohibited = {.fill = kRedPale, .border = kRedPale, .ink = kRedInk, .icon = 57778},
        .timerNote = {.fill = kAmberPale, .border = kAmberLine, .ink = kAmberInk, .icon = 57479},
        .offscreenNote = {.fill = kRedPale, .border = kRedLine, .ink = kRedInk, .icon = 57747},
        .passNote = {.fill = kWash, .border = kLine, .ink = kBody, .icon = 57593},
    };
    return style;
}

} // namespace quorlan
