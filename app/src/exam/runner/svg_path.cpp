/*
 * Turns SVG path text into a QPainterPath in a single pass from left to right. The reader's main
 * loop picks the command, and perform reads that command's numbers and draws. The reader tracks
 * the current point, the subpath's start and the last curve control itself, since relative and
 * smooth commands depend on them. A fault throws SvgPathError at once, so a caller never gets a
 * half-read path.
 */
#include "exam/runner/svg_path.h"

#include "exam/runner/svg_path_arc.h"

#include <charconv>
#include <optional>
#include <string>

namespace quorlan::sitting {

SvgPathError::SvgPathError(const QString &message, const QString &source, qsizetype offset)
    : std::runtime_error(QStringLiteral("%1 at offset %2 of \"%3\"")
                             .arg(message)
                             .arg(offset)
                             .arg(source)
                             .toStdString())
    , message_(message)
    , source_(source)
    , offset_(offset) {}

namespace {

bool isSeparator(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u',';
}

// The letter e is not among the commands, so an exponent cannot be mistaken for one.
bool isCommand(QChar c) {
    return c.unicode() < 128 && QStringView(u"MmLlHhVvCcSsQqTtAaZz").contains(c);
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// One reading of one path-data text.
class SvgPathReader {
public:
    explicit SvgPathReader(QStringView source)
        : source_(source) {}

    // The text may end only between commands; inside one, the missing number or flag throws. Empty
    // text, or separators alone, gives an empty path. Each turn of the loop consumes something or
    // throws, so it comes to an end.
    QPainterPath read() {
        std::optional<QChar> command;
        for (;;) {
            skipSeparators();
            if (atEnd())
                return path_;
            const QChar c = source_[position_];
            if (isCommand(c)) {
                command = c;
                ++position_;
            } else if (!command) {
                fail(QStringLiteral("Path data must start with a command"));
            } else if (*command == u'Z' || *command == u'z') {
                fail(QStringLiteral("Unexpected number after closepath"));
            } else if (*command == u'M') {
                // Further pairs after a moveto are lines: "M0 0 10 10" moves to (0, 0) and then
                // draws to (10, 10). Other commands simply repeat under their own letter.
                command = u'L';
            } else if (*command == u'm') {
                command = u'l';
            }
            perform(*command);
        }
    }

private:
    void perform(QChar command) {
        const bool relative = command.isLower();
        // Taken once before any number is read, so all the points of a relative curve count from
        // where the command began, not from one another.
        const QPointF base = relative ? current_ : QPointF();
        switch (command.toUpper().unicode()) {
        case u'M': {
            const QPointF to = base + readPoint();
            path_.moveTo(to);
            subpathStart_ = to;
            setCurrent(to);
            break;
        }
        case u'L':
            lineTo(base + readPoint());
            break;
        case u'H':
            // Only x gets the base; y stays at the current point. From (10, 3), "h5" draws to (15,
            // 3) and "H5" to (5, 3).
            lineTo(QPointF(base.x() + readNumber(), current_.y()));
            break;
        case u'V':
            lineTo(QPointF(current_.x(), base.y() + readNumber()));
            break;
        case u'C': {
            // The points are read into locals because C++ does not fix the order in which
            // arguments are evaluated, and the text must be read in order.
            const QPointF first = base + readPoint();
            const QPointF second = base + readPoint();
            cubicTo(first, second, base + readPoint());
            break;
        }
        case u'S': {
            // The first control mirrors the previous curve's second one through the current point:
            // at (10, 10) with the last control at (8, 6) it is (12, 14). After anything but a
            // cubic it is the current point itself.
            const QPointF first = lastCubic_ ? 2 * current_ - *lastCubic_ : current_;
            const QPointF second = base + readPoint();
            cubicTo(first, second, base + readPoint());
            break;
        }
        case u'Q': {
            const QPointF control = base + readPoint();
            quadTo(control, base + readPoint());
            break;
        }
        case u'T': {
            // quadTo stores this mirrored control in turn, so a run of T commands keeps reflecting
            // from one to the next.
            const QPointF control = lastQuadratic_ ? 2 * current_ - *lastQuadratic_ : current_;
            quadTo(control, base + readPoint());
            break;
        }
        case u'A':
            arcTo(base);
            break;
        case u'Z':
            path_.closeSubpath();
            // The next relative command counts from the subpath's start: "M5 5h10zm0 20" moves to
            // (5, 25).
            setCurrent(subpathStart_);
            break;
        }
    }

    void lineTo(QPointF to) {
        path_.lineTo(to);
        setCurrent(to);
    }

    void cubicTo(QPointF first, QPointF second, QPointF to) {
        path_.cubicTo(first, second, to);
        setCurrent(to);
        lastCubic_ = second;
    }

    void quadTo(QPointF control, QPointF to) {
        path_.quadTo(control, to);
        setCurrent(to);
        lastQuadratic_ = control;
    }

    void arcTo(QPointF base) {
        SvgArc arc;
        const double rx = std::abs(readNumber());
        const double ry = std::abs(readNumber());
        arc.radii = QPointF(rx, ry);
        arc.rotationDegrees = readNumber();
        arc.largeArc = readFlag();
        arc.sweep = readFlag();
        const QPointF to = base + readPoint();
        // appendSvgArc divides by the radii and by a term that is zero when the ends coincide, so
        // both cases are kept from it. A zero radius draws a straight line and an arc back to its
        // own start draws nothing.
        if (rx == 0 || ry == 0)
            path_.lineTo(to);
        else if (to != current_)
            appendSvgArc(path_, current_, arc, to);
        setCurrent(to);
    }

    // Every move of the current point forgets the control points; the curve
    // commands remember theirs afterwards.
    void setCurrent(QPointF point) {
        current_ = point;
        lastCubic_.reset();
        lastQuadratic_.reset();
    }

    QPointF readPoint() {
        const double x = readNumber();
        return QPointF(x, readNumber());
    }

    // A number ends at the first character that cannot continue it, so no separator is required:
    // "10-5" reads as 10 and -5, and "1.5.5" as 1.5 and .5. Both "5." and ".5" are accepted.
    double readNumber() {
        skipSeparators();
        const qsizetype start = position_;
        if (!atEnd() && (source_[position_] == u'-' || source_[position_] == u'+'))
            ++position_;
        const qsizetype integerDigits = skipDigits();
        qsizetype fractionDigits = 0;
        if (!atEnd() && source_[position_] == u'.') {
            ++position_;
            fractionDigits = skipDigits();
        }
        if (integerDigits + fractionDigits == 0) {
            // Stepping back makes the error's offset point at the number's start rather than past
            // a lone sign or point.
            position_ = start;
            fail(QStringLiteral("Expected a number"));
        }
        if (!atEnd() && (source_[position_] == u'e' || source_[position_] == u'E')) {
            const qsizetype exponent = position_;
            ++position_;
            if (!atEnd() && (source_[position_] == u'-' || source_[position_] == u'+'))
                ++position_;
            if (skipDigits() == 0)
                position_ = exponent;
        }
        return toDouble(source_.sliced(start, position_ - start));
    }

    static double toDouble(QStringView text) {
        // Only ASCII digits, signs, points and exponents reach here.
        std::string ascii = text.toLatin1().toStdString();
        // from_chars does not accept a leading plus. It is used because it reads a point as the
        // decimal mark whatever the locale.
        if (ascii.front() == '+')
            ascii.erase(0, 1);
        double value = 0;
        std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
        return value;
    }

    // Takes exactly one character, so flags may run into what follows: in "0110" the flags are 0
    // and 1, and the next number is 10.
    bool readFlag() {
        skipSeparators();
        if (atEnd())
            fail(QStringLiteral("Expected an arc flag"));
        const QChar c = source_[position_];
        if (c != u'0' && c != u'1')
            fail(QStringLiteral("Bad arc flag \"%1\"").arg(c));
        ++position_;
        return c == u'1';
    }

    qsizetype skipDigits() {
        const qsizetype start = position_;
        while (!atEnd() && isDigit(source_[position_]))
            ++position_;
        return position_ - start;
    }

    void skipSeparators() {
        while (!atEnd() && isSeparator(source_[position_]))
            ++position_;
    }

    bool atEnd() const { return position_ >= source_.size(); }

    [[noreturn]] void fail(const QString &message) const {
        // The text is copied into the error because source_ is only a view and the exception may
        // outlive what it looks at.
        throw SvgPathError(message, source_.toString(), position_);
    }

    QStringView source_;
    qsizetype position_ = 0;
    QPainterPath path_;
    QPointF current_;
    QPointF subpathStart_;
    // At most one of these two is set, as setCurrent clears both before a curve stores its own.
    std::optional<QPointF> lastCubic_;
    std::optional<QPointF> lastQuadratic_;
};

} // namespace

QPainterPath readSvgPath(QStringView data) {
    return SvgPathReader(data).read();
}

} // namespace quorlan::sitting
