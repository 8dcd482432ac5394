#pragma once
// CDDBitArray: the flag set of the object model (handling, qualifiers,
// classes, status flags), a fixed number of flags packed eight to a byte:
// flag i is bit i mod 8 of byte i div 8, bit 0 the least significant. Each
// owner sizes it with SetArraySize and reaches the flags by the values of its
// own enumeration.
//
// The bits of the last byte beyond the array size (spare bits) belong to the
// storage: copies and the binary form carry them, the mask text and equality
// do not see them. Indexes outside the storage are ignored: GetAt gives false
// and SetAt changes nothing.
//
// Binary form after the frame head: int32 array size, then the storage bytes
// (array size / 8, rounded up).
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

class CDDBitArray : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDBitArraySign;

    // Eight flags, all clear.
    CDDBitArray();
    CDDBitArray(const CDDBitArray& other) = default;
    CDDBitArray& operator=(const CDDBitArray& other) = default;
    ~CDDBitArray() override = default;

    // Equal sizes and equal flags below the size; spare bits do not count.
    bool operator==(const CDDBitArray& other) const;

    // A new storage of `size` clear flags (none for a size below 1); every
    // flag held before is lost.
    void SetArraySize(std::int32_t size);
    std::int32_t GetArraySize() const { return m_arraySize; }
    std::int32_t GetByteCount() const { return static_cast<std::int32_t>(m_storage.size()); }

    bool GetAt(std::int32_t index) const
    {
        return IsInStorage(index) && ((m_storage[index / 8] >> (index % 8)) & 1) != 0;
    }
    void SetAt(std::int32_t index, bool on);

    // One digit per flag, "1" set and "0" clear, a blank before every eighth
    // flag after the first: "10000000 01000000 000".
    CStrPP GetStringMask() const;
    // Clears the whole storage, spare bits included, then reads the digits in
    // order: "1" sets the next flag, "0" skips it, anything else is ignored.
    // A null text clears every flag.
    void SetStringMask(const char* mask);

    // "BITARRAY{Mask:<mask>}" at every level.
    CStrPP ToString(int level) const override;
    // Reads nothing: the bit array keeps its flags.
    void FromString(const CStrPP& text) override;
    // The mask text alone.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // A negative size read gives an empty array; the storage is read in full
    // before it replaces the present one.
    void Read(std::istream& stream) override;

private:
    static constexpr std::int32_t kDefaultSize = 8;

    static std::size_t ByteCountFor(std::int32_t size);
    bool IsInStorage(std::int32_t index) const
    {
        return index >= 0 && static_cast<std::size_t>(index) / 8 < m_storage.size();
    }

    std::vector<std::uint8_t> m_storage;
    std::int32_t m_arraySize = 0;
};
