/*
 * Converts between UTF-8 and QString, giving up the whole text when any part is malformed. The
 * stateless flag makes a sequence cut off at the end an error instead of keeping it for a next
 * call.
 */
#include "strict_text.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace quorlan::webview {

std::optional<QString> fromUtf8Strict(std::string_view utf8) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::string toUtf8Strict(const QString &text) {
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder(text);
    if (encoder.hasError())
        return {};
    return bytes.toStdString();
}

} // namespace quorlan::webview
