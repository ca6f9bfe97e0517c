#pragma once

#include "core/models/attempt_results.h"

#include <QWidget>
#include <functional>
#include <vector>

namespace quorlan {

class QuestionCell;

// Every question of a result by module, in order, each a cell that opens
// the review at that question; a legend of the colours below. Questions of
// a module the result has no score for are left out.
class QuestionGrid final : public QWidget {
    Q_OBJECT

public:
    using OpenQuestion = std::function<void(const QuestionResult &question)>;

    QuestionGrid(const PastpaperResult &result, OpenQuestion onOpen, QWidget *parent = nullptr);

    const std::vector<QuestionCell *> &cells() const { return cells_; }

private:
    std::vector<QuestionCell *> cells_;
};

} // namespace quorlan
