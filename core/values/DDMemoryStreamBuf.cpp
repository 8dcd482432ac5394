/*
 * Implements the buffer behind the memory streams: the put area covers the whole allocation and
 * the get area ends at the last byte written, so reads catch up with later writes through
 * underflow, Unread and sync. Overflow swaps in a larger owned allocation, copying the written
 * bytes and keeping the read position. m_owned decides whether the destructor or the next growth
 * frees the old bytes.
 */
#include "core/values/DDMemoryStreamBuf.h"

#include <algorithm>
#include <cstring>

namespace {
// The increment is taken modulo 2^22 before doubling, so it stays below 2^23 and cannot overflow;
// from 30000 it goes to 60000, then 120000.
constexpr std::int32_t kIncrementMask = 4194304;
}

CDDMemoryStreamBuf::CDDMemoryStreamBuf(std::int32_t size, std::int32_t increment) : m_increment(increment)
{
    const std::int32_t bytes = std::max(size, 0);
    // Zero-filled; a negative size gives an empty allocation, which the first write grows.
    m_begin = new char[static_cast<std::size_t>(bytes)]();
    m_end = m_begin + bytes;
    m_owned = true;
    Attach(m_begin, m_end, 0);
}

CDDMemoryStreamBuf::CDDMemoryStreamBuf(char* data, std::int32_t length, std::int32_t increment, bool filled)
    : m_begin(data), m_end(data ? data + std::max(length, 0) : nullptr), m_increment(increment)
{
    Attach(m_begin, m_end, (filled && data) ? static_cast<std::int32_t>(m_end - m_begin) : 0);
    // Bytes handed in for reading are readable even when not counted as written.
    if (!filled && data)
        setg(m_begin, m_begin, m_end);
}

// Takes the other buffer's whole allocation, not just its written bytes, so with filled the
// unwritten tail counts as written too.
CDDMemoryStreamBuf::CDDMemoryStreamBuf(CDDMemoryStreamBuf* other, bool filled)
    : CDDMemoryStreamBuf(other->m_begin, other->allocated(), other->m_increment, filled)
{
}

CDDMemoryStreamBuf::~CDDMemoryStreamBuf()
{
    if (m_owned)
        delete[] m_begin;
}

// The get area never reaches past the bytes written, so a read never sees
// bytes that nobody wrote.
void CDDMemoryStreamBuf::Attach(char* begin, char* end, std::int32_t written)
{
    setp(begin, end);
    pbump(written);
    setg(begin, begin, begin + written);
}

std::int32_t CDDMemoryStreamBuf::pcount() const
{
    return static_cast<std::int32_t>(pptr() - pbase());
}

int CDDMemoryStreamBuf::sync()
{
    // Makes every written byte readable and sends the read position back to the start.
    setg(pbase(), pbase(), pptr());
    return 1;
}

CDDMemoryStreamBuf::int_type CDDMemoryStreamBuf::overflow(int_type ch)
{
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::eof();
    const std::int32_t written = pcount();
    const std::int32_t readAt = static_cast<std::int32_t>(gptr() - eback());
    // Example: 10 bytes written and increment 30000 give a 30010-byte allocation, ch at index 10,
    // 11 bytes counted as written and an increment of 60000. An increment below 1 still grows by
    // one byte.
    const std::int32_t size = written + std::max(m_increment, 1);
    char* fresh = new char[static_cast<std::size_t>(size)]();
    if (written > 0)
        std::memcpy(fresh, pbase(), static_cast<std::size_t>(written));
    fresh[written] = traits_type::to_char_type(ch);
    if (m_owned)
        delete[] m_begin;
    m_begin = fresh;
    m_end = fresh + size;
    m_owned = true;
    setp(m_begin, m_end);
    pbump(written + 1);
    // The old read position is kept, clamped to the new written end.
    setg(m_begin, m_begin + std::min(readAt, written + 1), pptr());
    m_increment = (m_increment % kIncrementMask) * 2;
    return ch;
}

std::string_view CDDMemoryStreamBuf::Unread()
{
    // Bytes written since the get area was last set are added before the view is taken.
    if (pptr() > egptr())
        setg(eback(), gptr(), pptr());
    return {gptr(), static_cast<std::size_t>(egptr() - gptr())};
}

void CDDMemoryStreamBuf::Consume(std::size_t count)
{
    gbump(static_cast<int>(std::min(count, static_cast<std::size_t>(egptr() - gptr()))));
}

CDDMemoryStreamBuf::int_type CDDMemoryStreamBuf::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (pptr() > egptr()) {
        // Bytes written since the get area was set become readable where
        // reading stopped.
        setg(eback(), gptr(), pptr());
        return traits_type::to_int_type(*gptr());
    }
    return traits_type::eof();
}
