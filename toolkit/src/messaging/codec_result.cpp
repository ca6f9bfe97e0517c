/*
 * Turns a decoding error into one line of text, usually a reason followed by the byte offset:
 * Truncated at offset 5 reads "the bytes end before the value does at byte 5".
 */
#include "qn/toolkit/codec_result.h"

namespace qn {

std::string CodecError::describe() const {
    const char *what = "";
    switch (kind) {
    case Kind::Truncated:
        what = "the bytes end before the value does";
        break;
    case Kind::UnknownType:
        what = "unknown type byte";
        break;
    case Kind::TrailingBytes:
        what = "bytes left over after the value";
        break;
    case Kind::TooDeep:
        what = "containers nested too deep";
        break;
    case Kind::DuplicateKey:
        what = "a map key appears twice";
        break;
    case Kind::BadEnvelope:
        what = "unknown envelope byte";
        break;
    case Kind::WrongKind:
        what = "a value of the wrong kind";
        break;
    case Kind::TooLarge:
        // Here offset carries the size limit instead of a position, so the common ending is
        // skipped.
        return "the message is over the size limit of " + std::to_string(offset) + " bytes";
    }
    return std::string(what) + " at byte " + std::to_string(offset);
}

} // namespace qn
