#pragma once

#include "core/models/exam_outcomes.h"
#include "features/midterm/midterm_rules_content.h"

#include <QWidget>
#include <functional>

class QBoxLayout;
class QScrollArea;

namespace quorlan {

class MidtermButton;

// The first page of a midterm not yet begun: its time, questions and pass
// mark, what the student needs, may use and must not use, and the three
// rules that matter most (the timer cannot stop, leaving the window counts,
// the midterm is sat once). Every figure comes from the prepare reply's
// rules; the page keeps no state. Its one action, "I'm ready — continue",
// has the focus when the page opens. From 768 pixels wide the two cards and
// the three notes stand side by side, each group at one height; narrower,
// they are stacked.
class MidtermRulesScreen : public QWidget {
    Q_OBJECT

public:
    MidtermRulesScreen(const MidtermRules &rules, bool requiresCode,
                       std::function<void()> onContinue, QWidget *parent = nullptr);

    const MidtermRulesContent &content() const { return content_; }
    bool isWide() const { return wide_; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitColumn();

    MidtermRulesContent content_;
    bool wide_ = false;
    QScrollArea *scroll_;
    QWidget *column_;
    QBoxLayout *cards_;
    QBoxLayout *notes_;
    MidtermButton *continue_;
};

} // namespace quorlan
