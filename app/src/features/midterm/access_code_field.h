#pragma once

#include "exam/runner/runner_style_text.h"

#include <QString>
#include <QWidget>

class QLineEdit;

namespace quorlan {

// The rules of the access code: digits only, at most six. Typing or pasting
// keeps the digits of what was entered; a seventh digit typed into a full
// code changes nothing, a longer paste into a shorter one is cut at six.
QString filterAccessCode(const QString &entered, const QString &before);

// The access code box: a box with round corners whose border turns blue
// while the field inside has the keyboard focus; a click anywhere on it
// gives the field the focus. The field shows large spaced digits, centred,
// with a grey "••••••" while empty, asks for a numeric keyboard and is
// announced as the text field "Access code".
class AccessCodeField : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLength = 6;

    explicit AccessCodeField(QWidget *parent = nullptr);

    QString text() const;
    QLineEdit *editor() const;
    void focusEditor();

signals:
    // After every change of the digits.
    void textChanged(const QString &text);
    // Enter in the field.
    void submitted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static sitting::RunnerTextStyle placeholderText();
    void onEdited(const QString &entered);

    QLineEdit *editor_;
    QString accepted_;      // the digits the field holds
    bool announced_ = true; // textChanged told for accepted_
};

} // namespace quorlan
