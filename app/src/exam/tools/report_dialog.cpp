/*
 * Shows a report form over its parent: a blurred picture of what lies beneath, a scrim, a card
 * with a category picker and a text box, and a drop-down menu above the card. State is kept in
 * category_, menuOpen_ and sending_; taps change it through the setters, and refresh() copies it
 * into the widgets, which paint from their copies. send() packs a request and runSend() awaits the
 * submit hook, then reports by toast and asks to be closed. Both coroutines check a guard token
 * after waiting, since the dialog may be gone by then.
 */
#include "exam/tools/report_dialog.h"

#include "core/async/detached.h"
#include "core/http/api_exception.h"
#include "core/models/wire_enum.h"
#include "exam/runner/runner_icons_glyph.h"
#include "exam/runner/runner_icons_painter.h"
#include "exam/runner/runner_style_pointer_sink.h"
#include "exam/runner/runner_style_pressable.h"
#include "exam/runner/runner_style_spinner.h"
#include "exam/runner/runner_style_text.h"
#include "exam/tools/report_dialog_style.h"
#include "uikit/controls/box_shadow.h"

#include <QEvent>
#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace quorlan::sitting {

namespace style = report_dialog_style;

namespace {

// Transparent border of the card widget around the visible card. ReportCard::face(), the column's
// margins and place() all have to allow for it, or the contents would slide off the card.
constexpr int kShadowRoom = 24;
// Fields draw their focus ring inside their own box, around the face.
constexpr int kRing = 3;

const std::vector<BoxShadow> &cardShadow() {
    static const std::vector<BoxShadow> shadow{{0x400F172A, {0, 20}, 25, -5},
                                               {0x1A0F172A, {0, 8}, 10, -6}};
    return shadow;
}
const std::vector<BoxShadow> &softShadow() {
    static const std::vector<BoxShadow> shadow{{0x0D0F172A, {0, 1}, 2, 0}};
    return shadow;
}

QString utf8(const char *text) {
    return QString::fromUtf8(text);
}

// Buttons and menu entries use this for measuring as well as painting, so their fixed sizes fit
// the text they draw.
RunnerTextStyle bodyText(int weight = 400, QRgb colour = runner_palette::kPanelInk) {
    return panelText(style::kTextSize, style::kTextHeight, {.colour = colour, .weight = weight});
}

QLabel *textLabel(const QString &text, const RunnerTextStyle &look, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setFont(look.font());
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, QColor::fromRgba(look.colour));
    label->setPalette(colours);
    label->setMinimumHeight(qRound(look.lineHeight()));
    return label;
}

// A category missing from the style table gives an empty text, which would leave the picker blank.
QString labelOf(ReportCategory category) {
    for (const auto &entry : style::kCategories) {
        if (entry.category == category)
            return utf8(entry.label);
    }
    return {};
}

QString wireKey(ReportCategory category) {
    return QStringLiteral("report.category.") + QString::fromUtf8(std::string(toWire(category)));
}

// A field's face: the soft fill, and a blue border with a faint ring while
// it has the focus, else a quiet border over a soft shadow.
void paintFieldFace(QPainter &painter, const QRectF &box, bool focused) {
    // The outer kRing belongs to the focus ring even when none is drawn, so the face doesn't move
    // as the focus comes and goes.
    const QRectF face = box.adjusted(kRing, kRing, -kRing, -kRing);
    if (focused) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(style::kFocusRing));
        // The radius grows by the same amount as the box, which keeps the ring's width even round
        // the corners.
        painter.drawRoundedRect(box, style::kFieldRadius + kRing, style::kFieldRadius + kRing);
    } else {
        BoxShadow::paint(painter, softShadow(), face, style::kFieldRadius);
    }
    painter.setPen(QPen(QColor::fromRgba(focused ? style::kFocusBorder : style::kLine), 1));
    painter.setBrush(QColor::fromRgba(style::kFieldFill));
    // Half a unit inwards puts the 1 wide border wholly inside the face, on pixel rows instead of
    // between them.
    painter.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), style::kFieldRadius,
                            style::kFieldRadius);
}

