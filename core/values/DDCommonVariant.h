#pragma once
// CDDCommonVariant: the one value type of the system. It holds one value of
// one of twelve kinds, converts it to every plain type by fixed rules (and
// refuses what does not convert with fixed errors), and has a binary form, a
// debug text and an XML value form. The binary operators on two values are
// free functions of their own.
//
// Storage keeps the 32-bit layout of the binary form: a kind, eight value
// bytes (little-endian numbers, unused bytes zero) and a pointer flag, so a
// value written by a 32-bit system reads back bit for bit. Integer, Long,
// DateTime, UnsignedLong and UnsignedInteger are 32-bit; a Double may carry a
// packed date whose bits are never treated as a number.
//
// Constructors. `int` makes an Integer and `long` a Long, so the two stay
// distinct overloads; a `long` (64-bit here) keeps its low 32 bits, and the
// `long` getters return values within 32 bits, which makes
// CDDCommonVariant(v.getLong()) a Long again. To make a Long from an int32_t,
// pass it as `long`. A DateTime is made only by FromDateTime: there is no
// constructor from a long reference, which could not be told apart from the
// one that makes a Long.
//
// Pointer values hold the address of a caller's variable without reading it;
// every conversion and operator refuses them.
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

enum enumVariantType : std::int32_t {
    vtNull = 1,
    vtBoolean = 2,
    vtInteger = 3,
    vtLong = 4,
    vtFloat = 5,
    vtDouble = 6,
    vtCurrency = 7,
    vtDateTime = 8,
    vtString = 9,
    vtByte = 10,
    vtUnsignedLong = 11,
    vtUnsignedInteger = 12,
};

enum i_enumVariantType : std::int32_t {
    i_vtNull = vtNull,
    i_vtBoolean = vtBoolean,
    i_vtInteger = vtInteger,
    i_vtLong = vtLong,
    i_vtFloat = vtFloat,
    i_vtDouble = vtDouble,
    i_vtCurrency = vtCurrency,
    i_vtDateTime = vtDateTime,
    i_vtString = vtString,
    i_vtByte = vtByte,
    i_vtUnsignedLong = vtUnsignedLong,
    i_vtUnsignedInteger = vtUnsignedInteger,
    i_vtMax = 12,
};

// Error numbers of the typed value: an operation refused for the kind or for
// a pointer value, and a conversion that the kind does not allow.
constexpr std::uint32_t kVariantUnexpectedType = 0xFFFF0000u;
constexpr std::uint32_t kVariantNotConvertible = 0xFFFF0002u;
// Descriptions of a refused kind and of a refused pointer value.
inline constexpr const char* kVariantUnexpectedTypeText = "Unexepected variant type.";
inline constexpr const char* kVariantPointerText = "This function cannot be use with pointer.";

