#pragma once

#include <QPainterPath>
#include <QString>
#include <QStringView>
#include <stdexcept>

namespace quorlan::sitting {

// Malformed path data: what was wrong, the text and where in it (the index of
// the character at fault, from 0).
class SvgPathError : public std::runtime_error {
public:
    SvgPathError(const QString &message, const QString &source, qsizetype offset);

    const QString &message() const { return message_; }
    const QString &source() const { return source_; }
    qsizetype offset() const { return offset_; }

private:
    QString message_;
    QString source_;
    qsizetype offset_;
};

// Reads SVG path data (every command, absolute and relative, with implicit
// repeats and elliptical arcs) into a path. Looser than the standard in
// three ways: commas separate anywhere, any command may come first (drawing
// then starts at the origin), and the first fault fails the whole text.
QPainterPath readSvgPath(QStringView data);

} // namespace quorlan::sitting