class CloseButton : public RunnerPressable {
public:
    explicit CloseButton(QWidget *parent)
        : RunnerPressable(QStringLiteral("report.close"), parent) {
        setLabel(utf8(style::kCloseLabel));
        setFixedSize(style::kCloseGlyph + 2 * style::kClosePadding,
                     style::kCloseGlyph + 2 * style::kClosePadding);
    }

protected:
    void paintContent(QPainter &painter, const PressState &state) override {
        painter.setRenderHint(QPainter::Antialiasing);
        // Hover paints the fill alone, focus the fill and a 2 wide outline, hence the box inset by
        // 1.
        if (state.hovered || state.focused) {
            painter.setPen(state.focused ? QPen(QColor::fromRgba(runner_palette::kFocusBlue), 2)
                                         : QPen(Qt::NoPen));
            painter.setBrush(QColor::fromRgba(style::kCloseHoverFill));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), style::kCloseRadius,
                                    style::kCloseRadius);
        }
        const QRectF glyph(style::kClosePadding, style::kClosePadding, style::kCloseGlyph,
                           style::kCloseGlyph);
        LucidePainter(lucide::kX, state.hovered ? style::kCloseInkHovered : style::kCloseInk)
            .paint(painter, glyph);
    }
};

class CategoryPicker : public RunnerPressable {
public:
    explicit CategoryPicker(QWidget *parent)
        : RunnerPressable(QStringLiteral("report.category"), parent) {
        setLabel(utf8(style::kCategoryLabel));
        setFixedHeight(style::kPickerHeight + 2 * kRing);
    }

    // Copies written by ReportDialog::refresh(), which then asks for a repaint; setting them alone
    // changes nothing on screen.
    QString value;
    bool menuOpen = false;

protected:
    void paintContent(QPainter &painter, const PressState &state) override {
        painter.setRenderHint(QPainter::Antialiasing);
        paintFieldFace(painter, QRectF(rect()), menuOpen || state.focused);
        const QRectF face = QRectF(rect()).adjusted(kRing, kRing, -kRing, -kRing);
        const QRectF text =
            face.adjusted(style::kPickerPaddingLeft, 0,
                          -(style::kPickerPaddingRight + style::kChevronSize + 8), 0);
        bodyText().paint(painter, text, Qt::AlignLeft | Qt::AlignVCenter, value);
        const QRectF chevron(face.right() - style::kPickerPaddingRight - style::kChevronSize,
                             face.center().y() - style::kChevronSize / 2.0, style::kChevronSize,
                             style::kChevronSize);
        LucidePainter(lucide::kChevronDown, style::kChevronInk).paint(painter, chevron);
    }
};

class MenuEntry : public RunnerPressable {
public:
    MenuEntry(ReportCategory category, QWidget *parent)
        : RunnerPressable(wireKey(category), parent)
        , category_(category) {
        setLabel(labelOf(category));
        setFixedHeight(qCeil(bodyText().lineHeight()) + 2 * style::kEntryPaddingY);
    }

    ReportCategory category() const { return category_; }

protected:
    void paintContent(QPainter &painter, const PressState &state) override {
        if (state.hovered || state.focused)
            painter.fillRect(rect(), QColor::fromRgba(style::kEntryHoverFill));
        const bool chosen = selected().value_or(false);
        const RunnerTextStyle look =
            chosen ? bodyText(style::kEntryChosenWeight, style::kEntryChosenInk) : bodyText();
        look.paint(painter,
                   QRectF(rect()).adjusted(style::kEntryPaddingX, 0, -style::kEntryPaddingX, 0),
                   Qt::AlignLeft | Qt::AlignVCenter, label());
    }

private:
    ReportCategory category_;
};

