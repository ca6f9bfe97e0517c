/*
 * Turns typed island messages into JSON text and page JSON back into typed messages. On the way
 * out, encode builds the JSON, refuses numbers that are not finite and writes the text. On the way
 * in, tryDecode parses the text and hands it through tryParse to fromJson, where the schema check
 * runs before a generated reader touches the fields.
 */
#include "island/island_message.h"

#include "island/island_protocol_schema.h"
#include "island/island_validation.h"

#include <cmath>
#include <string>

namespace quorlan::island {

namespace {

// Walks the value depth first and extends the path on the way down, so a NaN as the second item of
// `list` is reported at "$.list[1]". Integers, strings, booleans and null pass unchecked.
void requireFiniteNumbers(const Json &json, const std::string &path) {
    if (json.is_number_float()) {
        if (!std::isfinite(json.get<double>()))
            throw JsonFormatError("Cannot write island message: " + path +
                                  " is not a finite number");
    } else if (json.is_object()) {
        for (const auto &[key, value] : json.items())
            requireFiniteNumbers(value, path + "." + key);
    } else if (json.is_array()) {
        for (std::size_t i = 0; i < json.size(); ++i)
            requireFiniteNumbers(json[i], path + "[" + std::to_string(i) + "]");
    }
}

} // namespace

std::string IslandMessage::encode() const {
    const Json json = toJson();
    requireFiniteNumbers(json, "$");
    return json.dump();
}

Json IslandMessage::envelope(std::string_view type) {
    Json json = Json::object();
    json["v"] = kIslandProtocolVersion;
    json["t"] = type;
    return json;
}

std::unique_ptr<const IslandMessage> IslandMessage::fromJson(const Json &json, IslandKind kind) {
    if (const auto error = validateIslandMessage(json, kind)) {
        throw JsonFormatError("Invalid island message: " + *error);
    }
    // Validation has shown that `t` is a string, so taking the reference cannot fail; it points
    // into `json`.
    const auto &type = json.at("t").get_ref<const std::string &>();
    auto message = readIslandMessageOfType(type, json);
    if (!message) {
        throw JsonFormatError("Unknown island message type " + type);
    }
    return message;
}

std::unique_ptr<const IslandMessage> IslandMessage::tryParse(const Json &json, IslandKind kind) {
    if (validateIslandMessage(json, kind)) {
        return nullptr;
    }
    try {
        return fromJson(json, kind);
    } catch (const JsonFormatError &) {
        // Reached, for one, when the schema knows the type but there is no reader for it.
        return nullptr;
    }
}

std::unique_ptr<const IslandMessage> IslandMessage::tryDecode(std::string_view text,
                                                              IslandKind kind) {
    Json decoded;
    try {
        decoded = parseJson(text);
    } catch (const JsonFormatError &) {
        return nullptr;
    }
    return tryParse(decoded, kind);
}

} // namespace quorlan::island
