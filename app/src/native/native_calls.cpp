/*
 * Deals with the status, output and memory of library calls in one place. Result texts and error
 * messages both pass through takeText, which copies them and hands the buffer back to the library,
 * while byte results are released together with their size. A status other than QN_OK becomes a
 * NativeBridgeException that carries the calling thread's last error.
 */
#include "native/native_calls.h"

#include "core/native_bridge/native_bridge_exception.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string.h> // explicit_bzero

namespace quorlan {
namespace {

// A native copy of an input that may be a secret: at least one byte, so that
// an empty input still passes a valid pointer, and zeroed before release.
class InputCopy {
public:
    explicit InputCopy(const QByteArray &input)
        : size_(static_cast<std::size_t>(input.size()))
        , data_(std::make_unique<std::uint8_t[]>(std::max<std::size_t>(1, size_))) {
        std::memcpy(data_.get(), input.constData(), size_);
    }
    InputCopy(const InputCopy &) = delete;
    InputCopy &operator=(const InputCopy &) = delete;
    ~InputCopy() { wipe(); }

    const std::uint8_t *data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    // explicit_bzero is never dropped as a dead store.
    void wipe() { explicit_bzero(data_.get(), size_); }

private:
    std::size_t size_;
    std::unique_ptr<std::uint8_t[]> data_;
};

} // namespace

std::optional<std::string> NativeCalls::takeText(char *text) const {
    if (text == nullptr)
        return std::nullopt;
    const std::unique_ptr<char, decltype(b_.free)> owned(text, b_.free);
    return std::string(text);
}

std::optional<std::string> NativeCalls::lastError() const {
    return takeText(b_.lastError());
}

void NativeCalls::checkRc(std::int32_t status, const char *op) const {
    if (status != QN_OK)
        throw NativeBridgeException(status, op, lastError());
}

std::string NativeCalls::stringOut(const char *op, const TextCall &call) const {
    char *slot = nullptr;
    const std::int32_t status = call(&slot);
    if (status != QN_OK) {
        auto message = lastError();
        // A failed call may still have filled the slot; taking the text and dropping it releases
        // the buffer, and a null slot is accepted.
        takeText(slot);
        throw NativeBridgeException(status, op, std::move(message));
    }
    auto text = takeText(slot);
    if (!text)
        throw NativeBindingError(std::string(op) + " succeeded but handed over no text");
    return std::move(*text);
}

QByteArray NativeCalls::bytesInOut(const char *op, BytesExport fn, const QByteArray &input) const {
    InputCopy copy(input);
    std::uint8_t *out = nullptr;
    std::size_t outSize = 0;
    const std::int32_t status = fn(copy.data(), copy.size(), &out, &outSize);
    // Wiped here, not just in the destructor, so the copied input is gone before an exception is
    // built or the result is copied.
    copy.wipe();
    if (status != QN_OK)
        throw NativeBridgeException(status, op, lastError());
    // The library needs the size to free the buffer, so the deleter carries it; unique_ptr does
    // not call it for null.
    const auto release = [this, outSize](std::uint8_t *buffer) { b_.freeBytes(buffer, outSize); };
    const std::unique_ptr<std::uint8_t, decltype(release)> owned(out, release);
    if (out == nullptr && outSize != 0)
        throw NativeBindingError(std::string(op) + " succeeded but handed over no bytes");
    // An empty result is valid with or without a buffer; a non-null one is still released by
    // owned.
    if (outSize == 0)
        return {};
    return QByteArray(reinterpret_cast<const char *>(out), static_cast<qsizetype>(outSize));
}

} // namespace quorlan