class CategoryMenu : public QWidget {
public:
    explicit CategoryMenu(QWidget *parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("report.category.menu"));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The widget is larger than the visible menu by 8 at the sides and 12 below, where the
        // shadow falls. The entry margins in the dialog's constructor and the geometry in
        // refresh() repeat these numbers and have to change with them.
        const QRectF face = QRectF(rect()).adjusted(8, 0, -8, -12);
        BoxShadow::paint(painter, {{0x260F172A, {0, 6}, 12, -2}}, face, style::kMenuRadius);
        painter.setPen(QPen(QColor::fromRgba(style::kMenuBorder), 1));
        painter.setBrush(QColor::fromRgba(runner_palette::kWhite));
        painter.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), style::kMenuRadius,
                                style::kMenuRadius);
    }
    // A press beside the entries ends here instead of passing on to the dialog.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
};

// A footer button: plain Cancel, or the filled Send report with a spinner
// while busy. Disabled, it is drawn at half opacity.
class FooterButton : public RunnerPressable {
public:
    FooterButton(const QString &key, const QString &text, bool primary, QWidget *parent)
        : RunnerPressable(key, parent)
        , primary_(primary) {
        setLabel(text);
        // Sized once for the busy state: the primary button holds room for the spinner from the
        // start, so the footer doesn't shift when sending begins.
        const double textWidth = bodyText(style::kButtonWeight).width(text);
        const int spinnerRoom =
            primary ? RunnerSpinnerStyle::busyButton(style::kSendInk).size + style::kSpinnerGap : 0;
        setFixedSize(qCeil(textWidth) + 2 * style::kButtonPaddingX + spinnerRoom,
                     style::kButtonHeight);
    }

    void setBusy(bool busy) {
        busy_ = busy;
        update();
    }

protected:
    void paintContent(QPainter &painter, const PressState &state) override {
        painter.setRenderHint(QPainter::Antialiasing);
        // Applies to all that is painted after it, so it has to come first.
        if (!state.enabled)
            painter.setOpacity(style::kDisabledOpacity);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QRgb ink = style::kCancelInk;
        if (primary_) {
            ink = style::kSendInk;
            BoxShadow::paint(painter, softShadow(), box, style::kButtonRadius);
            painter.setPen(Qt::NoPen);
            painter.setBrush(
                QColor::fromRgba(state.hovered ? style::kSendFillHovered : style::kSendFill));
            painter.drawRoundedRect(box, style::kButtonRadius, style::kButtonRadius);
        } else if (state.hovered) {
            ink = style::kCancelInkHovered;
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(style::kCancelHoverFill));
            painter.drawRoundedRect(box, style::kButtonRadius, style::kButtonRadius);
        }
        if (state.focused) {
            painter.setPen(QPen(QColor::fromRgba(runner_palette::kFocusBlue), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, style::kButtonRadius, style::kButtonRadius);
        }
        const RunnerTextStyle look = bodyText(style::kButtonWeight, ink);
        const double textWidth = look.width(label());
        // Text alone is centred when idle; when busy, spinner, gap and text are centred as one
        // group.
        double contentWidth = textWidth;
        const RunnerSpinnerStyle spinner = RunnerSpinnerStyle::busyButton(ink);
        if (busy_)
            contentWidth += spinner.size + style::kSpinnerGap;
        double x = (width() - contentWidth) / 2;
        if (busy_) {
            BorderSpinner::paint(
                painter, QRectF(x, (height() - spinner.size) / 2.0, spinner.size, spinner.size),
                spinner, 0);
            x += spinner.size + style::kSpinnerGap;
        }
        look.paint(painter, QRectF(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   label());
    }

private:
    bool primary_;
    bool busy_ = false;
};

// The card: white with a shadow in the room around it, the header's bottom
// line and the footer's band. A click on it closes the category menu.
class ReportCard : public QWidget {
public:
    ReportCard(QWidget *parent, std::function<void()> onPress)
        : QWidget(parent)
        , onPress_(std::move(onPress)) {
        setObjectName(QStringLiteral("report.card"));
    }

