#include "cursor_names.h"

namespace quorlan::webview {

std::string_view cursorName(Qt::CursorShape shape) {
    switch (shape) {
    case Qt::PointingHandCursor:
        return "click";
    case Qt::WhatsThisCursor:
        return "help";
    case Qt::SizeAllCursor:
        return "move";
    case Qt::ForbiddenCursor:
        return "noDrop";
    case Qt::CrossCursor:
        return "precise";
    case Qt::BusyCursor:
        return "progress";
    case Qt::IBeamCursor:
        return "text";
    case Qt::WaitCursor:
        return "wait";
    case Qt::SizeHorCursor:
    case Qt::SplitHCursor:
        return "resizeRight";
    case Qt::SizeVerCursor:
    case Qt::SplitVCursor:
        return "resizeUpDown";
    case Qt::SizeFDiagCursor:
        return "resizeUpLeftDownRight";
    case Qt::SizeBDiagCursor:
        return "resizeUpRightDownLeft";
    case Qt::BlankCursor:
        return "none";
    default:
        return "basic";
    }
}

} // namespace quorlan::webview
