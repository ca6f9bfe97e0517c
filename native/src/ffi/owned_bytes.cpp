/*
 * Manages one malloc'ed buffer that is wiped before it is freed, whether by the destructor, by
 * move assignment or by wipeAndFree on a pointer that release() gave out. Moving leaves the source
 * null with size 0, so a buffer has one owner at a time.
 */
#include "ffi/owned_bytes.h"

#include <cstdlib>
#include <new>
#include <openssl/crypto.h>
#include <utility>

namespace quorlan::native {

OwnedBytes::OwnedBytes(std::size_t size)
    : size_(size) {
    // Leaves data_ null, since malloc(0) may return either null or a pointer.
    if (size == 0)
        return;
    data_ = static_cast<std::uint8_t *>(std::malloc(size));
    if (data_ == nullptr)
        throw std::bad_alloc();
}

OwnedBytes::~OwnedBytes() {
    wipeAndFree(data_, size_);
}

OwnedBytes::OwnedBytes(OwnedBytes &&other) noexcept
    : data_(std::exchange(other.data_, nullptr))
    , size_(std::exchange(other.size_, 0)) {}

OwnedBytes &OwnedBytes::operator=(OwnedBytes &&other) noexcept {
    if (this != &other) {
        wipeAndFree(data_, size_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

std::uint8_t *OwnedBytes::release() {
    size_ = 0;
    return std::exchange(data_, nullptr);
}

void OwnedBytes::wipeAndFree(std::uint8_t *data, std::size_t size) {
    if (data == nullptr)
        return;
    // A plain memset just before free could be optimised away; OPENSSL_cleanse is not.
    OPENSSL_cleanse(data, size);
    std::free(data);
}

} // namespace quorlan::native