    // Set by the dialog once it has made them, and null until then. Painting reads their geometry,
    // so the band and the line follow the layout.
    QWidget *header = nullptr;
    QWidget *footer = nullptr;

    QRectF face() const {
        return QRectF(rect()).adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = face();
        BoxShadow::paint(painter, cardShadow(), box, style::kCardRadius);
        QPainterPath shape;
        shape.addRoundedRect(box, style::kCardRadius, style::kCardRadius);
        painter.fillPath(shape, QColor::fromRgba(style::kCardFill));
        painter.save();
        // The footer's band is a plain rectangle reaching the bottom edge; without the clip its
        // corners would stick out of the rounded card.
        painter.setClipPath(shape);
        if (footer != nullptr) {
            const QRectF band(box.left(), footer->geometry().top(), box.width(),
                              box.bottom() - footer->geometry().top());
            painter.fillRect(band, QColor::fromRgba(style::kFooterFill));
            painter.fillRect(QRectF(band.left(), band.top(), band.width(), 1),
                             QColor::fromRgba(style::kLine));
        }
        // QRect::bottom() is the last row inside the header (top + height - 1), so the line covers
        // that row rather than the one below.
        if (header != nullptr)
            painter.fillRect(QRectF(box.left(), header->geometry().bottom(), box.width(), 1),
                             QColor::fromRgba(style::kLine));
        painter.restore();
        painter.setPen(QPen(QColor::fromRgba(style::kLine), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), style::kCardRadius,
                                style::kCardRadius);
    }
    void mousePressEvent(QMouseEvent *event) override {
        // Accepted so the press doesn't travel on to the dialog.
        event->accept();
        onPress_();
    }

private:
    std::function<void()> onPress_;
};

class DetailsBox : public QWidget {
public:
    explicit DetailsBox(QWidget *parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("report.message.box"));
        setFixedHeight(style::kDetailsHeight + 2 * kRing);
    }

    // The text edit inside holds the real focus; the dialog's event filter mirrors it here.
    bool focused = false;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintFieldFace(painter, QRectF(rect()), focused);
    }
};

} // namespace

