/*
 * Builds the check-your-work page once and afterwards only refreshes it. The constructor lays out
 * a scrolling ground, with the headings and the question card, above a bar with the student's name
 * and the buttons. It ends in setInputs, which fills the parts that depend on the inputs; later
 * calls reuse the same widgets. Taps on cells and buttons look up their callback in inputs_ at
 * that moment, so new inputs replace the callbacks without any rewiring.
 */
#include "exam/runner/check_your_work.h"

#include "exam/runner/question_navigator_legend.h"
#include "exam/runner/runner_footer_button.h"
#include "exam/runner/runner_style_color_rule.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorlan::sitting {

namespace {

// A centred paragraph in a runner text style, wrapped within `maxWidth`.
QLabel *paragraph(const QString &text, const RunnerTextStyle &style, double maxWidth,
                  Qt::TextFormat format = Qt::PlainText) {
    auto *label = new QLabel(text);
    label->setTextFormat(format);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(style.font());
    // This is only an upper bound, cut to whole pixels: in a narrow window the label shrinks and
    // wraps earlier. centred() gives it the room to reach the bound.
    label->setMaximumWidth(static_cast<int>(maxWidth));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(style.colour));
    label->setPalette(palette);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// A row that centres `widget` and lets it grow up to its maximum width.
QHBoxLayout *centred(QWidget *widget) {
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    // The large stretch factor hands the widget nearly all the width until it reaches its maximum;
    // what is left goes equally to both sides. With a maximum of 672 in a row 1000 wide, about 164
    // remains on each side.
    row->addWidget(widget, 1000);
    row->addStretch(1);
    return row;
}

// The light grey ground under the scrolling content.
class Ground : public QWidget {
public:
    explicit Ground(QRgb colour)
        : colour_(colour) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter(this).fillRect(rect(), QColor::fromRgba(colour_));
    }

private:
    QRgb colour_;
};

// The white bar at the bottom.
class Bar : public QWidget {
public:
    explicit Bar(QRgb colour)
        : colour_(colour) {
        // The fixed vertical policy keeps the bar at the height its contents ask for, so spare
        // height goes to the scroll area.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter(this).fillRect(rect(), QColor::fromRgba(colour_));
    }

private:
    QRgb colour_;
};

} // namespace

// The white card holding the grid.
class CheckYourWorkPage::Card : public QWidget {
public:
    explicit Card(const CheckYourWorkStyle &style)
        : style_(style) {
        setObjectName(QStringLiteral("review.card"));
        setMaximumWidth(static_cast<int>(style.cardMaxWidth));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(style_.cardLine), 1));
        painter.setBrush(QColor::fromRgba(style_.card));
        // A pen one pixel wide is centred on its path, so the path is moved in by half a pixel. On
        // a card 100 wide it runs from 0.5 to 99.5 and the line fills the first and last pixel
        // columns instead of being half clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style_.cardRadius,
                                style_.cardRadius);
    }

private:
    const CheckYourWorkStyle &style_;
};

QString CheckYourWorkPage::submitLabel(bool submitting, bool lastModule) {
    // A running submit wins over lastModule: true and true give "Submitting…", false and true give
    // "Submit", false and false give "Next".
    if (submitting)
        return QStringLiteral("Submitting…");
    return lastModule ? QStringLiteral("Submit") : QStringLiteral("Next");
}

