#pragma once
// Reads bytes held in memory; the bytes stay the caller's.
#include "core/values/DDMemoryStreamBuf.h"

#include <istream>

class CDDIMemoryStream : public std::istream {
public:
    explicit CDDIMemoryStream(std::int32_t size) : std::istream(nullptr), m_buffer(size, kIncrement) { init(&m_buffer); }
    CDDIMemoryStream(char* data, std::int32_t length)
        : std::istream(nullptr), m_buffer(data, length, kIncrement, true)
    {
        init(&m_buffer);
    }
    // Reading never writes into the bytes, so constant bytes serve as well.
    CDDIMemoryStream(const char* data, std::int32_t length) : CDDIMemoryStream(const_cast<char*>(data), length) {}
    explicit CDDIMemoryStream(CDDMemoryStreamBuf* other) : std::istream(nullptr), m_buffer(other, true)
    {
        init(&m_buffer);
    }

    CDDMemoryStreamBuf* rdbuf() { return &m_buffer; }
    char* str() const { return m_buffer.str(); }
    std::int32_t pcount() const { return m_buffer.pcount(); }

private:
    static constexpr std::int32_t kIncrement = 30000;
    CDDMemoryStreamBuf m_buffer;
};
