#pragma once

#include "core/models/json_reader.h"
#include "island/island_kind.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorlan::island {

using quorlan::Json;

// One message of the island protocol. The concrete classes are generated from
// the protocol schema (island_messages.h), as is the pages' own module, so
// both sides write the same envelope and fields in the same order.
class IslandMessage {
public:
    virtual ~IslandMessage() = default;

    virtual std::string_view type() const = 0;
    virtual MessageDirection direction() const = 0;
    virtual std::vector<IslandKind> islands() const = 0;
    // The envelope (`v`, `t`) followed by the fields in schema order.
    virtual Json toJson() const = 0;

    // The compact JSON text a host posts to its page. A number that is not
    // finite is a JsonFormatError: JSON has no such number, and the writer
    // would quietly put null where the page expects one. Text that is not
    // UTF-8 fails in the writer.
    std::string encode() const;

    // Validates a page's message for the island kind and reads it; an invalid
    // one is a JsonFormatError "Invalid island message: " + the first error.
    static std::unique_ptr<const IslandMessage> fromJson(const Json &json, IslandKind kind);
    // As fromJson, but an invalid message gives nullptr instead of failing.
    static std::unique_ptr<const IslandMessage> tryParse(const Json &json, IslandKind kind);
    // Decodes and reads a page's text; malformed or invalid text gives nullptr.
    static std::unique_ptr<const IslandMessage> tryDecode(std::string_view text, IslandKind kind);

protected:
    IslandMessage() = default;
    IslandMessage(const IslandMessage &) = default;
    IslandMessage &operator=(const IslandMessage &) = default;
    bool operator==(const IslandMessage &) const = default;

    static Json envelope(std::string_view type);
};

// The generated reader of a to_native type, or nullptr for a type without one.
std::unique_ptr<const IslandMessage> readIslandMessageOfType(std::string_view type,
                                                             const Json &json);

} // namespace quorlan::island
