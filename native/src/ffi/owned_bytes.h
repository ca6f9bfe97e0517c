#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quorlan::native {

// A byte buffer allocated the way qn_free_bytes releases it, so that a body
// can fill it in place and the frame hands it over without a copy. Whatever
// is still owned when it goes away is wiped first: it may hold plain text.
class OwnedBytes {
public:
    OwnedBytes() = default;
    explicit OwnedBytes(std::size_t size);
    ~OwnedBytes();
    OwnedBytes(OwnedBytes &&other) noexcept;
    OwnedBytes &operator=(OwnedBytes &&other) noexcept;
    OwnedBytes(const OwnedBytes &) = delete;
    OwnedBytes &operator=(const OwnedBytes &) = delete;

    std::uint8_t *data() { return data_; }
    const std::uint8_t *data() const { return data_; }
    std::size_t size() const { return size_; }
    std::span<std::uint8_t> span() { return {data_, size_}; }
    std::span<const std::uint8_t> span() const { return {data_, size_}; }

    // Gives up ownership; the caller frees the pointer with std::free.
    std::uint8_t *release();

    // Wipes and frees a buffer that was released earlier.
    static void wipeAndFree(std::uint8_t *data, std::size_t size);

private:
    std::uint8_t *data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace quorlan::native
