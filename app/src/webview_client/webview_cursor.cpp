/*
 * Translates between channel cursor names, WebviewCursor values and Qt shapes through a single
 * table. A cursor's enum value is its row index, so the enum and the table must keep the same
 * order and length; a misplaced row would silently give cursors the wrong name and shape. Lookup
 * by name scans the rows, while the other two functions index directly.
 */
#include "webview_client/webview_cursor.h"

#include <array>
#include <cstddef>

namespace quorlan::webview_client {

namespace {

struct CursorRow {
    std::string_view name;
    Qt::CursorShape shape;
};

// In the order of WebviewCursor.
constexpr std::array<CursorRow, 36> kCursors{{
    {"none", Qt::BlankCursor},
    {"basic", Qt::ArrowCursor},
    {"click", Qt::PointingHandCursor},
    {"forbidden", Qt::ForbiddenCursor},
    {"wait", Qt::WaitCursor},
    {"progress", Qt::BusyCursor},
    {"contextMenu", Qt::ArrowCursor},
    {"help", Qt::WhatsThisCursor},
    {"text", Qt::IBeamCursor},
    {"verticalText", Qt::IBeamCursor},
    {"cell", Qt::CrossCursor},
    {"precise", Qt::CrossCursor},
    {"move", Qt::SizeAllCursor},
    {"grab", Qt::OpenHandCursor},
    {"grabbing", Qt::ClosedHandCursor},
    {"noDrop", Qt::ForbiddenCursor},
    {"alias", Qt::DragLinkCursor},
    {"copy", Qt::DragCopyCursor},
    {"disappearing", Qt::ArrowCursor},
    {"allScroll", Qt::SizeAllCursor},
    {"resizeLeftRight", Qt::SizeHorCursor},
    {"resizeUpDown", Qt::SizeVerCursor},
    {"resizeUpLeftDownRight", Qt::SizeFDiagCursor},
    {"resizeUpRightDownLeft", Qt::SizeBDiagCursor},
    {"resizeUp", Qt::SizeVerCursor},
    {"resizeDown", Qt::SizeVerCursor},
    {"resizeLeft", Qt::SizeHorCursor},
    {"resizeRight", Qt::SizeHorCursor},
    {"resizeUpLeft", Qt::SizeFDiagCursor},
    {"resizeUpRight", Qt::SizeBDiagCursor},
    {"resizeDownLeft", Qt::SizeBDiagCursor},
    {"resizeDownRight", Qt::SizeFDiagCursor},
    {"resizeColumn", Qt::SplitHCursor},
    {"resizeRow", Qt::SplitVCursor},
    {"zoomIn", Qt::CrossCursor},
    {"zoomOut", Qt::CrossCursor},
}};

} // namespace

WebviewCursor webviewCursorNamed(std::string_view name) {
    for (std::size_t i = 0; i < kCursors.size(); ++i) {
        // The match is exact and case-sensitive: "click" is found at index 2, while "Click" falls
        // through to basic.
        if (kCursors[i].name == name)
            return static_cast<WebviewCursor>(i);
    }
    return WebviewCursor::basic;
}

std::string_view cursorName(WebviewCursor cursor) {
    // at() throws std::out_of_range for a value cast from outside 0 to 35.
    return kCursors.at(static_cast<std::size_t>(cursor)).name;
}

Qt::CursorShape cursorShape(WebviewCursor cursor) {
    // Several cursors share a shape, such as basic and contextMenu, so a shape cannot be mapped
    // back to its cursor.
    return kCursors.at(static_cast<std::size_t>(cursor)).shape;
}

} // namespace quorlan::webview_client
