/*
 * Implements CMemoryStream over a byte vector and one cursor, m_position, shared by Read, Write,
 * CopyTo and Seek. The cursor may stand past the end of the data: reads there find nothing, and a
 * write there first grows the vector, with the new bytes set to zero. Every size and position is
 * held at or below kMaxSize so that counts fit in 32 bits.
 */
#include "platform/com/Stream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace plat {

namespace {
// Streams stay addressable with 32-bit counts.
constexpr std::size_t kMaxSize = std::numeric_limits<std::uint32_t>::max();
} // namespace

CComPtr<IStream> CMemoryStream::Create(std::vector<BYTE> bytes)
{
    auto stream = CreateComObject<CMemoryStream>(std::move(bytes));
    return CComPtr<IStream>(stream.Get());
}

HRESULT CMemoryStream::Read(void* buffer, ULONG count, ULONG* read)
{
    if (read)
        *read = 0;
    if (!buffer && count)
        return STG_E_INVALIDPOINTER;
    // The cursor can be past the end after Seek or SetSize, so available is clamped to 0 there.
    // Example: with 10 bytes, cursor 8 and count 5, n is 2 and the result is S_FALSE.
    const std::size_t available = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
    const std::size_t n = std::min<std::size_t>(count, available);
    if (n)
        std::memcpy(buffer, m_bytes.data() + m_position, n);
    m_position += n;
    if (read)
        *read = static_cast<ULONG>(n);
    return n == count ? S_OK : S_FALSE;
}

HRESULT CMemoryStream::Write(const void* buffer, ULONG count, ULONG* written)
{
    if (written)
        *written = 0;
    if (!buffer && count)
        return STG_E_INVALIDPOINTER;
    // This is checked before growing, so a write that would end beyond kMaxSize fails with nothing
    // written.
    if (m_position + count > kMaxSize)
        return STG_E_MEDIUMFULL;
    // Growing fills any gap between the old end and the cursor with zeros. Example: with 4 bytes,
    // cursor 6 and count 2, the buffer becomes 8 bytes and bytes 4 and 5 are zero.
    if (m_position + count > m_bytes.size())
        m_bytes.resize(m_position + count);
    if (count)
        std::memcpy(m_bytes.data() + m_position, buffer, count);
    m_position += count;
    if (written)
        *written = count;
    return S_OK;
}

HRESULT CMemoryStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition)
{
    LONGLONG base;
    switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(m_position); break;
    case STREAM_SEEK_END: base = static_cast<LONGLONG>(m_bytes.size()); break;
    default: return STG_E_INVALIDFUNCTION;
    }
    // Example: with 10 bytes, STREAM_SEEK_END and move -3 give position 7, while move -11 gives
    // -1, which is refused and leaves the cursor where it was.
    const LONGLONG target = base + move.QuadPart;
    if (target < 0 || static_cast<ULONGLONG>(target) > kMaxSize)
        return STG_E_INVALIDFUNCTION;
    m_position = static_cast<std::size_t>(target);
    if (newPosition)
        newPosition->QuadPart = m_position;
    return S_OK;
}

HRESULT CMemoryStream::SetSize(ULARGE_INTEGER size)
{
    if (size.QuadPart > kMaxSize)
        return STG_E_MEDIUMFULL;
    // The cursor is left as it is, even if it now stands past the new end.
    m_bytes.resize(static_cast<std::size_t>(size.QuadPart));
    return S_OK;
}

HRESULT CMemoryStream::CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written)
{
    if (!target)
        return STG_E_INVALIDPOINTER;
    const std::size_t available = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
    // n is at most the bytes past the cursor. The cursor advances by n whatever the target
    // accepted, and read reports n while written reports the target's own count.
    const ULONG n = static_cast<ULONG>(std::min<ULONGLONG>(count.QuadPart, available));
    ULONG done = 0;
    const HRESULT hr = target->Write(m_bytes.data() + m_position, n, &done);
    m_position += n;
    if (read)
        read->QuadPart = n;
    if (written)
        written->QuadPart = done;
    return hr;
}

HRESULT CMemoryStream::Commit(DWORD)
{
    return S_OK;
}

HRESULT CMemoryStream::Revert()
{
    return S_OK;
}

HRESULT CMemoryStream::Stat(STATSTG* stat, DWORD)
{
    if (!stat)
        return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->cbSize.QuadPart = m_bytes.size();
    return S_OK;
}

HRESULT CMemoryStream::Clone(IStream** copy)
{
    if (!copy)
        return STG_E_INVALIDPOINTER;
    auto clone = CreateComObject<CMemoryStream>(m_bytes);
    if (!clone) {
        *copy = nullptr;
        return E_OUTOFMEMORY;
    }
    clone->m_position = m_position;
    *copy = clone.Detach();
    return S_OK;
}

} // namespace plat
