#pragma once

#include <QRgb>
#include <string>

namespace quorlan {

// The two looks of the text field: the plain kit look of forms and the
// search look of the library.
enum class AppFieldLook { kit, search };

struct FieldLookValues {
    double fontSize;
    QRgb fill;
    QRgb border;
    QRgb iconAndHint;
    int hintWeight; // lighter than the text's
    bool shadow;    // a light drop shadow at rest
    double height;

    static const FieldLookValues &of(AppFieldLook look);
};

// "AppFieldLook.kit", "AppFieldLook.search".
std::string toString(AppFieldLook look);

} // namespace quorlan
