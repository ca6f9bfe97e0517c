#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

namespace quorlan {

class EmptyState;
class StyledLabel;

// The only screen shown when the native library cannot be loaded: it asks
// the student to install the application again, with one action that
// opens the product's web site in the default browser, and shows why the
// load failed below the panel. It offers no way into the application.
class MissingPartScreen : public QWidget {
    Q_OBJECT

public:
    // Opens an address outside the application; false when it could not.
    using UrlOpener = std::function<bool(const QUrl &)>;

    static constexpr int kMaxWidth = 560;
    static constexpr int kMessageGap = 14;
    static inline const QString kHeading = QStringLiteral("Quorlan needs to be installed again");

    explicit MissingPartScreen(std::optional<QString> message, UrlOpener opener = {},
                               QWidget *parent = nullptr);

    // The product's web site: the built-in production origin.
    static QUrl reinstallUrl();
    static QString domainName() { return reinstallUrl().host(); }
    static QString bodyText();
    static QString actionLabel() { return QStringLiteral("Open ") + domainName(); }

    EmptyState *panel() const { return panel_; }
    StyledLabel *messageLabel() const { return message_; } // null without a message

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void openSite();

    QWidget *column_;
    UrlOpener opener_;
    EmptyState *panel_;
    StyledLabel *message_ = nullptr;
};

} // namespace quorlan
