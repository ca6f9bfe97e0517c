#pragma once

#include <Qt>
#include <string_view>

namespace quorlan::webview_client {

// The cursors a page may ask for ("cursorChanged"), by their channel names.
enum class WebviewCursor {
    none,
    basic,
    click,
    forbidden,
    wait,
    progress,
    contextMenu,
    help,
    text,
    verticalText,
    cell,
    precise,
    move,
    grab,
    grabbing,
    noDrop,
    alias,
    copy,
    disappearing,
    allScroll,
    resizeLeftRight,
    resizeUpDown,
    resizeUpLeftDownRight,
    resizeUpRightDownLeft,
    resizeUp,
    resizeDown,
    resizeLeft,
    resizeRight,
    resizeUpLeft,
    resizeUpRight,
    resizeDownLeft,
    resizeDownRight,
    resizeColumn,
    resizeRow,
    zoomIn,
    zoomOut,
};

// The cursor of a channel name; a name the table does not know is the basic
// arrow, as is a page's own cursor image.
WebviewCursor webviewCursorNamed(std::string_view name);
std::string_view cursorName(WebviewCursor cursor);

// The system cursor that stands for it. Qt has no shape for a few of them
// (context menu, alias, copy, zoom); those show the nearest plain shape.
Qt::CursorShape cursorShape(WebviewCursor cursor);

} // namespace quorlan::webview_client