class CDDCommonVariant : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDVariantSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    CDDCommonVariant() = default;
    CDDCommonVariant(int value);
    CDDCommonVariant(unsigned int value);
    CDDCommonVariant(long value);
    CDDCommonVariant(unsigned long value);
    CDDCommonVariant(bool value);
    CDDCommonVariant(char value);
    // A null text makes the empty String.
    CDDCommonVariant(const char* text);
    CDDCommonVariant(const CStrPP& text);
    CDDCommonVariant(float value);
    CDDCommonVariant(double value);
    // Currency: held in double precision.
    CDDCommonVariant(long double value);
    static CDDCommonVariant FromDateTime(std::int32_t secondsSince1970);
    // A value that is no pointer from the bytes its binary form holds after
    // the pointer flag, read in place: a String's text (without its length),
    // else the eight value bytes. The value is what Deserialize makes of
    // the same form.
    static CDDCommonVariant FromStoredBytes(enumVariantType kind, std::string_view bytes);
    // The same value made in place of this one's: a loaded data set
    // replaces every stored value, and a number needs no value made apart.
    void AssignStoredBytes(enumVariantType kind, std::string_view bytes);

    // Pointer values: the kind names the variable's type (Currency for long double).
    CDDCommonVariant(const int* variable);
    CDDCommonVariant(const unsigned int* variable);
    CDDCommonVariant(const long* variable);
    CDDCommonVariant(const unsigned long* variable);
    CDDCommonVariant(const bool* variable);
    CDDCommonVariant(const float* variable);
    CDDCommonVariant(const double* variable);
    CDDCommonVariant(const long double* variable);
    // Any other pointer would silently make a Boolean.
    template <typename T>
    CDDCommonVariant(const T* variable) = delete;

    CDDCommonVariant(const CDDCommonVariant& other);
    // The moved-from value is left Null.
    CDDCommonVariant(CDDCommonVariant&& other) noexcept;
    CDDCommonVariant& operator=(const CDDCommonVariant& other);
    CDDCommonVariant& operator=(CDDCommonVariant&& other) noexcept;
    ~CDDCommonVariant() override = default;

    enumVariantType getVariantType() const { return m_type; }
    bool IsPointer() const { return m_isPointer; }
    // For a value that is no pointer: the bytes its binary form holds after
    // the pointer flag, as FromStoredBytes takes them: a String's text
    // (without its length), else the eight value bytes. In the header: a
    // data set's writer asks it for every stored value.
    std::string_view StoredBytes() const
    {
        if (m_type == vtString)
            return m_text.get();
        return {reinterpret_cast<const char*>(m_value), kValueBytes};
    }
    // The held address of a pointer value; null for every other value.
    const void* getPointer() { return m_address; }
    const void* getcPointer() const { return m_address; }

    // For two values of one number type, neither a pointer: whether they are
    // equal, a NaN equal only to a NaN. Empty for any other pair.
    std::optional<bool> EqualNumberOfOneType(const CDDCommonVariant& other) const;

    // Conversions; each throws EVariantException for a pointer value and for
    // a kind it refuses.
    bool getBool() const;
    char getByte() const;
    int getInt() const;
    long getLong() const;
    unsigned long getUnsignedLong() const;
    float getFloat() const;
    double getDouble() const;
    long double getCurrency() const;
    CStrPP getString() const;
    // A new zero-terminated text owned by the caller.
    std::unique_ptr<char[]> getcCharString() const;
    std::unique_ptr<char[]> getCharString() const;
    // The stored 32 bits of a Long, DateTime or UnsignedLong (seconds since 1970).
    long getDateTime() const;
    // The packed calendar date and time held in a Double's eight bytes.
    std::tm GetDateTime() const;

    // Unary operators. ++ and -- return the value from before the step and
    // step this value's 32 bits, keeping its kind.
    CDDCommonVariant operator-() const;
    CDDCommonVariant operator++();
    CDDCommonVariant operator++(int);
    CDDCommonVariant operator--();
    CDDCommonVariant operator--(int);
    CDDCommonVariant operator!() const;
    CDDCommonVariant operator~() const;

    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // Writes nothing: objects that embed a value call ValueToXML.
    void ToXML(std::ostream& stream) const override;
    virtual void ValueToXML(std::ostream& stream) const;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // Reads the whole value before changing this one: a short or damaged
    // stream throws ESerializeException and leaves the value as it was.
    void Read(std::istream& stream) override;

private:
    friend std::ostream& operator<<(std::ostream& stream, const CDDCommonVariant& value);

    static constexpr int kValueBytes = 8;

    void Initialize();
    static int GetDayOfTheYear(int day, int month, int year);
    static CDDCommonVariant Make32(enumVariantType kind, std::uint32_t bits);

    std::uint32_t Bits32() const;
    std::uint64_t Bits64() const;
    void Store32(std::uint32_t bits);
    void Store64(std::uint64_t bits);
    float StoredFloat() const;
    double StoredDouble() const;
    std::int32_t ByteValue() const { return static_cast<signed char>(m_value[0]); }
    bool Truth() const { return m_value[0] != 0; }

    void RefusePointer(const char* source) const;
    std::optional<std::uint32_t> IntegerBits() const;
    std::optional<double> RealNumber() const;
    std::optional<CStrPP> Text() const;
    std::optional<std::string> CharText() const;
    std::unique_ptr<char[]> NewCharString(const char* pointerSource) const;
    std::string DateText() const;
    std::string XmlDateText() const;
    CDDCommonVariant Step(std::uint32_t delta, const char* pointerSource, const char* refusedSource);

    enumVariantType m_type = vtNull;
    std::uint8_t m_value[kValueBytes] = {};
    bool m_isPointer = false;
    // A String's own text (never null for a String that is not a pointer value).
    std::unique_ptr<char[]> m_text;
    const void* m_address = nullptr;
};

// The value as plain text: nothing for Null, the address of a pointer value.
std::ostream& operator<<(std::ostream& stream, const CDDCommonVariant& value);
