#pragma once

#include <Qt>
#include <string_view>

namespace quorlan::webview {

// The name under which the application knows the cursor a page shows. A
// shape that several names could stand for always gives the same one (the
// horizontal resize arrow is "resizeRight"); a shape without a name of its
// own, a page's image cursor among them, is "basic".
std::string_view cursorName(Qt::CursorShape shape);

} // namespace quorlan::webview
