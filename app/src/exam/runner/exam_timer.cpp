/*
 * Shows the time left with a warning badge and two pills under it. setInputs takes a complete new
 * set of inputs, follows its time source and updates the pills. Each change of that source then
 * runs only refresh, which hands the time to the face and shows or hides the badge. The face keeps
 * what it last received and paints from that.
 */
#include "exam/runner/exam_timer.h"

#include "exam/runner/exam_timer_pill.h"
#include "exam/runner/exam_timer_text.h"
#include "exam/runner/runner_icons_painter.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace quorlan::sitting {

// The digits, or the clock glyph while hidden. The digits are not read out:
// a screen reader announcing every second would drown everything else.
class ExamTimer::Face : public QWidget {
public:
    explicit Face(const ExamTimerStyle &style, QWidget *parent)
        : QWidget(parent)
        , style_(style) {
        // Mouse events pass through the digits to the widget underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    }

    // Shares its name with QWidget::show() but leaves the widget's visibility alone: it stores the
    // new values and asks for a repaint.
    void show(std::chrono::milliseconds remaining, bool hidden) {
        text_ = timerText(remaining);
        warns_ = timerWarns(remaining);
        hidden_ = hidden;
        // The object name follows the mode, so a lookup by name tells which of the two is on
        // screen.
        setObjectName(hidden ? QStringLiteral("timer.hiddenClock") : QStringLiteral("timer.clock"));
        update();
    }

    QString text() const { return text_; }

    QSize sizeHint() const override {
        const double lineHeight = style_.digits.lineHeight();
        // The width comes from a fixed sample, so the hint stays the same from tick to tick; the
        // height fits the taller of digits and clock, so hiding the time does not move the pills.
        return {static_cast<int>(std::ceil(style_.digits.width(QStringLiteral("00:00")))),
                static_cast<int>(std::ceil(std::max<double>(lineHeight, style_.hiddenClockSize)))};
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (hidden_) {
            const double size = style_.hiddenClockSize;
            const QRectF box((width() - size) / 2, (height() - size) / 2, size, size);
            LucidePainter(lucide::kClock, warns_ ? style_.warning : style_.hiddenClock)
                .paint(painter, box);
            return;
        }
        style_.digits.withColour(warns_ ? style_.warning : style_.ink)
            .paint(painter, QRectF(rect()), Qt::AlignCenter, text_);
    }

private:
    const ExamTimerStyle &style_;
    QString text_;
    bool warns_ = false;
    bool hidden_ = false;
};

// "LESS THAN 5 MINUTES" on a pale red pill.
class ExamTimer::Badge : public QWidget {
public:
    explicit Badge(const ExamTimerStyle &style, QWidget *parent)
        : QWidget(parent)
        , style_(style) {
        setObjectName(QStringLiteral("timer.warning"));
        setAccessibleName(text());
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    static QString text() { return QStringLiteral("LESS THAN 5 MINUTES"); }

    QSize sizeHint() const override {
        return {static_cast<int>(std::ceil(style_.badge.width(text()) + style_.badgePaddingX * 2)),
                static_cast<int>(std::ceil(style_.badge.lineHeight() + style_.badgePaddingY * 2))};
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(style_.badgeFill));
        // A radius of half the height gives fully round ends.
        const double radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        style_.badge.paint(painter, QRectF(rect()), Qt::AlignCenter, text());
    }

private:
    const ExamTimerStyle &style_;
};

ExamTimer::ExamTimer(Inputs inputs, QWidget *parent, const ExamTimerStyle &style)
    : QWidget(parent)
    , style_(style)
    , face_(new Face(style, this))
    , badge_(new Badge(style, this))
    , visibility_(new TimerPill(QStringLiteral("timer.toggle"), this, style))
    , pause_(new TimerPill(QStringLiteral("timer.pause"), this, style)) {
    setObjectName(QStringLiteral("timer"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(style.rowSpacing));
    column->addWidget(face_, 0, Qt::AlignHCenter);
    column->addWidget(badge_, 0, Qt::AlignHCenter);
    auto *pills = new QHBoxLayout;
    pills->setContentsMargins(0, 0, 0, 0);
    pills->setSpacing(static_cast<int>(style.pillSpacing));
    pills->addWidget(visibility_);
    pills->addWidget(pause_);
    column->addLayout(pills);
    column->setAlignment(pills, Qt::AlignHCenter);
    // Runs last, since it uses the face, badge and pills placed above.
    setInputs(std::move(inputs));
}

void ExamTimer::setInputs(Inputs inputs) {
    // The same source keeps its connection, so repeated calls do not stack up several refreshes
    // per tick. A new source drops the old connection first, and a null one leaves the timer
    // unconnected.
    if (inputs.remaining != inputs_.remaining || !tick_) {
        disconnect(tick_);
        if (inputs.remaining)
            tick_ =
                connect(inputs.remaining, &ValueNotifierBase::changed, this, &ExamTimer::refresh);
    }
    // Stored only now, because the comparison above needs the previous source.
    inputs_ = std::move(inputs);

    // The pill names what a tap will do, not the present state: a hidden time offers Show.
    visibility_->setContent(inputs_.hidden ? QStringLiteral("Show") : QStringLiteral("Hide"),
                            inputs_.hidden ? lucide::kEye : lucide::kEyeOff);
    visibility_->setOnTap(inputs_.onToggleHidden);

    // Pausing needs both a practice test and a handler; if either is missing the pill is hidden.
    const bool pausable = inputs_.practice && static_cast<bool>(inputs_.onPause);
    pause_->setVisible(pausable);
    pause_->setContent(inputs_.paused ? QStringLiteral("Resume") : QStringLiteral("Pause"),
                       inputs_.paused ? lucide::kPlay : lucide::kPause);
    // While paused the pill is filled, and the dimming below does not apply, so Resume keeps full
    // strength even offline.
    pause_->setSelected(inputs_.paused);
    // Offline the engine declines the pause and says why; the pill stays
    // tappable so that the student hears it.
    pause_->setDimmed(!inputs_.paused && !inputs_.online);
    pause_->setOnTap(inputs_.onPause);
    // Needed even when the source is unchanged, because the hidden flag reaches the face only
    // through refresh.
    refresh();
}

// Without a source the time is zero, which shows as 0:00 and no badge.
std::chrono::milliseconds ExamTimer::remaining() const {
    if (!inputs_.remaining)
        return {};
    return std::chrono::duration_cast<std::chrono::milliseconds>(inputs_.remaining->value());
}

void ExamTimer::refresh() {
    const auto left = remaining();
    face_->show(left, inputs_.hidden);
    // The badge depends on the time alone, so it also appears while the student hides the digits.
    badge_->setVisible(timerWarns(left));
}

} // namespace quorlan::sitting
