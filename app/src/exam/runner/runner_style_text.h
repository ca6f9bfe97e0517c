#pragma once

#include "exam/runner/runner_style_palette.h"

#include <QFont>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <optional>

class QPainter;

namespace quorlan::sitting {

enum class RunnerTextDecoration { none, underline, lineThrough };

// One text look of the runner. Unlike the kit's TextStyle it names its own
// family and fallbacks: the runner sets its text in fonts of its own.
struct RunnerTextStyle {
    QStringList families;
    double size = 14;
    int weight = 400;
    bool italic = false;
    double letterSpacing = 0; // logical pixels
    double height = 1.5;      // line height as a multiple of the size
    QRgb colour = runner_palette::kSlate900;
    RunnerTextDecoration decoration = RunnerTextDecoration::none;
    // The decoration's own colour; unset draws it in the text colour.
    std::optional<QRgb> decorationColour = std::nullopt;
    // OpenType feature tags ("tnum" for tabular figures). Qt 6.4 cannot set
    // features on a font; the runner's faces already have tabular figures.
    QStringList features = {};

    QFont font() const;
    // One line's height; the space beyond the glyphs is split evenly above
    // and below.
    double lineHeight() const { return size * height; }

    RunnerTextStyle withColour(QRgb value) const;
    RunnerTextStyle withWeight(int value) const;
    RunnerTextStyle withSize(double value) const;

    // Draws one run of text in `box`, decoration included.
    void paint(QPainter &painter, const QRectF &box, int flags, const QString &text) const;
    double width(const QString &text) const;

    bool operator==(const RunnerTextStyle &) const = default;
};

// The named arguments of runnerText, with their defaults.
struct RunnerTextOptions {
    QRgb colour = runner_palette::kSlate900;
    RunnerTextDecoration decoration = RunnerTextDecoration::none;
    std::optional<QRgb> decorationColour = std::nullopt;
    QStringList features = {};
    double height = 1.5;
    bool italic = false;
    double trackingEm = 0; // letter spacing as a share of the size
    int weight = 400;
};

// The named arguments of panelText, with their defaults.
struct PanelTextOptions {
    QRgb colour = runner_palette::kPanelInk;
    double trackingEm = 0;
    int weight = 400;
};

// The runner's text: Arial, then Helvetica, Segoe UI, Roboto.
RunnerTextStyle runnerText(double size, const RunnerTextOptions &options = {});
// The report dialog's and the runner toasts' text: Segoe UI, then Helvetica
// Neue, Arial.
RunnerTextStyle panelText(double size, double height, const PanelTextOptions &options = {});
// The directions overlay's and the reference sheet's text: Georgia, then
// Times New Roman; ink, regular, no tracking.
RunnerTextStyle serifText(double size, double height);

} // namespace quorlan::sitting
