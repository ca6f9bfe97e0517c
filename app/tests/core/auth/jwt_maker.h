#pragma once

#include "core/models/json_reader.h"

#include <QByteArray>
#include <string>

namespace quorlan::test {

// An unsigned JWT-shaped token whose middle part is `claims`, base64url
// without padding, as the backend issues them.
inline std::string makeJwt(const Json &claims) {
    const QByteArray middle =
        QByteArray::fromStdString(claims.dump())
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return "eyJhbGciOiJIUzI1NiJ9." + middle.toStdString() + ".c2lnbmF0dXJl";
}

} // namespace quorlan::test
