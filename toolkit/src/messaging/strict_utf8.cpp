/*
 * Converts between UTF-8 and QString and reports malformed input instead of passing on text with
 * replacement characters; the validity check is a full decode whose text is thrown away.
 */
#include "qn/toolkit/strict_utf8.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace qn {

std::optional<QString> fromUtf8Strict(std::string_view utf8) {
    // Stateless, so a sequence cut off at the end counts as an error instead of waiting for more
    // bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool isWellFormedUtf8(std::string_view bytes) {
    return fromUtf8Strict(bytes).has_value();
}

std::string toUtf8Strict(const QString &text) {
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder(text);
    if (encoder.hasError())
        return {};
    return bytes.toStdString();
}

} // namespace qn
