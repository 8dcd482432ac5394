#pragma once
// CDDMemoryStreamOf: a standard stream (std::iostream or std::ostream) over
// a memory buffer of its own, for the memory streams to derive from.
#include "core/values/DDMemoryStreamBuf.h"

#include <cstdint>

template <class Stream>
class CDDMemoryStreamOf : public Stream {
public:
    // A growing buffer of `size` bytes at first.
    CDDMemoryStreamOf(std::int32_t size, std::int32_t increment) : Stream(nullptr), m_buffer(size, increment)
    {
        this->init(&m_buffer);
    }
    // Reading and writing start at the start of the caller's bytes.
    CDDMemoryStreamOf(char* data, std::int32_t length, std::int32_t increment)
        : Stream(nullptr), m_buffer(data, length, increment, false)
    {
        this->init(&m_buffer);
    }
    explicit CDDMemoryStreamOf(CDDMemoryStreamBuf* other) : Stream(nullptr), m_buffer(other, false)
    {
        this->init(&m_buffer);
    }

    CDDMemoryStreamBuf* rdbuf() { return &m_buffer; }
    char* str() const { return m_buffer.str(); }
    std::int32_t pcount() const { return m_buffer.pcount(); }

private:
    CDDMemoryStreamBuf m_buffer;
};
