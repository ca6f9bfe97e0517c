#pragma once

#include "uikit/theme/text_style.h"

#include <QWidget>

namespace quorlan {

// Everything below a BoardFace draws in "Plus Jakarta Sans"; every other
// property of the ambient font stays as it was above.
class BoardFace : public QWidget {
    Q_OBJECT

public:
    explicit BoardFace(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return content_; }

    // Wraps `content` so that it inherits the ambient font merged with
    // `style`'s size and weight (and `families` when not empty).
    static QWidget *withTextStyle(QWidget *content, const TextStyle &style,
                                  const QStringList &families = {});

private:
    QWidget *content_;
};

} // namespace quorlan
