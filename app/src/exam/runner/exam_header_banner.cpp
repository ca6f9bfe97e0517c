/*
 * Shows a closable warning strip while the battery is low. Each reading goes through setBattery(),
 * which combines it with the dismissed flag to decide whether the strip is visible. The close
 * button sets that flag, and a reading that is not low clears it. The icon, the message and the
 * button form one centred row, whose width is computed alike in place() and paintEvent(), so a
 * change to one must be made in the other.
 */
#include "exam/runner/exam_header_banner.h"

#include "exam/runner/exam_header_battery.h"
#include "exam/runner/exam_header_focus_ring.h"
#include "exam/runner/runner_icons_painter.h"
#include "exam/runner/runner_style_pressable.h"

#include <QPainter>
#include <cmath>

namespace quorlan::sitting {

namespace {

// Side of the square close button in pixels, which also sets the least height of the row.
constexpr int kCloseBox = 24;

class BannerClose : public RunnerPressable {
public:
    BannerClose(const ExamHeaderStyle &style, QWidget *parent)
        : RunnerPressable(QStringLiteral("battery.dismiss"), parent)
        , style_(style) {
        setLabel(QStringLiteral("Dismiss battery warning"));
        resize(kCloseBox, kCloseBox);
    }

protected:
    void paintContent(QPainter &painter, const PressState &state) override {
        painter.setRenderHint(QPainter::Antialiasing);
        const double glyph = style_.bannerClose;
        const QRgb colour = state.hovered ? runner_palette::kSlate900 : style_.bannerText.colour;
        LucidePainter(lucide::kX, colour)
            .paint(painter, QRectF((width() - glyph) / 2, (height() - glyph) / 2, glyph, glyph));
        if (state.focused)
            paintFocusRing(painter, QRectF(rect()), 6);
    }

private:
    const ExamHeaderStyle &style_;
};

} // namespace

LowBatteryBanner::LowBatteryBanner(QWidget *parent, const ExamHeaderStyle &style)
    : QWidget(parent)
    , style_(style)
    , close_(new BannerClose(style, this)) {
    setObjectName(QStringLiteral("battery.banner"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Capturing this is sound because the button is a child and is destroyed with the banner.
    close_->setOnTap([this] { dismiss(); });
    // There is no reading yet, and a child left unhidden would appear together with its parent.
    setVisible(false);
}

void LowBatteryBanner::setBattery(const std::optional<BatteryStatus> &battery) {
    battery_ = battery;
    // Recovery re-arms the banner, so the next low reading is seen again.
    if (!batteryIsLow(battery))
        dismissed_ = false;
    // The flag has to be settled before this point, since showing() reads it. Charging or a
    // missing reading also counts as not low, so plugging in re-arms the banner too.
    setAccessibleName(text());
    setVisible(showing());
    update();
}

bool LowBatteryBanner::showing() const {
    return batteryIsLow(battery_) && !dismissed_;
}

// Depends on the percentage alone, so it can return the message even while the banner is hidden.
QString LowBatteryBanner::text() const {
    if (!battery_ || !battery_->percent)
        return {};
    return QStringLiteral("Your battery is low (%1%). Plug in your device.")
        .arg(*battery_->percent);
}

QSize LowBatteryBanner::sizeHint() const {
    const double height =
        std::max<double>(style_.bannerText.lineHeight(), kCloseBox) + style_.bannerPaddingY * 2;
    // The extra pixel is the line along the bottom edge. With a text line of 18 and padding of 8,
    // the height is 24 + 16 + 1 = 41.
    return {400, static_cast<int>(std::ceil(height)) + 1};
}

void LowBatteryBanner::dismiss() {
    // Without the flag, the next low reading would bring the strip straight back.
    dismissed_ = true;
    setVisible(false);
}

void LowBatteryBanner::resizeEvent(QResizeEvent *) {
    place();
}

void LowBatteryBanner::place() {
    const double textWidth = style_.bannerText.width(text());
    const double content =
        style_.bannerGlyph + style_.bannerGap + textWidth + style_.bannerGap + kCloseBox;
    // With a width of 800, glyph 20, gaps of 8 and text 300, the row is 360 wide and starts at
    // 220. The button then goes to 220 + 360 - 24 = 556, one gap after the text ends at 548.
    const double left = (width() - content) / 2;
    close_->move(static_cast<int>(left + content - kCloseBox), (height() - 1 - kCloseBox) / 2);
}

void LowBatteryBanner::paintEvent(QPaintEvent *) {
    // A new reading can change the text's width without a resize, so the button is placed again
    // before painting.
    place();
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(style_.bannerFill));
    painter.fillRect(QRectF(0, height() - 1, width(), 1), QColor::fromRgba(style_.bannerLine));
    painter.setRenderHint(QPainter::Antialiasing);
    const QString message = text();
    const double textWidth = style_.bannerText.width(message);
    const double content =
        style_.bannerGlyph + style_.bannerGap + textWidth + style_.bannerGap + kCloseBox;
    double x = (width() - content) / 2;
    // The bottom line's pixel is left out, so the glyph is centred in the filled area above it.
    const double middle = (height() - 1) / 2.0;
    const double glyph = style_.bannerGlyph;
    LucidePainter(lucide::kBatteryWarning, style_.bannerText.colour)
        .paint(painter, QRectF(x, middle - glyph / 2, glyph, glyph));
    x += glyph + style_.bannerGap;
    style_.bannerText.paint(painter, QRectF(x, 0, textWidth + 1, height() - 1),
                            Qt::AlignLeft | Qt::AlignVCenter, message);
}

} // namespace quorlan::sitting
