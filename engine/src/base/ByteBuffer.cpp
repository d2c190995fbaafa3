// The reference-counted byte buffer.
#include "engine/base/ByteBuffer.h"

namespace engine {

// Holds bytes in a reference-counted object handed out autoreleased; bytes given by pointer are
// copied, a null pointer or zero size gives an empty buffer, and a vector is moved.
ByteBuffer::ByteBuffer(const std::uint8_t* data, std::size_t size) {
    if (data && size > 0) m_bytes.assign(data, data + size);
}

ByteBuffer* ByteBuffer::create(const std::uint8_t* data, std::size_t size) {
    auto* buffer = new ByteBuffer(data, size);
    buffer->autorelease();
    return buffer;
}

ByteBuffer* ByteBuffer::create(std::vector<std::uint8_t>&& bytes) {
    auto* buffer = new ByteBuffer(std::move(bytes));
    buffer->autorelease();
    return buffer;
}

} // namespace engine
