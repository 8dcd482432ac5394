#pragma once
// The stream buffer behind the memory streams: a growing buffer for writing,
// or bytes the caller already holds for reading. Growth adds the increment
// beyond the bytes written and then doubles the increment's low 22 bits.
#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string_view>

class CDDMemoryStreamBuf : public std::streambuf {
public:
    // A new owned allocation of `size` bytes.
    CDDMemoryStreamBuf(std::int32_t size, std::int32_t increment);
    // The caller's bytes, neither copied nor freed; with `filled` the write
    // position starts at their end, so that they count as written.
    CDDMemoryStreamBuf(char* data, std::int32_t length, std::int32_t increment, bool filled);
    // Another buffer's whole allocation, not owned.
    CDDMemoryStreamBuf(CDDMemoryStreamBuf* other, bool filled);
    ~CDDMemoryStreamBuf() override;
    CDDMemoryStreamBuf(const CDDMemoryStreamBuf&) = delete;
    CDDMemoryStreamBuf& operator=(const CDDMemoryStreamBuf&) = delete;

    // Number of bytes written.
    virtual std::int32_t pcount() const;
    char* str() const { return m_begin; }
    // The bytes not read yet, written ones included, where they lie: valid
    // until the buffer is written to or destroyed. Consume takes count of
    // them (at most all) as read.
    std::string_view Unread();
    void Consume(std::size_t count);
    std::int32_t increment() const { return m_increment; }
    std::int32_t allocated() const { return static_cast<std::int32_t>(m_end - m_begin); }

protected:
    int sync() override;
    int_type overflow(int_type ch) override;
    int_type underflow() override;

private:
    void Attach(char* begin, char* end, std::int32_t written);

    char* m_begin = nullptr;
    char* m_end = nullptr;
    bool m_owned = false;
    std::int32_t m_increment = 0;
};