// Initialisation follows the order of declaration in the class: card_ has to exist before the
// widgets parented to it, and scrim, card and menu have to be made in that order because later
// siblings lie on top.
ReportDialog::ReportDialog(std::int64_t questionId, std::optional<std::int64_t> questionNumber,
                           std::int64_t attemptId, ReportDialogHooks hooks, QWidget *parent)
    : QWidget(parent)
    , questionId_(questionId)
    , questionNumber_(questionNumber)
    , attemptId_(attemptId)
    , hooks_(std::move(hooks))
    , scrim_(new PointerSink([this] { requestClose(); }, style::kScrim, nullptr, this))
    , card_(new ReportCard(this, [this] { setMenuOpen(false); }))
    , picker_(new CategoryPicker(card_))
    , detailsBox_(new DetailsBox(card_))
    , details_(new QPlainTextEdit(detailsBox_))
    , cancel_(new FooterButton(QStringLiteral("report.cancel"), utf8(style::kCancel), false, card_))
    , send_(new FooterButton(QStringLiteral("report.send"), utf8(style::kSend), true, card_))
    , menu_(new CategoryMenu(this)) {
    setObjectName(QStringLiteral("report.%1").arg(questionId_));
    setFocusPolicy(Qt::StrongFocus); // holds the focus when no field does
    scrim_->setObjectName(QStringLiteral("report.scrim"));
    auto *card = static_cast<ReportCard *>(card_);

    auto *column = new QVBoxLayout(card_);
    column->setContentsMargins(kShadowRoom, kShadowRoom, kShadowRoom, kShadowRoom);
    column->setSpacing(0);

    // Header.
    auto *header = new QWidget(card_);
    card->header = header;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(style::kSectionPaddingX, style::kSectionPaddingY,
                                  style::kSectionPaddingX, style::kSectionPaddingY);
    headerRow->setSpacing(style::kCloseGap);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(style::kTitleGap);
    const RunnerTextStyle titleLook =
        panelText(style::kTitleSize, style::kTitleHeight,
                  {.trackingEm = style::kTitleTrackingEm, .weight = style::kTitleWeight});
    titles->addWidget(textLabel(utf8(style::kTitle), titleLook, header));
    const QString description = questionNumber_ ? utf8(style::kDescriptionBefore) +
                                                      QString::number(*questionNumber_) +
                                                      utf8(style::kDescriptionAfter)
                                                : utf8(style::kDescriptionUnnumbered);
    QLabel *describe = textLabel(description, bodyText(400, runner_palette::kPanelBody), header);
    describe->setObjectName(QStringLiteral("report.description"));
    describe->setWordWrap(true);
    titles->addWidget(describe);
    headerRow->addLayout(titles, 1);
    auto *close = new CloseButton(header);
    close->setOnTap([this] { requestClose(); });
    headerRow->addWidget(close, 0, Qt::AlignTop | Qt::AlignRight);
    column->addWidget(header);

    // Body.
    auto *body = new QVBoxLayout;
    // The fields carry a ring of 3 outside their face, so the side margins are 3 smaller and the
    // labels are indented by 3: faces and label text both end up kBodyPadding from the card's
    // edge. The vertical gaps next to fields lose 3 for the same reason.
    body->setContentsMargins(style::kBodyPadding - kRing, style::kBodyPadding,
                             style::kBodyPadding - kRing, style::kBodyPadding);
    body->setSpacing(0);
    auto indent = [](QWidget *widget) { widget->setContentsMargins(kRing, 0, kRing, 0); };
    QLabel *categoryLabel =
        textLabel(utf8(style::kCategoryLabel), bodyText(style::kLabelWeight), card_);
    indent(categoryLabel);
    body->addWidget(categoryLabel);
    body->addSpacing(style::kLabelGap - kRing);
    picker_->setOnTap([this] { setMenuOpen(!menuOpen_); });
    body->addWidget(picker_);
    body->addSpacing(style::kFieldGap - kRing);
    QLabel *detailsLabel =
        textLabel(utf8(style::kDetailsLabel), bodyText(style::kLabelWeight), card_);
    indent(detailsLabel);
    body->addWidget(detailsLabel);
    body->addSpacing(style::kLabelGap - kRing);
    auto *boxLayout = new QVBoxLayout(detailsBox_);
    // The 4 taken off is the margin a QPlainTextEdit's document has by default, so the text itself
    // sits at the style's padding.
    boxLayout->setContentsMargins(
        kRing + style::kDetailsPaddingX - 4, kRing + style::kDetailsPaddingY - 4,
        kRing + style::kDetailsPaddingX - 4, kRing + style::kDetailsPaddingY - 4);
    details_->setObjectName(QStringLiteral("report.message"));
    details_->setFrameShape(QFrame::NoFrame);
    details_->setFont(bodyText().font());
    details_->setPlaceholderText(utf8(style::kDetailsHint));
    // Tab moves on to the buttons instead of typing a tab into the message.
    details_->setTabChangesFocus(true);
    details_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    details_->viewport()->setAutoFillBackground(false);
    QPalette colours = details_->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, QColor::fromRgba(runner_palette::kPanelInk));
    colours.setColor(QPalette::PlaceholderText, QColor::fromRgba(style::kHintInk));
    details_->setPalette(colours);
    // Lets eventFilter() see the focus come and go, which the box around the edit paints.
    details_->installEventFilter(this);
    connect(details_, &QPlainTextEdit::textChanged, this, [this] { limitMessage(); });
    boxLayout->addWidget(details_);
    body->addWidget(detailsBox_);
    body->addSpacing(style::kLabelGap - kRing);
    QLabel *hint = textLabel(
        utf8(style::kFooterHint),
        panelText(style::kHintSize, style::kHintHeight, {.colour = runner_palette::kPanelBody}),
        card_);
    indent(hint);
    body->addWidget(hint);
    column->addLayout(body);

    // Footer.
    auto *footer = new QWidget(card_);
    card->footer = footer;
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(style::kSectionPaddingX, style::kSectionPaddingY,
                                  style::kSectionPaddingX, style::kSectionPaddingY);
    footerRow->setSpacing(style::kButtonGap);
    footerRow->addStretch(1);
    cancel_->setOnTap([this] { requestClose(); });
    send_->setOnTap([this] { send(); });
    footerRow->addWidget(cancel_);
    footerRow->addWidget(send_);
    column->addWidget(footer);

    // The menu lies over the card, one entry per category.
    auto *entries = new QVBoxLayout(menu_);
    // 8 at the sides and 12 below for the shadow room, plus 1 for the border.
    entries->setContentsMargins(8 + 1, style::kMenuPaddingY + 1, 8 + 1, style::kMenuPaddingY + 13);
    entries->setSpacing(0);
    for (const auto &entry : style::kCategories) {
        auto *item = new MenuEntry(entry.category, menu_);
        const ReportCategory category = entry.category;
        item->setOnTap([this, category] {
            chooseCategory(category);
            setMenuOpen(false);
        });
        entries->addWidget(item);
    }
    menu_->hide();

    setTabOrder(picker_, details_);
    setTabOrder(details_, cancel_);
    setTabOrder(cancel_, send_);
    refresh();
    takeBackdrop();
    // The hook is optional. The fill runs on its own, so the dialog can be shown and typed in
    // before it answers.
    if (hooks_.loadSelection)
        startDetached(fillFromSelection(), {});
}

