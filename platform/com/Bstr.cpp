/*
 * Implements the BSTR allocation functions over malloc. Each block holds a four-byte byte count,
 * the characters and two zero bytes, and the BSTR points just past the count. Every successful
 * allocation raises a process-wide counter and every free of a non-null BSTR lowers it; LiveBstrs
 * reads that counter. The plat helpers convert between Windows-1252 text and BSTRs through these
 * functions.
 */
#include "platform/com/Bstr.h"

#include "platform/base/CodePage.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

std::atomic<long> g_liveBstrs{0};

constexpr std::size_t kPrefix = sizeof(std::uint32_t);

// The count sits kPrefix bytes before the pointer handed out, so this only holds for a BSTR made
// by AllocBytes.
std::uint32_t& ByteLength(BSTR text)
{
    return *reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(text) - kPrefix);
}

// Room for the prefix, the bytes and a zero character (two zero bytes, so an
// odd byte count still ends in a full zero character).
BSTR AllocBytes(const void* bytes, std::size_t length)
{
    // Keeps kPrefix + length + 2 within 32 bits, so neither the stored count nor the block size
    // can wrap.
    if (length > std::numeric_limits<std::uint32_t>::max() - kPrefix - 2)
        return nullptr;
    char* block = static_cast<char*>(std::malloc(kPrefix + length + 2));
    if (!block)
        return nullptr;
    const std::uint32_t byteLength = static_cast<std::uint32_t>(length);
    std::memcpy(block, &byteLength, kPrefix);
    // A null source gives zero-filled bytes.
    if (bytes)
        std::memcpy(block + kPrefix, bytes, length);
    else
        std::memset(block + kPrefix, 0, length);
    block[kPrefix + length] = 0;
    block[kPrefix + length + 1] = 0;
    ++g_liveBstrs;
    return reinterpret_cast<BSTR>(block + kPrefix);
}

} // namespace

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(std::char_traits<char16_t>::length(text)));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    // Multiplied in size_t, so a large character count reaches the range check instead of wrapping
    // in UINT.
    return AllocBytes(text, std::size_t(length) * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(const char* bytes, UINT length)
{
    return AllocBytes(bytes, length);
}

BOOL SysReAllocString(BSTR* target, const OLECHAR* text)
{
    if (!target)
        return 0;
    BSTR copy = SysAllocString(text);
    // A null text is no failure: the target is freed and set to null, and the call answers 1.
    if (text && !copy)
        return 0;
    SysFreeString(*target);
    *target = copy;
    return 1;
}

BOOL SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length)
{
    if (!target)
        return 0;
    BSTR copy = SysAllocStringLen(text, length);
    if (!copy)
        return 0;
    SysFreeString(*target);
    *target = copy;
    return 1;
}

void SysFreeString(BSTR text)
{
    if (!text)
        return;
    --g_liveBstrs;
    // Steps back over the count to the address malloc returned.
    std::free(reinterpret_cast<char*>(text) - kPrefix);
}

UINT SysStringLen(BSTR text)
{
    // An odd byte count rounds down: 5 bytes read as 2 characters.
    return text ? ByteLength(text) / sizeof(OLECHAR) : 0;
}

UINT SysStringByteLen(BSTR text)
{
    return text ? ByteLength(text) : 0;
}

namespace plat {

long LiveBstrs()
{
    return g_liveBstrs.load();
}

BSTR AllocBstr(std::u16string_view text)
{
    return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

BSTR AllocBstrFromAnsi(std::string_view text)
{
    return AllocBstr(Cp1252ToUtf16(text));
}

std::string BstrToAnsi(BSTR text)
{
    return Utf16ToCp1252(BstrView(text));
}

} // namespace plat
