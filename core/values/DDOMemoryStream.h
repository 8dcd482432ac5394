#pragma once
// Writes into a growing memory buffer; the caller copies pcount() bytes from
// str() when done.
#include "core/values/DDMemoryStreamBuf.h"

#include <ostream>

class CDDOMemoryStream : public std::ostream {
public:
    CDDOMemoryStream(std::int32_t size, std::int32_t increment)
        : std::ostream(nullptr), m_buffer(size, increment)
    {
        init(&m_buffer);
    }
    // Writing starts at the start of the caller's bytes.
    CDDOMemoryStream(char* data, std::int32_t length, std::int32_t increment)
        : std::ostream(nullptr), m_buffer(data, length, increment, false)
    {
        init(&m_buffer);
    }
    explicit CDDOMemoryStream(CDDMemoryStreamBuf* other) : std::ostream(nullptr), m_buffer(other, false)
    {
        init(&m_buffer);
    }

    CDDMemoryStreamBuf* rdbuf() { return &m_buffer; }
    char* str() const { return m_buffer.str(); }
    std::int32_t pcount() const { return m_buffer.pcount(); }

private:
    CDDMemoryStreamBuf m_buffer;
};
