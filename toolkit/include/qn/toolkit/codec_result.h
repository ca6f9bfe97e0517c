#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <variant>

namespace qn {

// Why bytes could not be decoded, and where.
struct CodecError {
    enum class Kind {
        Truncated,     // the bytes end early, or a length points past their end
        UnknownType,   // a type byte this format does not define
        TrailingBytes, // bytes left over after the last value
        TooDeep,       // containers nested deeper than the codec allows
        DuplicateKey,  // a map holds the same key twice
        BadEnvelope,   // an envelope byte other than success (0) or error (1)
        WrongKind,     // a well-formed value of the wrong kind (a method name that is no string)
        TooLarge,      // the buffer is over the codec's size limit (offset: the limit)
    };

    Kind kind;
    std::size_t offset; // of the offending byte in the decoded buffer

    std::string describe() const;
    friend bool operator==(const CodecError &, const CodecError &) = default;
};

// The outcome of a decode: a value or the error that stopped it.
template <typename T> class Decoded {
public:
    Decoded(T value)
        : outcome_(std::in_place_index<0>, std::move(value)) {}
    Decoded(CodecError error)
        : outcome_(std::in_place_index<1>, error) {}

    bool ok() const { return outcome_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok(); std::bad_variant_access otherwise.
    const T &value() const & { return std::get<0>(outcome_); }
    T &value() & { return std::get<0>(outcome_); }
    T &&value() && { return std::get<0>(std::move(outcome_)); }

    // Only when !ok(); std::bad_variant_access otherwise.
    const CodecError &error() const { return std::get<1>(outcome_); }

private:
    std::variant<T, CodecError> outcome_;
};

} // namespace qn
