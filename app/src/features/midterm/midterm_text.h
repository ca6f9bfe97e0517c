#pragma once

#include "exam/runner/runner_style_text.h"

#include <QString>
#include <QWidget>
#include <vector>

namespace quorlan {

// One run of a midterm text; bold runs stand out inside a sentence.
struct MidtermSpan {
    QString text;
    bool bold = false;

    bool operator==(const MidtermSpan &) const = default;
};

// A wrapped text of the midterm pages. Every line takes the style's fixed
// line height, so a paragraph is as tall as the scale says whatever the
// font's own metrics; its height follows its width. The text is announced
// as static text and cannot be selected.
class MidtermText : public QWidget {
    Q_OBJECT

public:
    MidtermText(const QString &key, std::vector<MidtermSpan> spans,
                const sitting::RunnerTextStyle &style, Qt::Alignment alignment = Qt::AlignLeft,
                QWidget *parent = nullptr);
    MidtermText(const QString &key, const QString &text, const sitting::RunnerTextStyle &style,
                Qt::Alignment alignment = Qt::AlignLeft, QWidget *parent = nullptr);

    // The runs joined, as a reader hears them.
    QString text() const;
    const std::vector<MidtermSpan> &spans() const { return spans_; }
    const sitting::RunnerTextStyle &style() const { return style_; }

    void setText(const QString &text);
    void setSpans(std::vector<MidtermSpan> spans);
    void setColour(QRgb colour);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void changed();
    // Lines of the text laid out at `width`; their count times the line
    // height is the widget's height.
    int lineCount(double width) const;

    std::vector<MidtermSpan> spans_;
    sitting::RunnerTextStyle style_;
    Qt::Alignment alignment_;
};

} // namespace quorlan