ReportDialog::~ReportDialog() = default;

QString ReportDialog::message() const {
    return details_->toPlainText();
}

void ReportDialog::chooseCategory(ReportCategory category) {
    category_ = category;
    refresh();
}

// Opening is refused while a report is being sent, closing is not.
void ReportDialog::setMenuOpen(bool open) {
    if (sending_ && open)
        return;
    menuOpen_ = open;
    refresh();
}

// Cancel, the cross, the scrim and Escape all end here. The dialog doesn't close itself but calls
// the hook, and while a report is under way the request is dropped, so its result can still be
// shown.
void ReportDialog::requestClose() {
    if (sending_)
        return;
    if (hooks_.onClose)
        hooks_.onClose();
}

void ReportDialog::send() {
    if (sending_)
        return;
    // Set before the coroutine starts, so a second tap returns at the check above. A blank message
    // is passed on as an empty string.
    setSending(true);
    QuestionReportRequest request;
    request.system = "exam";
    request.questionId = questionId_;
    request.category = category_;
    request.message = details_->toPlainText().trimmed().toStdString();
    request.attemptId = attemptId_;
    startDetached(runSend(std::move(request)), {});
}

QCoro::Task<> ReportDialog::runSend(QuestionReportRequest request) {
    // The token tells after a wait whether the dialog still exists. `request` is taken by value
    // because send() has returned by then and its own copy is gone.
    const auto alive = guard_.token();
    // Copies: the toast and close hooks still answer after a failed wait.
    const auto onToast = hooks_.onToast;
    const auto onClose = hooks_.onClose;
    std::optional<ReportOutcome> outcome;
    QString failure;
    try {
        // Inside the try because the hook may throw when called as well as while awaited. An empty
        // hook throws std::bad_function_call and ends as the general failure text.
        auto submitting = hooks_.onSubmit(std::move(request));
        outcome = co_await std::move(submitting);
    } catch (const ApiError &error) {
        // The error's own detail is shown if it has more than blanks in it; a missing detail or
        // one like "  " gives the fixed text.
        const auto &detail = error.body().detail;
        if (detail && !QString::fromStdString(*detail).trimmed().isEmpty())
            failure = QString::fromStdString(*detail);
        else
            failure = utf8(style::kFailedToast);
    } catch (const std::exception &) {
        failure = utf8(style::kFailedToast);
    }
    // From here on members may no longer exist, so a report whose dialog is gone ends without a
    // toast.
    if (!alive)
        co_return;
    // No outcome means a failure was caught. The form is unlocked with its text intact, so the
    // student can send again.
    if (!outcome) {
        if (onToast)
            onToast(failure, true);
        setSending(false);
        co_return;
    }
    const char *text = *outcome == ReportOutcome::sent      ? style::kSentToast
                       : *outcome == ReportOutcome::deduped ? style::kDedupedToast
                                                            : style::kQueuedToast;
    if (onToast)
        onToast(utf8(text), false);
    // Asked again because the toast hook is outside code that may have removed the dialog.
    if (!alive)
        co_return;
    // The dialog is finished; closing may delete it.
    sending_ = false;
    if (onClose)
        onClose();
}

