// Arbitrary bytes as a page's message, for each island kind. Beyond not
// crashing: the text either yields a message or a dropped-message error,
// never both and never neither; a message that passes writes a text that
// passes again and reads back to the same text.
#include "island/island_message.h"
#include "island/island_validation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using quorlan::island::IslandKind;
using quorlan::island::IslandMessage;

void check(std::string_view text, IslandKind kind) {
    const auto error = quorlan::island::validateIslandText(kind, text);
    const auto message = IslandMessage::tryDecode(text, kind);
    if (error.has_value() == (message != nullptr)) {
        std::abort();
    }
    if (!message) {
        return;
    }
    const std::string written = message->encode();
    if (quorlan::island::validateIslandText(kind, written).has_value()) {
        std::abort();
    }
    const auto again = IslandMessage::tryDecode(written, kind);
    if (!again || again->encode() != written) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    check(text, IslandKind::content);
    check(text, IslandKind::desmos);
    return 0;
}