// The style is kept by reference here and in the card, so a style passed in must outlive the page.
// The child widgets start without a parent and get one when their layouts are placed.
CheckYourWorkPage::CheckYourWorkPage(Inputs inputs, QWidget *parent,
                                     const CheckYourWorkStyle &style)
    : QWidget(parent)
    , style_(style)
    , cardTitle_(new RunnerLabel({}, style.cardTitle))
    , grid_(new QuestionGrid(11, false))
    , name_(new StudentName)
    , back_(new IndigoButton(QStringLiteral("review.back"), style.buttonFaded,
                             {style.buttonPaddingX, style.buttonPaddingY}))
    , submit_(new IndigoButton(QStringLiteral("review.submit"), style.buttonFaded,
                               {style.buttonPaddingX, style.buttonPaddingY}))
    , locked_(paragraph(QStringLiteral("Keep reviewing your answers — you can't submit early. "
                                       "The midterm submits automatically when time runs out."),
                        style.note, style.noteMaxWidth)) {
    setObjectName(QStringLiteral("review"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new ZuvColorRule);

    auto *ground = new Ground(style.ground);
    auto *content = new QVBoxLayout(ground);
    content->setContentsMargins(
        static_cast<int>(style.contentPaddingX), static_cast<int>(style.contentPaddingY),
        static_cast<int>(style.contentPaddingX), static_cast<int>(style.contentPaddingY));
    content->setSpacing(static_cast<int>(style.contentSpacing));
    auto *heading = new RunnerLabel(QStringLiteral("Check Your Work"), style.heading);
    heading->setObjectName(QStringLiteral("review.title"));
    content->addWidget(heading, 0, Qt::AlignHCenter);
    content->addLayout(
        centred(paragraph(QStringLiteral("On test day, you won’t be able to move on to the next "
                                         "module until time expires."),
                          style.body, style.bodyMaxWidth)));
    // The only paragraph in rich text, for its bold word; the others are plain, so markup in them
    // would be shown as typed.
    content->addLayout(centred(paragraph(QStringLiteral("For these practice questions, you can "
                                                        "click <b>Next</b> when you’re ready to "
                                                        "move on."),
                                         style.body, style.bodyMaxWidth, Qt::RichText)));
    // This adds to the layout's own spacing: with the standard style, 20 and 12 leave 32 pixels
    // above the card.
    content->addSpacing(static_cast<int>(style.cardTop));

    auto *card = new Card(style);
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(15, 23, 43, 20));
    card->setGraphicsEffect(shadow);
    auto *cardColumn = new QVBoxLayout(card);
    const int padding = static_cast<int>(style.cardPadding);
    cardColumn->setContentsMargins(padding, padding, padding, padding);
    cardColumn->setSpacing(20);
    auto *cardHeading = new QHBoxLayout;
    cardTitle_->setObjectName(QStringLiteral("review.cardTitle"));
    cardHeading->addWidget(cardTitle_);
    cardHeading->addStretch();
    // Built on first use and then shared by later pages. It changes a copy, so the navigator's own
    // standard style keeps its legend text.
    static const QuestionNavigatorStyle reviewLegend = [] {
        QuestionNavigatorStyle look = QuestionNavigatorStyle::standard();
        look.legend = CheckYourWorkStyle::standard().legend;
        return look;
    }();
    cardHeading->addWidget(legendItem(new UnansweredSwatch(3, nullptr, reviewLegend),
                                      QStringLiteral("Unanswered"), reviewLegend));
    cardHeading->addSpacing(static_cast<int>(reviewLegend.legendSpacing));
    cardHeading->addWidget(
        legendItem(legendGlyph(lucide::kFlag, reviewLegend.flag, true, reviewLegend),
                   QStringLiteral("For Review"), reviewLegend));
    cardColumn->addLayout(cardHeading);
    cardColumn->addWidget(dividerLine(style.cardLine));
    cardColumn->addWidget(grid_);
    content->addLayout(centred(card));
    // Takes the spare height in a tall window, so the headings and the card stay at the top.
    content->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the ground follow the width of the viewport. Without it the ground would keep its own
    // size and the centred rows would not adapt to the window.
    scroll->setWidgetResizable(true);
    scroll->setWidget(ground);
    page->addWidget(scroll, 1);
    page->addWidget(new ZuvColorRule);

    auto *bar = new Bar(style.bar);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(
        static_cast<int>(style.barPaddingX), static_cast<int>(style.barPaddingY),
        static_cast<int>(style.barPaddingX), static_cast<int>(style.barPaddingY));
    row->setSpacing(0);
    // The name takes the spare width, which pushes the buttons or the note to the right end.
    row->addWidget(name_, 1);
    back_->setText(QStringLiteral("Back"));
    row->addWidget(back_);
    row->addSpacing(static_cast<int>(style.buttonSpacing));
    row->addWidget(submit_);
    locked_->setObjectName(QStringLiteral("review.locked"));
    locked_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The note is always longer than its widest; at that width it takes two
    // lines rather than the label's narrow guess.
    locked_->setFixedWidth(static_cast<int>(style.noteMaxWidth));
    // The first arg call fills the two colours together, the later ones the lowest number still
    // open. CSS takes the vertical padding first, so the standard style gives "padding: 8px 14px".
    // QColor::name() leaves out alpha, so both colours come out opaque.
    locked_->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border: 1px solid %2; "
                       "border-radius: %3px; padding: %4px %5px; }")
            .arg(QColor::fromRgba(style.noteFill).name(), QColor::fromRgba(style.noteLine).name())
            .arg(style.noteRadius)
            .arg(style.notePaddingY)
            .arg(style.notePaddingX));
    row->addWidget(locked_);
    page->addWidget(bar);

    back_->setOnTap([this] {
        if (inputs_.onBack)
            inputs_.onBack();
    });
    submit_->setOnTap([this] {
        if (inputs_.onSubmit)
            inputs_.onSubmit();
    });
    // Comes after the layouts are in place: by now the button and the note have a parent, so
    // making one visible cannot open it as a window of its own.
    setInputs(std::move(inputs));
}

void CheckYourWorkPage::setInputs(Inputs inputs) {
    inputs_ = std::move(inputs);
    cardTitle_->setText(inputs_.title + QStringLiteral(" Questions"));
    // Nothing is current on this page, whatever the caller hands over.
    auto states = [cellState = inputs_.cellState](int index) {
        // Without a cellState each cell gets a default state. The lambda holds its own copy of the
        // function, so it does not read inputs_ when the grid calls it.
        QuestionCellState state = cellState ? cellState(index) : QuestionCellState{};
        state.current = false;
        return state;
    };
    grid_->setQuestions(inputs_.questionCount, states, [this](int index) {
        if (inputs_.onCell)
            inputs_.onCell(index);
    });
    name_->setText(inputs_.studentName);
    // Together with the setVisible call on the note below, this shows exactly one of the two: the
    // note in a midterm, the button otherwise.
    submit_->setVisible(!inputs_.midterm);
    submit_->setText(submitLabel(inputs_.submitting, inputs_.lastModule));
    // During a submit the button stays in place with its "Submitting…" text but is flagged as
    // disabled.
    submit_->setEnabledFlag(!inputs_.submitting);
    locked_->setVisible(inputs_.midterm);
}

} // namespace quorlan::sitting