QCoro::Task<> ReportDialog::fillFromSelection() {
    // The dialog may be closed while the selection loads, so the token is tested before any member
    // is touched.
    const auto alive = guard_.token();
    auto loading = hooks_.loadSelection();
    const std::optional<QString> selection = co_await std::move(loading);
    if (!alive || !selection)
        co_return;
    const QString text = selection->trimmed();
    // Input the student began meanwhile wins.
    if (text.isEmpty() || !details_->toPlainText().isEmpty())
        co_return;
    // A selection " x = 2 " becomes "x = 2" in quotes and a new line, with the cursor moved below
    // it. Setting the text fires textChanged, so limitMessage() cuts an overlong selection too.
    details_->setPlainText(QLatin1Char('"') + text + QStringLiteral("\"\n"));
    details_->moveCursor(QTextCursor::End);
}

void ReportDialog::setSending(bool sending) {
    sending_ = sending;
    // Opening is barred while sending, but a menu already open has to be shut here.
    if (sending)
        menuOpen_ = false;
    refresh();
}

// Runs on each text change and cuts the tail, not what was typed last. With a limit of 5, typing X
// after "ab" in "abcde" gives "abXcde", which is cut to "abXcd" with the cursor still at 3.
// Lengths are in UTF-16 units.
void ReportDialog::limitMessage() {
    if (limiting_)
        return;
    const QString text = details_->toPlainText();
    if (text.size() <= style::kMaxMessageLength)
        return;
    // setPlainText() fires textChanged again; the flag makes that nested call return.
    limiting_ = true;
    QTextCursor cursor = details_->textCursor();
    // Read before the text is replaced, because that puts the cursor back at the start; clamped
    // since it may have stood in the part cut off.
    const int position = std::min(cursor.position(), style::kMaxMessageLength);
    details_->setPlainText(text.left(style::kMaxMessageLength));
    cursor = details_->textCursor();
    cursor.setPosition(position);
    details_->setTextCursor(cursor);
    limiting_ = false;
}

void ReportDialog::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    place();
}

