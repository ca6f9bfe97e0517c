#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>
#include <string>
#include <string_view>

// Strict conversions between the UTF-8 of channels and Qt's UTF-16: text
// that does not convert cleanly is rejected, never patched with
// replacement characters.
//
// Header-only on QtCore (target qn_strict_utf8), so the application's
// QtCore-only layers share this one check without linking the toolkit's
// widgets.
namespace qn {

// Null when the bytes are not valid UTF-8.
inline std::optional<QString> fromUtf8Strict(std::string_view utf8) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

inline bool isWellFormedUtf8(std::string_view bytes) {
    return fromUtf8Strict(bytes).has_value();
}

// Empty when the text holds an unpaired surrogate.
inline std::string toUtf8Strict(const QString &text) {
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder(text);
    if (encoder.hasError())
        return {};
    return bytes.toStdString();
}

} // namespace qn
