#pragma once

#include "exam/runner/exam_header_tool_button.h"

namespace quorlan::sitting {

// The header's "More" button: a header tool button (glyph over its label),
// never active; the menu panel anchors itself to it. Key "header.more".
class MoreMenuButton : public ToolButton {
    Q_OBJECT

public:
    explicit MoreMenuButton(TapHandler onTap, QWidget *parent = nullptr,
                            const ExamHeaderStyle &style = ExamHeaderStyle::standard());
};

} // namespace quorlan::sitting
