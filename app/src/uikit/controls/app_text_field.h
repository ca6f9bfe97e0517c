#pragma once

#include "uikit/controls/app_field_look.h"
#include "uikit/controls/hinted_line_edit.h"
#include "uikit/controls/text_field_style.h"
#include "uikit/theme/lucide_icon.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace quorlan {

class AppIconButton;
class HintedLineEdit;

// The one text field of the application, in the kit or the search look.
// The screen reads and writes the text through editor(). Focused, the field
// has a brand-blue border and halo.
class AppTextField : public QWidget {
    Q_OBJECT

public:
    enum class InputAction { none, next, done };

    struct Options {
        QString hint{};
        LucideIcon icon{};
        std::function<void(const QString &)> onChanged{};
        std::function<void()> onClear{}; // with it, a clear button shows while there is text
        std::function<void()> onEscape{};
        QString semanticLabel{};
        AppFieldLook look = AppFieldLook::kit;
        bool obscure = false;
        bool autofocus = false;
        bool autocorrect = false;
        InputAction inputAction = InputAction::none;
        std::function<void(const QString &)> onSubmit{};
        QWidget *trailing = nullptr; // shown at the end, before any clear button
    };

    explicit AppTextField(Options options, QWidget *parent = nullptr);

    HintedLineEdit *editor() const { return editor_; }
    QString text() const;
    void setText(const QString &text);

    AppFieldLook look() const { return options_.look; }
    const TextFieldStyle &style() const { return style_; }
    bool isFocused() const { return focused_; }
    QRgb currentBorder() const;
    bool showsHalo() const { return focused_; }
    bool showsShadow() const;
    AppIconButton *clearButton() const { return clear_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refreshTrailing();

    const TextFieldStyle &style_;
    Options options_;
    HintedLineEdit *editor_;
    AppIconButton *clear_ = nullptr;
    bool focused_ = false;
    bool shownOnce_ = false;
};

} // namespace quorlan
