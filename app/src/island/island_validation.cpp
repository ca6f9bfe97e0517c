/*
 * Checks decoded page messages against the embedded protocol schema and gives the first problem
 * found. validateIslandMessage tests the envelope, the direction and the island kind, then hands
 * the fields to checkObject. From there checkValue picks a check by the shape of the spec, and the
 * object, array and map checks call it again for their members, extending the path at each level.
 * An empty optional means valid throughout, so an error is passed straight up as soon as it
 * appears.
 */
#include "island/island_validation.h"

#include "island/island_protocol_schema.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <regex>
#include <set>

namespace quorlan::island {

namespace {

// The schema and its two tables, decoded once; read only on the UI thread.
const Json &schema() {
    static const Json decoded = parseJson(islandProtocolSchemaText());
    return decoded;
}
const Json &types() {
    // A reference into the static schema value, which lives as long as the program, so the table
    // is not copied.
    static const Json &table = schema().at("types");
    return table;
}
const Json &messages() {
    static const Json &table = schema().at("messages");
    return table;
}

// Page texts count lengths the way the page does: UTF-16 code units. The
// decoder has already refused invalid UTF-8, so a lead byte of four marks a
// character outside the basic plane (two units).
std::size_t utf16Length(const std::string &text) {
    std::size_t units = 0;
    for (const unsigned char byte : text) {
        // Continuation bytes have the form 10xxxxxx and are skipped, so only lead bytes count. The
        // bytes C3 A9 give one unit, while F0 9F 98 80 gives two.
        if ((byte & 0xC0u) != 0x80u) {
            units += byte >= 0xF0u ? 2 : 1;
        }
    }
    return units;
}

// Patterns are few and fixed, so each is compiled once.
bool matchesPattern(const std::string &pattern, const std::string &text) {
    // Keyed by the pattern's text and shared between calls without a lock, so calls must not run
    // on several threads at once.
    static std::map<std::string, std::unique_ptr<const std::regex>, std::less<>> compiled;
    auto found = compiled.find(pattern);
    if (found == compiled.end()) {
        found = compiled
                    .emplace(pattern,
                             std::make_unique<const std::regex>(pattern, std::regex::ECMAScript))
                    .first;
    }
    // A search accepts a match anywhere in the text: the pattern "[a-z]" accepts "1a2". A pattern
    // meant for the whole text needs its own ^ and $.
    return std::regex_search(text, *found->second);
}

bool isIntegral(const Json &value) {
    if (value.is_number_integer()) {
        return true;
    }
    if (!value.is_number_float()) {
        return false;
    }
    const double real = value.get<double>();
    // A whole number written as a float counts, so 3.0 passes and 3.5 does not. The finite test
    // comes first because infinity equals its own truncation.
    return std::isfinite(real) && real == std::trunc(real);
}

bool isFiniteNumber(const Json &value) {
    return value.is_number_integer() ||
           (value.is_number_float() && std::isfinite(value.get<double>()));
}

using Error = std::optional<std::string>;

Error fail(const std::string &path, std::string_view problem) {
    return path + ": " + std::string(problem);
}

Error checkValue(const Json &value, const Json &spec, const std::string &path);

// Goes through the schema's fields first and the value's own members second, so a missing or wrong
// field is reported before an unexpected one. `known` is taken by value: it starts with the names
// the caller allows and grows by the schema's names.
Error checkObject(const Json &value, const Json &fields, bool additional, const std::string &path,
                  std::set<std::string> known) {
    if (!value.is_object()) {
        return fail(path, "expected object");
    }
    for (const auto &[rawName, fieldSpec] : fields.items()) {
        // A trailing '?' in the schema marks a field that may be absent: "note?" describes the
        // member `note`. When the member is present it must still fit its spec, so a null there
        // fails unless the spec allows null.
        const bool optional = rawName.ends_with('?');
        const std::string name = optional ? rawName.substr(0, rawName.size() - 1) : rawName;
        known.insert(name);
        const auto member = value.find(name);
        if (member != value.end()) {
            if (Error error = checkValue(*member, fieldSpec, path + "." + name)) {
                return error;
            }
        } else if (!optional) {
            return fail(path + "." + name, "missing");
        }
    }
    if (!additional) {
        for (const auto &[name, member] : value.items()) {
            if (!known.contains(name)) {
                return fail(path + "." + name, "unexpected field");
            }
        }
    }
    return std::nullopt;
}

Error checkBasic(const Json &value, const std::string &name, const std::string &path) {
    if (name == "string") {
        return value.is_string() ? Error{} : fail(path, "expected string");
    }
    if (name == "int") {
        return isIntegral(value) ? Error{} : fail(path, "expected integer");
    }
    if (name == "number") {
        return isFiniteNumber(value) ? Error{} : fail(path, "expected number");
    }
    if (name == "bool") {
        return value.is_boolean() ? Error{} : fail(path, "expected boolean");
    }
    if (name == "any") {
        return std::nullopt;
    }
    // A type name the schema should not contain also ends as an error on the message, at the path
    // of the value being checked.
    return fail(path, "unknown type " + name);
}

Error checkString(const Json &value, const Json &spec, const std::string &path) {
    if (!value.is_string()) {
        return fail(path, "expected string");
    }
    const auto &text = value.get_ref<const std::string &>();
    const auto maxLength = spec.find("maxLength");
    // The limit itself is allowed. With maxLength 2, one ASCII letter and one four-byte character
    // make three units and are refused.
    if (maxLength != spec.end() && maxLength->is_number_integer() &&
        utf16Length(text) > maxLength->get<std::size_t>()) {
        return fail(path, "longer than " + maxLength->dump());
    }
    const auto pattern = spec.find("pattern");
    if (pattern != spec.end() && pattern->is_string()) {
        const auto &source = pattern->get_ref<const std::string &>();
        if (!matchesPattern(source, text)) {
            return fail(path, "does not match " + source);
        }
    }
    return std::nullopt;
}

Error checkArray(const Json &value, const Json &spec, const std::string &path) {
    if (!value.is_array()) {
        return fail(path, "expected array");
    }
    const auto maxItems = spec.find("maxItems");
    // Tested before the loop, so an array that is too long is refused without checking its items.
    if (maxItems != spec.end() && maxItems->is_number_integer() &&
        value.size() > maxItems->get<std::size_t>()) {
        return fail(path, "more than " + maxItems->dump() + " items");
    }
    for (std::size_t index = 0; index < value.size(); ++index) {
        const std::string itemPath = path + "[" + std::to_string(index) + "]";
        if (Error error = checkValue(value[index], spec.at("array"), itemPath)) {
            return error;
        }
    }
    return std::nullopt;
}

Error checkMap(const Json &value, const Json &spec, const std::string &path) {
    // Decoded JSON objects only ever have string keys, so the schema's
    // "expected string keys" cannot arise here.
    if (!value.is_object()) {
        return fail(path, "expected object");
    }
    // Any key is accepted and all members share one spec; the key serves only to name the member
    // in the path.
    for (const auto &[name, member] : value.items()) {
        if (Error error = checkValue(member, spec.at("map"), path + "." + name)) {
            return error;
        }
    }
    return std::nullopt;
}

// Dispatches on the first recognised key, so the order of the tests decides when a spec has
// several: `nullable` wins over everything beside it, and `enum` wins over `type`. A plain string
// spec is a basic type name.
Error checkValue(const Json &value, const Json &spec, const std::string &path) {
    if (spec.is_string()) {
        return checkBasic(value, spec.get<std::string>(), path);
    }
    if (!spec.is_object()) {
        return fail(path, "unsupported spec");
    }
    if (spec.contains("nullable")) {
        // The inner spec is checked as if it stood alone, once null has been ruled out.
        return value.is_null() ? Error{} : checkValue(value, spec.at("nullable"), path);
    }
    if (const auto values = spec.find("enum"); values != spec.end()) {
        for (const Json &allowed : *values) {
            if (value == allowed) {
                return std::nullopt;
            }
        }
        return fail(path, "expected one of " + values->dump());
    }
    if (const auto type = spec.find("type"); type != spec.end() && *type == "string") {
        return checkString(value, spec, path);
    }
    if (spec.contains("array")) {
        return checkArray(value, spec, path);
    }
    if (spec.contains("map")) {
        return checkMap(value, spec, path);
    }
    if (const auto ref = spec.find("ref"); ref != spec.end()) {
        const std::string name = ref->is_string() ? ref->get<std::string>() : ref->dump();
        const auto named = types().find(name);
        if (named == types().end()) {
            return fail(path, "unknown type " + name);
        }
        // The path stays as it is, so errors name the place in the message and not the named type.
        // A type may refer to itself through its fields or items, because each level goes deeper
        // into a finite message.
        return checkValue(value, *named, path);
    }
    if (const auto fields = spec.find("object"); fields != spec.end()) {
        const auto additional = spec.find("additional");
        // Extra members are allowed only when `additional` is literally true; an absent key or
        // another value keeps the object closed.
        const bool allowed = additional != spec.end() && *additional == true;
        return checkObject(value, *fields, allowed, path, {});
    }
    return fail(path, "unsupported spec");
}

} // namespace

std::optional<std::string> validateIslandMessage(const Json &message, IslandKind kind) {
    if (!message.is_object()) {
        return "$: expected object";
    }
    const auto version = message.find("v");
    // The number test comes before the comparison, so a version sent as the string "1" is refused.
    if (version == message.end() || !version->is_number() || *version != kIslandProtocolVersion) {
        return "$.v: expected 1";
    }
    const auto typeMember = message.find("t");
    if (typeMember == message.end() || !typeMember->is_string()) {
        return "$.t: expected string";
    }
    const auto &type = typeMember->get_ref<const std::string &>();
    const auto entry = messages().find(type);
    if (entry == messages().end()) {
        return "$.t: unknown message type " + type;
    }
    // Messages that the host sends to the page are refused when a page sends them.
    if (entry->at("direction") == messageDirectionWire(MessageDirection::toWeb)) {
        return "$.t: " + type + " is not " +
               std::string(messageDirectionName(MessageDirection::toNative));
    }
    const std::string island(islandKindName(kind));
    const Json &islands = entry->at("islands");
    if (std::find(islands.begin(), islands.end(), Json(island)) == islands.end()) {
        return "$.t: " + type + " is not for the " + island + " island";
    }
    // The envelope's names are passed as known because they are not among the type's fields;
    // without them `v` and `t` would be reported as unexpected.
    return checkObject(message, entry->at("fields"), false, "$", {"v", "t"});
}

std::optional<std::string> validateIslandText(IslandKind kind, std::string_view text) {
    Json decoded;
    try {
        decoded = parseJson(text);
    } catch (const JsonFormatError &error) {
        return std::string("not JSON: ") + error.what();
    }
    return validateIslandMessage(decoded, kind);
}

} // namespace quorlan::island
