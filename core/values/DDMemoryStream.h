#pragma once
// A memory stream for both writing and reading.
#include "core/values/DDMemoryStreamBuf.h"

#include <istream>

class CDDMemoryStream : public std::iostream {
public:
    CDDMemoryStream(std::int32_t size, std::int32_t increment) : std::iostream(nullptr), m_buffer(size, increment)
    {
        init(&m_buffer);
    }
    CDDMemoryStream(char* data, std::int32_t length, std::int32_t increment)
        : std::iostream(nullptr), m_buffer(data, length, increment, false)
    {
        init(&m_buffer);
    }
    explicit CDDMemoryStream(CDDMemoryStreamBuf* other) : std::iostream(nullptr), m_buffer(other, false)
    {
        init(&m_buffer);
    }

    CDDMemoryStreamBuf* rdbuf() { return &m_buffer; }
    char* str() const { return m_buffer.str(); }
    std::int32_t pcount() const { return m_buffer.pcount(); }

private:
    CDDMemoryStreamBuf m_buffer;
};
