// A reference-counted block of bytes that owns its own heap copy: file and zip-entry contents handed
// between the engine and the game.
#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class ByteBuffer : public Ref {
public:
    // An empty buffer (no bytes, size 0). The caller holds the one reference.
    ByteBuffer() = default;
    // Copies `size` bytes from `data` (null data with size 0 is an empty buffer).
    ByteBuffer(const std::uint8_t* data, std::size_t size);
    // Takes the bytes over without copying.
    explicit ByteBuffer(std::vector<std::uint8_t>&& bytes) : m_bytes(std::move(bytes)) {}

    // Autoreleased forms of the constructors, for code that follows the create -> retain model.
    static ByteBuffer* create(const std::uint8_t* data, std::size_t size);
    static ByteBuffer* create(std::vector<std::uint8_t>&& bytes);

    // The first byte, or null when the buffer is empty.
    const std::uint8_t* getBytes() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    std::uint8_t* getBytes() { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    std::size_t getSize() const { return m_bytes.size(); }
    bool isEmpty() const { return m_bytes.empty(); }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes; // the buffer's own copy of the bytes
};

} // namespace engine
