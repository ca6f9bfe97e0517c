#pragma once

#include "core/models/json_reader.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace quorlan::test {

// Reads `text` as record R at "$".
template <class R> R read(std::string_view text) {
    return readJsonText<R>(text);
}

// The format error message of reading `text` as R; empty when it reads.
template <class R> std::string readError(std::string_view text) {
    try {
        (void)readJsonText<R>(text);
    } catch (const JsonFormatError &error) {
        return error.what();
    }
    return {};
}

// A canonical document (every key written, instants in milliseconds with
// "Z") read, written and read again: the writer gives back exactly the
// document, keys in the same order, and the second read an equal record.
template <class R> R expectRoundTrip(std::string_view text) {
    const Json document = parseJson(text);
    const R first = R::fromJson(JsonReader::of(document));
    const Json written = first.toJson();
    EXPECT_EQ(written.dump(2), document.dump(2));
    const R second = R::fromJson(JsonReader::of(written));
    EXPECT_EQ(first, second);
    return first;
}

// The keys of a written object, in order, joined by ",".
inline std::string keysOf(const Json &object) {
    std::string keys;
    for (const auto &[key, value] : object.items())
        keys += (keys.empty() ? "" : ",") + key;
    return keys;
}

} // namespace quorlan::test
