/*
 * Turns the bag's entries into the byte form and back. CByteWriter appends little-endian numbers
 * and counted UTF-8. CByteReader consumes a span from the front, and each take fails without
 * consuming when too few bytes remain. PutValue and TakeValue carry one variant behind its type
 * tag. Write refuses up front what the form cannot carry, so that GetContents can encode every
 * entry later. SetContents fills a fresh bag and swaps it in only when every entry has gone in, so
 * a failure keeps the old content.
 */
#include "host/dtm/MemoryPropertyBag.h"

#include "platform/base/CaseFold.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ByteArrayAccess.h"
#include "platform/com/SafeArray.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <set>

namespace {

// One VARTYPE value for the combined tag, so it serves as a case label and fits the uint16 type
// field.
constexpr VARTYPE kByteArray = VT_ARRAY | VT_UI1;
// Counts and lengths are stored in 4 bytes, so anything above this is refused rather than
// truncated.
constexpr std::uint64_t kLengthLimit = std::numeric_limits<std::uint32_t>::max();

// UTF-8 that reads back as the same text; none for text with unpaired
// surrogates, which UTF-8 cannot hold.
std::optional<std::string> ExactUtf8(std::u16string_view text)
{
    std::string utf8 = plat::Utf16ToUtf8(text);
    if (plat::Utf8ToUtf16(utf8) != text)
        return std::nullopt;
    return utf8;
}

// Only bytes that come back unchanged from the round trip count as text, so reading accepts exact
// UTF-8 alone.
std::optional<std::u16string> ExactUtf16(std::span<const BYTE> bytes)
{
    const std::string_view utf8(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::u16string text = plat::Utf8ToUtf16(utf8);
    if (plat::Utf16ToUtf8(text) != utf8)
        return std::nullopt;
    return text;
}

class CByteWriter {
public:
    void Put(std::span<const BYTE> bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    // Writes the low `size` bytes, least significant first: PutUInt(0x0102, 2) appends 0x02 then
    // 0x01, and higher bits are dropped.
    void PutUInt(std::uint64_t value, int size)
    {
        for (int index = 0; index < size; ++index)
            m_bytes.push_back(static_cast<BYTE>(value >> (8 * index)));
    }
    // A length and the bytes; false when the length does not fit 32 bits.
    bool PutCounted(std::span<const BYTE> bytes)
    {
        if (bytes.size() > kLengthLimit)
            return false;
        PutUInt(bytes.size(), 4);
        Put(bytes);
        return true;
    }
    bool PutText(std::u16string_view text)
    {
        const std::optional<std::string> utf8 = ExactUtf8(text);
        // Fails with nothing appended when the text is not exact or its UTF-8 exceeds the 32-bit
        // length limit.
        return utf8 && PutCounted({reinterpret_cast<const BYTE*>(utf8->data()), utf8->size()});
    }
    std::vector<BYTE> Take() { return std::move(m_bytes); }

private:
    std::vector<BYTE> m_bytes;
};

class CByteReader {
public:
    explicit CByteReader(std::span<const BYTE> bytes) : m_bytes(bytes) {}

    bool AtEnd() const { return m_bytes.empty(); }
    std::size_t Left() const { return m_bytes.size(); }
    // The span returned views the caller's bytes and lives only as long as they do; a short read
    // leaves the position unchanged.
    std::optional<std::span<const BYTE>> Take(std::size_t count)
    {
        if (count > m_bytes.size())
            return std::nullopt;
        const auto taken = m_bytes.first(count);
        m_bytes = m_bytes.subspan(count);
        return taken;
    }
    std::optional<std::uint64_t> TakeUInt(int size)
    {
        const auto bytes = Take(static_cast<std::size_t>(size));
        if (!bytes)
            return std::nullopt;
        std::uint64_t value = 0;
        // Reassembles little-endian: the bytes 0x02, 0x01 give 0x0102.
        for (int index = 0; index < size; ++index)
            value |= std::uint64_t{(*bytes)[static_cast<std::size_t>(index)]} << (8 * index);
        return value;
    }
    std::optional<std::span<const BYTE>> TakeCounted()
    {
        const auto length = TakeUInt(4);
        // A length larger than the bytes left makes Take fail, so a corrupted length never reads
        // past the end.
        return length ? Take(static_cast<std::size_t>(*length)) : std::nullopt;
    }
    std::optional<std::u16string> TakeText()
    {
        const auto bytes = TakeCounted();
        return bytes ? ExactUtf16(*bytes) : std::nullopt;
    }

private:
    std::span<const BYTE> m_bytes;
};

// The value a variant stands for: the one it refers to when by reference.
std::optional<plat::CVariant> Dereferenced(const VARIANT& value)
{
    // VariantCopyInd follows VT_BYREF, so a by-reference value is checked and stored as the value
    // itself.
    plat::CVariant copy;
    if (FAILED(VariantCopyInd(&copy, &value)))
        return std::nullopt;
    return copy;
}

bool PutValue(CByteWriter& out, const VARIANT& value)
{
    // The tag goes first even for a type that then fails; WriteBytes drops the whole buffer on any
    // failure.
    out.PutUInt(value.vt, 2);
    switch (value.vt) {
    case VT_EMPTY:
        return true;
    case VT_I2:
        out.PutUInt(static_cast<std::uint16_t>(value.iVal), 2);
        return true;
    case VT_I4:
        out.PutUInt(static_cast<std::uint32_t>(value.lVal), 4);
        return true;
    case VT_R8:
        out.PutUInt(std::bit_cast<std::uint64_t>(value.dblVal), 8);
        return true;
    case VT_BOOL:
        // Any nonzero boolVal is written as VARIANT_TRUE (0xFFFF), so the reader's strict -1-or-0
        // check accepts it.
        out.PutUInt(static_cast<std::uint16_t>(value.boolVal ? VARIANT_TRUE : VARIANT_FALSE), 2);
        return true;
    case VT_BSTR:
        return out.PutText(plat::BstrView(value.bstrVal));
    case kByteArray: {
        SAFEARRAY* array = plat::ByteVectorOf(value);
        // Null from ByteVectorOf marks a variant that is not a usable byte array, so the entry is
        // refused.
        return array && out.PutCounted(plat::CByteArrayAccess(array).Bytes());
    }
    default:
        return false;
    }
}

std::optional<plat::CVariant> TakeValue(CByteReader& in)
{
    const auto type = in.TakeUInt(2);
    if (!type)
        return std::nullopt;
    switch (*type) {
    case VT_EMPTY:
        return plat::CVariant();
    case VT_I2:
        if (const auto number = in.TakeUInt(2))
            return plat::CVariant(static_cast<SHORT>(*number));
        return std::nullopt;
    case VT_I4:
        if (const auto number = in.TakeUInt(4))
            return plat::CVariant(static_cast<INT>(static_cast<std::uint32_t>(*number)));
        return std::nullopt;
    case VT_R8:
        if (const auto bits = in.TakeUInt(8))
            return plat::CVariant(std::bit_cast<DOUBLE>(*bits));
        return std::nullopt;
    case VT_BOOL: {
        const auto flag = in.TakeUInt(2);
        // Only the two encodings PutValue produces are accepted; a stored 1, for example, refuses
        // the whole content.
        if (!flag || (*flag != 0 && *flag != 0xFFFF))
            return std::nullopt;
        return plat::CVariant(*flag != 0);
    }
    case VT_BSTR:
        if (auto text = in.TakeText())
            return plat::CVariant(std::u16string_view(*text));
        return std::nullopt;
    case kByteArray:
        if (const auto bytes = in.TakeCounted())
            return plat::ByteArrayVariant(*bytes);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

MemoryPropertyBag::MemoryPropertyBag() : m_bag(plat::CreateComObject<plat::CPropertyBag>()) {}

HRESULT MemoryPropertyBag::Read(LPCOLESTR name, VARIANT* value, IErrorLog* errorLog)
{
    return m_bag->Read(name, value, errorLog);
}

HRESULT MemoryPropertyBag::Write(LPCOLESTR name, VARIANT* value)
{
    if (!name || !value)
        return E_POINTER;
    const std::optional<plat::CVariant> stored = Dereferenced(*value);
    if (!stored || !Carries(*stored))
        return DISP_E_BADVARTYPE;
    // Names and text are checked here so that a later GetContents does not fail on something UTF-8
    // cannot hold.
    if (!ExactUtf8(name) || (stored->vt == VT_BSTR && !ExactUtf8(plat::BstrView(stored->bstrVal))))
        return E_INVALIDARG;
    return m_bag->Write(name, value);
}

bool MemoryPropertyBag::Carries(const VARIANT& value)
{
    // VT_BYREF is masked off so a reference is judged by the type it points to; ByteVectorOf still
    // receives the variant as given.
    switch (value.vt & ~VT_BYREF) {
    case VT_EMPTY:
    case VT_I2:
    case VT_I4:
    case VT_R8:
    case VT_BOOL:
    case VT_BSTR:
        return true;
    case kByteArray:
        return plat::ByteVectorOf(value) != nullptr;
    default:
        return false;
    }
}

std::optional<std::vector<BYTE>> MemoryPropertyBag::WriteBytes(const CEntries& entries)
{
    // The entry count must fit its 4-byte field.
    if (entries.size() > kLengthLimit)
        return std::nullopt;
    CByteWriter out;
    // Magic, version, then count: the order ReadBytes expects.
    out.Put(kMagic);
    out.PutUInt(kVersion, 2);
    out.PutUInt(entries.size(), 4);
    // The first entry that cannot be encoded fails the whole content; no partial buffer is
    // returned.
    for (const auto& [name, value] : entries)
        if (!out.PutText(name) || !PutValue(out, value))
            return std::nullopt;
    return out.Take();
}

std::optional<MemoryPropertyBag::CEntries> MemoryPropertyBag::ReadBytes(std::span<const BYTE> bytes)
{
    CByteReader in(bytes);
    const auto magic = in.Take(kMagic.size());
    const auto version = in.TakeUInt(2);
    const auto count = in.TakeUInt(4);
    // All three header reads happen first; a short buffer leaves an empty optional, and an empty
    // version compares unequal to kVersion, so each case is refused here.
    if (!magic || !std::equal(magic->begin(), magic->end(), kMagic.begin()) || version != kVersion || !count)
        return std::nullopt;
    // The smallest entry is an empty name and an empty value: six bytes.
    if (*count > in.Left() / 6)
        return std::nullopt;
    CEntries entries;
    // This is bounded by the check above, so a forged count cannot force a large allocation; 60
    // bytes left allow at most 10 entries.
    entries.reserve(static_cast<std::size_t>(*count));
    // Names are compared without regard to case, as in the inner bag, so "Name" and "NAME" in one
    // buffer refuse the whole content.
    std::set<std::u16string, plat::SLessNoCase> names;
    for (std::uint64_t index = 0; index < *count; ++index) {
        std::optional<std::u16string> name = in.TakeText();
        if (!name || !names.insert(*name).second)
            return std::nullopt;
        std::optional<plat::CVariant> value = TakeValue(in);
        if (!value)
            return std::nullopt;
        entries.emplace_back(std::move(*name), std::move(*value));
    }
    // Bytes left after the last counted entry mean the buffer is not a bag.
    if (!in.AtEnd())
        return std::nullopt;
    return entries;
}

HRESULT MemoryPropertyBag::GetContents(VARIANT* contents) const
{
    if (!contents)
        return E_POINTER;
    // Entries come out in the inner bag's insertion order.
    const std::optional<std::vector<BYTE>> bytes = WriteBytes(Entries());
    if (!bytes)
        return E_FAIL;
    // The caller owns the array left in `contents` afterwards.
    plat::ByteArrayVariant(*bytes).Detach(contents);
    return S_OK;
}

HRESULT MemoryPropertyBag::SetContents(const VARIANT& contents)
{
    SAFEARRAY* array = plat::ByteVectorOf(contents);
    if (!array)
        return E_INVALIDARG;
    std::optional<CEntries> entries = ReadBytes(plat::CByteArrayAccess(array).Bytes());
    if (!entries)
        return E_FAIL;
    // The inner bag's Write is used directly here, since ReadBytes already limited the types and
    // text to what the form carries.
    auto bag = plat::CreateComObject<plat::CPropertyBag>();
    for (auto& [name, value] : *entries) {
        const HRESULT written = bag->Write(name.c_str(), &value);
        if (FAILED(written))
            return written;
    }
    // Replaced only after every entry was written, so an early return keeps the previous content.
    m_bag = std::move(bag);
    return S_OK;
}
