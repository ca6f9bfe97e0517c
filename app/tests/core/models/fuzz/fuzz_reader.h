#pragma once

#include "core/models/json_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace quorlan::fuzz {

[[noreturn]] inline void fail(const char *what, const Json &written) {
    std::fprintf(stderr, "%s\n%s\n", what,
                 written.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
    std::abort();
}

// Arbitrary bytes read as record R give a record or a JsonFormatError; any
// other exception escapes and fails the run. A record that reads must write
// JSON that reads back to an equal record, and writing must be stable after
// one round (the first read may keep instants finer than milliseconds).
template <class R> int readArbitraryBytes(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    R first;
    try {
        first = readJsonText<R>(text);
    } catch (const JsonFormatError &) {
        return 0;
    }
    const Json written = first.toJson();
    const R second = R::fromJson(JsonReader::of(written));
    const Json rewritten = second.toJson();
    if (rewritten != written)
        fail("writing is not stable after one round", written);
    if (!(R::fromJson(JsonReader::of(rewritten)) == second))
        fail("a written record does not read back equal", written);
    (void)readJsonText<R>(written.dump());
    std::ostringstream printable;
    printable << first;
    return 0;
}

} // namespace quorlan::fuzz
