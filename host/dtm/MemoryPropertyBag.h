#pragma once
// MemoryPropertyBag: a property bag in memory (plat::CPropertyBag: names
// without regard to case, insertion order) whose whole content can be taken
// out as one byte array and put back from one. The DTM moves its persisted
// properties through it as a single buffer (GetPersistentData,
// SetPersistentData) and through the frame's stream (Export, Import).
//
// The byte form, all numbers little-endian:
//
//   magic        4 bytes  "HLPB"
//   version      uint16   1
//   count        uint32   entries that follow
//   each entry:  name length uint32, the name in UTF-8,
//                VARIANT type uint16, the value:
//                  VT_EMPTY             nothing
//                  VT_I2                int16
//                  VT_I4                int32
//                  VT_R8                IEEE double, its 64 bits
//                  VT_BOOL              int16, -1 or 0
//                  VT_BSTR              uint32 length, the text in UTF-8
//                  VT_ARRAY | VT_UI1    uint32 length, the bytes
//
// Only these types are carried: Write refuses any other (DISP_E_BADVARTYPE),
// so that what goes in comes out with the same value and type. Reading
// checks every length against the bytes left and refuses the whole content
// (nothing is applied) when the bytes are cut short, run on past the last
// entry, carry another magic, version or type, a Boolean other than -1 or 0,
// text that is not exact UTF-8, or one name twice.
//
// Threads: one thread at a time; nothing is locked.
#include "platform/com/PropertyBag.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class MemoryPropertyBag final : public plat::CComObject<plat::CPlainRefCount, IPropertyBag> {
public:
    using CEntries = std::vector<std::pair<std::u16string, plat::CVariant>>;

    static constexpr std::array<BYTE, 4> kMagic{'H', 'L', 'P', 'B'};
    static constexpr std::uint16_t kVersion = 1;

    MemoryPropertyBag();

    // As plat::CPropertyBag.
    HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* errorLog) override;
    // As plat::CPropertyBag for the types of the byte form (a value by
    // reference counts as the value it refers to); DISP_E_BADVARTYPE for
    // any other, E_INVALIDARG for text that UTF-8 cannot carry exactly.
    HRESULT Write(LPCOLESTR name, VARIANT* value) override;

    const CEntries& Entries() const { return m_bag->Entries(); }

    // The content in the byte form, as a byte array (VT_ARRAY | VT_UI1,
    // lower bound 0).
    HRESULT GetContents(VARIANT* contents) const;
    // Replaces the content with the bag the byte array holds. E_INVALIDARG
    // when `contents` is no one-dimensional byte array, E_FAIL when its
    // bytes are no bag; the content is left unchanged then.
    HRESULT SetContents(const VARIANT& contents);

    // Whether the byte form carries the value (after the reference).
    static bool Carries(const VARIANT& value);
    // The byte form of the entries; none when one of them is not carried.
    static std::optional<std::vector<BYTE>> WriteBytes(const CEntries& entries);
    // The entries the bytes hold; none when they are no bag.
    static std::optional<CEntries> ReadBytes(std::span<const BYTE> bytes);

private:
    plat::CComPtr<plat::CPropertyBag> m_bag;
};
