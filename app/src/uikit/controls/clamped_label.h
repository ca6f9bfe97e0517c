#pragma once

#include "uikit/theme/styled_label.h"

namespace quorlan {

// A wrapping label that shows at most a number of lines, the last one cut
// with an ellipsis when the text needs more.
class ClampedLabel : public StyledLabel {
    Q_OBJECT

public:
    ClampedLabel(const QString &text, const TextStyle &style, int maxLines,
                 QWidget *parent = nullptr);

    QString fullText() const { return full_; }
    int maxLines() const { return maxLines_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString clamp(int width) const;

    QString full_;
    int maxLines_;
};

} // namespace quorlan
