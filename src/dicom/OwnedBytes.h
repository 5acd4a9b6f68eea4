#pragma once

// A byte buffer of new[] that frees itself. It reads as the plain pointer
// (null when empty), and hands out the address of that pointer for the
// elements' getValuePointer, which the image code dereferences.

#include <cstddef>
#include <cstdint>
#include <utility>

class OwnedBytes {
public:
    OwnedBytes() = default;
    explicit OwnedBytes(std::size_t n) : bytes(n ? new std::uint8_t[n] : nullptr) {}
    ~OwnedBytes() { delete[] bytes; }
    OwnedBytes(const OwnedBytes&) = delete;
    OwnedBytes& operator=(const OwnedBytes&) = delete;
    OwnedBytes(OwnedBytes&& other) noexcept : bytes(std::exchange(other.bytes, nullptr)) {}
    OwnedBytes& operator=(OwnedBytes&& other) noexcept
    {
        if (this != &other)
            adopt(std::exchange(other.bytes, nullptr));
        return *this;
    }

    // Frees the bytes held and takes over a buffer of new[] (or null).
    void adopt(std::uint8_t* buffer)
    {
        delete[] bytes;
        bytes = buffer;
    }
    void reset() { adopt(nullptr); }

    std::uint8_t* get() const { return bytes; }
    operator std::uint8_t*() const { return bytes; }
    std::uint8_t* const* address() const { return &bytes; }

private:
    std::uint8_t* bytes = nullptr;
};