void ReportDialog::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        requestClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReportDialog::takeBackdrop() {
    // Still hidden here, so the dialog is not in its own picture.
    QWidget *beneath = parentWidget();
    // Without a picture backdrop_ stays null and paintEvent() draws nothing.
    if (beneath == nullptr || beneath->size().isEmpty())
        return;
    const QPixmap plain = beneath->grab();
    QGraphicsScene scene;
    QGraphicsPixmapItem *item = scene.addPixmap(plain);
    auto *blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(style::kBackdropBlurRadius);
    blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
    item->setGraphicsEffect(blur);
    QPixmap blurred(plain.size());
    // On a screen with ratio 2 the pixmap has twice the pixels each way; the ratio lets the
    // drawing below stay in logical units.
    blurred.setDevicePixelRatio(plain.devicePixelRatio());
    blurred.fill(Qt::transparent);
    QPainter painter(&blurred);
    // The plain picture under the blurred one keeps the edges from fading.
    painter.drawPixmap(0, 0, plain);
    // The blur reaches beyond the picture. Giving both rectangles keeps the scene at 1:1 instead
    // of shrinking the wider result to fit.
    scene.render(&painter, QRectF(QPointF(), plain.deviceIndependentSize()),
                 QRectF(QPointF(), plain.deviceIndependentSize()));
    painter.end();
    backdrop_ = blurred;
}

void ReportDialog::paintEvent(QPaintEvent *) {
    if (backdrop_.isNull())
        return;
    QPainter painter(this);
    // The picture is in the parent's coordinates: for a dialog at (10, 20) it is drawn at (-10,
    // -20) and lines up with what it covers.
    painter.drawPixmap(-pos(), backdrop_);
}

void ReportDialog::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // With the focus on the dialog itself, Escape reaches keyPressEvent() before a field is used.
    if (!details_->hasFocus())
        setFocus();
}

bool ReportDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == details_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The event is only observed and still goes on to the edit. Moving into the text closes an
        // open menu.
        static_cast<DetailsBox *>(detailsBox_)->focused = event->type() == QEvent::FocusIn;
        detailsBox_->update();
        if (event->type() == QEvent::FocusIn && menuOpen_)
            setMenuOpen(false);
    }
    return QWidget::eventFilter(watched, event);
}

void ReportDialog::place() {
    scrim_->setGeometry(rect());
    // At most kCardMaxWidth, less when the margins need the space, and not below 0 in a very
    // narrow window. The shadow room comes on top: 48 in all.
    const int face = std::max(0, std::min(style::kCardMaxWidth, width() - 2 * style::kOuterMargin));
    const int cardWidth = face + 2 * kShadowRoom;
    // The wrapping description makes the height depend on the width; a layout without such a
    // dependency answers -1, and its size hint is used.
    const int wanted = card_->layout()->heightForWidth(cardWidth);
    const int cardHeight = wanted > 0 ? wanted : card_->layout()->sizeHint().height();
    card_->setGeometry((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth,
                       cardHeight);
    // Lays the children out now, because refresh() reads the picker's position to place an open
    // menu.
    card_->layout()->activate();
    refresh();
}

// Carries the state to the widgets; the setters call it after a change and place() after a layout.
// It can be run again at will, as it leaves category_, menuOpen_ and sending_ as they are.
void ReportDialog::refresh() {
    auto *picker = static_cast<CategoryPicker *>(picker_);
    picker->value = labelOf(category_);
    picker->menuOpen = menuOpen_;
    picker_->setEnabledFlag(!sending_);
    picker_->update();
    details_->setEnabled(!sending_);
    cancel_->setEnabledFlag(!sending_);
    send_->setEnabledFlag(!sending_);
    static_cast<FooterButton *>(send_)->setBusy(sending_);
    for (auto *entry : menu_->findChildren<MenuEntry *>())
        entry->setSelected(entry->category() == category_);
    if (menuOpen_) {
        // Under the picker's face, 4 below it; the menu's widget adds room
        // for its shadow.
        const QPoint corner = picker_->mapTo(this, QPoint(kRing, picker_->height() - kRing));
        // The menu's face starts 8 inside its widget, so a picker face at x = 100 puts the widget
        // at 92; the 16 added to the width are those 8 on both sides.
        menu_->setGeometry(corner.x() - 8, corner.y() + style::kMenuGap,
                           std::min(style::kMenuWidth, width()) + 16,
                           menu_->layout()->sizeHint().height());
        menu_->show();
        menu_->raise();
    } else {
        menu_->hide();
    }
}

} // namespace quorlan::sitting
