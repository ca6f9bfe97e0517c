#pragma once

#include "core/api/fixtures/fixture_documents.h"
#include "core/models/home_response.h"
#include "core/models/json_reader.h"

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <ctime>

namespace quorlan::test {

// The built-in backend's home reply: midterms 14 (open) and 10 (re-sit
// open) are available now, 15 is scheduled for the next day, 9 is a past
// attempt with its score.
inline HomeResponse fixtureHome() {
    const Json document = loadFixture("home.response.json");
    return HomeResponse::fromJson(JsonReader::of(document));
}

// The same reply with a policy that offers a newer version.
inline HomeResponse fixtureHomeWithUpdate() {
    const Json document = loadFixture("home.response.update_available.json");
    return HomeResponse::fromJson(JsonReader::of(document));
}

inline MidtermRow fixtureMidterm(std::int64_t midtermId) {
    const HomeResponse home = fixtureHome();
    return *std::find_if(home.midterms.begin(), home.midterms.end(),
                         [&](const MidtermRow &row) { return row.midtermId == midtermId; });
}

// Local dates and times on the cards read the same on every machine.
inline void useUtcAsLocalTime() {
    qputenv("TZ", QByteArrayLiteral("UTC"));
    tzset();
}

} // namespace quorlan::test
