/*
 * A variant value made of a type tag, eight value bytes kept little-endian whatever the machine's
 * order, an owned text for strings and a pointer mode that records only a variable's address.
 * Constructors fill the bytes through StoreValueBits, and the getters read them back through the
 * shared IntegerBits, RealNumber, Text and CharText switches. Every getter first calls
 * RefusePointer and throws EVariantException for a type it cannot convert. Write emits the tag, a
 * pointer flag and then either a length-prefixed text or the eight bytes. Read decodes into a
 * temporary and only then moves it in.
 */
#include "core/values/DDCommonVariant.h"

#include "core/values/BinaryIO.h"
#include "platform/base/PrintfFormat.h"
#include "core/values/SerializeException.h"
#include "core/values/VariantException.h"
#include "platform/base/RuntimeText.h"
#include "platform/base/UtcTime.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <utility>

namespace {

// The eight value bytes as one number, little-endian whatever the machine's
// order. File-local, unlike the members, so that the constructors of
// numbers, which a decoded reply makes per item, take no call for them.
std::uint64_t LoadValueBits(const std::uint8_t* bytes)
{
    // Starts at zero because the portable loop below builds the result by shifting.
    std::uint64_t bits = 0;
    // On a little-endian machine the stored order is already the native order, so one copy
    // suffices.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&bits, bytes, sizeof bits);
        return bits;
    }
    // Walks from byte 7 down to byte 0, so byte 0 lands lowest: bytes 01 02 00 00 00 00 00 00 give
    // 0x0201.
    for (int i = sizeof bits; i-- > 0;)
        bits = (bits << 8) | bytes[i];
    return bits;
}

void StoreValueBits(std::uint8_t* bytes, std::uint64_t bits)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes, &bits, sizeof bits);
        return;
    }
    // Writes the lowest byte first, mirroring LoadValueBits.
    for (std::size_t i = 0; i < sizeof bits; ++i, bits >>= 8)
        bytes[i] = static_cast<std::uint8_t>(bits & 0xFF);
}

// Real-to-integer conversion: truncation toward zero to 64 bits, of which the
// low 32 bits are kept. NaN and values outside the 64-bit range give 0.
std::uint32_t TruncateToBits32(double value)
{
    // 2 to the 63rd, the first value past the largest int64.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    // Written as a negated range test so a NaN, which fails every comparison, also returns 0.
    // Inside [-2^63, 2^63) the int64 conversion is defined.
    if (!(value >= -kTwoTo63 && value < kTwoTo63))
        return 0;
    // Going through int64 and uint64 keeps two's complement bits: -1.7 truncates to -1 and gives
    // 0xFFFFFFFF, and 4294967297.0 gives 1.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
}

std::unique_ptr<char[]> CopyText(const char* text, std::size_t length)
{
    // One byte more for the terminator, since the source need not be terminated.
    auto copy = std::make_unique<char[]>(length + 1);
    std::memcpy(copy.get(), text, length);
    copy[length] = '\0';
    return copy;
}

std::unique_ptr<char[]> CopyText(const char* text)
{
    // Requires a NUL-terminated text; the copy ends at its first NUL.
    return CopyText(text, std::strlen(text));
}

// A text of a length read from the stream. Up to a bounded size it is read
// straight into its buffer; a longer one is read in steps first, so that a
// damaged length fails at the stream's end instead of allocating it up front.
constexpr std::size_t kTextReadInPlace = 64 * 1024;

std::unique_ptr<char[]> ReadText(std::istream& stream, std::size_t length)
{
    // Above 64 KiB the stepwise binio::ReadBytes reads into a string first, which costs one extra
    // copy.
    if (length > kTextReadInPlace) {
        const std::string text = binio::ReadBytes(stream, length);
        return CopyText(text.data(), text.size());
    }
    // Left uninitialised because ReadBytes either fills all `length` bytes or throws.
    auto text = std::make_unique_for_overwrite<char[]>(length + 1);
    binio::ReadBytes(stream, text.get(), length);
    text[length] = '\0';
    return text;
}

// A Byte's text is its one character; the zero byte has the empty text.
std::string ByteText(char c)
{
    // 'A' gives "A", while 0 gives "" rather than a one-character string holding a NUL.
    return c ? std::string(1, c) : std::string();
}

} // namespace

// ---- construction -----------------------------------------------------------
// A new value's bytes are all zero: a 32-bit number goes in zero-extended,
// as Store32 would leave it.

CDDCommonVariant CDDCommonVariant::Make32(enumVariantType kind, std::uint32_t bits)
{
    // Starts from a default value, whose bytes the section comment gives as zero, so the upper
    // four bytes stay zero.
    CDDCommonVariant value;
    value.m_type = kind;
    value.Store32(bits);
    return value;
}

CDDCommonVariant::CDDCommonVariant(int value) : m_type(vtInteger)
{
    // Goes through uint32 so the sign is not extended: -1 is stored as FF FF FF FF 00 00 00 00.
    StoreValueBits(m_value, static_cast<std::uint32_t>(value));
}

CDDCommonVariant::CDDCommonVariant(unsigned int value) : m_type(vtUnsignedInteger)
{
    StoreValueBits(m_value, value);
}

CDDCommonVariant::CDDCommonVariant(long value) : m_type(vtLong)
{
    // Only the low 32 bits are kept; where long is 64 bits, 2^32 + 5 is stored as 5.
    StoreValueBits(m_value, static_cast<std::uint32_t>(value));
}

CDDCommonVariant::CDDCommonVariant(unsigned long value) : m_type(vtUnsignedLong)
{
    StoreValueBits(m_value, static_cast<std::uint32_t>(value));
}

CDDCommonVariant::CDDCommonVariant(bool value) : m_type(vtBoolean)
{
    // Only byte 0 carries the flag; getBool and operator! test that byte alone.
    m_value[0] = value ? 1 : 0;
}

CDDCommonVariant::CDDCommonVariant(char value) : m_type(vtByte)
{
    m_value[0] = static_cast<std::uint8_t>(value);
}

// A null pointer gives the empty text rather than a value without text.
CDDCommonVariant::CDDCommonVariant(const char* text) : m_type(vtString), m_text(CopyText(text ? text : ""))
{
}

CDDCommonVariant::CDDCommonVariant(const CStrPP& text)
    : m_type(vtString), m_text(CopyText(text, static_cast<std::size_t>(text.Length())))
{
}

CDDCommonVariant::CDDCommonVariant(float value) : m_type(vtFloat)
{
    // The float's 32 bits sit in the low four bytes, which is where StoredFloat reads them.
    StoreValueBits(m_value, std::bit_cast<std::uint32_t>(value));
}

CDDCommonVariant::CDDCommonVariant(double value) : m_type(vtDouble)
{
    StoreValueBits(m_value, std::bit_cast<std::uint64_t>(value));
}

CDDCommonVariant::CDDCommonVariant(long double value) : m_type(vtCurrency)
{
    // Narrowed to double, so a Currency holds only double precision, and getCurrency widens it
    // back.
    StoreValueBits(m_value, std::bit_cast<std::uint64_t>(static_cast<double>(value)));
}

CDDCommonVariant CDDCommonVariant::FromDateTime(std::int32_t secondsSince1970)
{
    // A moment before 1970 is stored in two's complement, and getDateTime reads it back signed.
    return Make32(vtDateTime, static_cast<std::uint32_t>(secondsSince1970));
}

CDDCommonVariant CDDCommonVariant::FromStoredBytes(enumVariantType kind, std::string_view bytes)
{
    CDDCommonVariant value;
    value.AssignStoredBytes(kind, bytes);
    return value;
}

// A text takes the buffer of the text before when that is long enough.
void CDDCommonVariant::AssignStoredBytes(enumVariantType kind, std::string_view bytes)
{
    if (kind == vtString) {
        // The old buffer is reused only if this value owns a text whose strlen is at least the new
        // size, because such a buffer then holds the new bytes plus a terminator.
        if (m_text && !m_isPointer && std::strlen(m_text.get()) >= bytes.size()) {
            std::memcpy(m_text.get(), bytes.data(), bytes.size());
            m_text[bytes.size()] = '\0';
        } else {
            // Otherwise a fresh terminated copy replaces the old text.
            m_text = CopyText(bytes.data(), bytes.size());
        }
    } else {
        // A non-string value owns no text.
        m_text.reset();
    }
    m_type = kind;
    // Eight or more bytes: the first eight become the value and the rest are ignored.
    if (kind != vtString && bytes.size() >= kValueBytes) {
        std::memcpy(m_value, bytes.data(), kValueBytes);
    } else {
        // Fewer bytes are zero-padded, so a four-byte float leaves the upper four bytes zero; a
        // String keeps all-zero value bytes.
        std::memset(m_value, 0, kValueBytes);
        if (kind != vtString)
            std::memcpy(m_value, bytes.data(), bytes.size());
    }
    // Always yields a non-pointer value, even over a former pointer value.
    m_isPointer = false;
    m_address = nullptr;
}

// Keeps only the address. The getters refuse such a value, ToString prints "pointer" and
// operator<< prints the address.
CDDCommonVariant::CDDCommonVariant(const int* variable)
    : m_type(vtInteger), m_isPointer(true), m_address(variable)
{
}

CDDCommonVariant::CDDCommonVariant(const unsigned int* variable)
    : m_type(vtUnsignedInteger), m_isPointer(true), m_address(variable)
{
}

CDDCommonVariant::CDDCommonVariant(const long* variable)
    : m_type(vtLong), m_isPointer(true), m_address(variable)
{
}

CDDCommonVariant::CDDCommonVariant(const unsigned long* variable)
    : m_type(vtUnsignedLong), m_isPointer(true), m_address(variable)
{
}

CDDCommonVariant::CDDCommonVariant(const bool* variable)
    : m_type(vtBoolean), m_isPointer(true), m_address(variable)
{
}

CDDCommonVariant::CDDCommonVariant(const float* variable)
    : m_type(vtFloat), m_isPointer(true), m_address(variable)
{
}

CDDCommonVariant::CDDCommonVariant(const double* variable)
    : m_type(vtDouble), m_isPointer(true), m_address(variable)
{
}

CDDCommonVariant::CDDCommonVariant(const long double* variable)
    : m_type(vtCurrency), m_isPointer(true), m_address(variable)
{
}

// A pointer value of kind String (only a foreign stream makes one) has no
// text: it copies as the pointer value it is.
CDDCommonVariant::CDDCommonVariant(const CDDCommonVariant& other)
    : CDDPersistent(other), m_type(other.m_type), m_isPointer(other.m_isPointer), m_address(other.m_address)
{
    // Value bytes are copied even for a String so that both copies stay identical.
    std::memcpy(m_value, other.m_value, kValueBytes);
    // A deep copy that stops at the source text's first NUL.
    if (other.m_text)
        m_text = CopyText(other.m_text.get());
}

CDDCommonVariant::CDDCommonVariant(CDDCommonVariant&& other) noexcept
    : CDDPersistent(other), m_type(other.m_type), m_isPointer(other.m_isPointer),
      m_text(std::move(other.m_text)), m_address(other.m_address)
{
    std::memcpy(m_value, other.m_value, kValueBytes);
    // Resets the source to Null so that it neither owns the text nor keeps the address.
    other.Initialize();
}

// A value without text is taken over field by field: nothing can fail.
CDDCommonVariant& CDDCommonVariant::operator=(const CDDCommonVariant& other)
{
    // Self-assignment would otherwise reset the text it is copying.
    if (this == &other)
        return *this;
    // Copies first and then move-assigns, so a failing text allocation leaves this value
    // unchanged.
    if (other.m_text) {
        *this = CDDCommonVariant(other);
        return *this;
    }
    m_type = other.m_type;
    std::memcpy(m_value, other.m_value, kValueBytes);
    m_isPointer = other.m_isPointer;
    m_text.reset();
    m_address = other.m_address;
    return *this;
}

CDDCommonVariant& CDDCommonVariant::operator=(CDDCommonVariant&& other) noexcept
{
    if (this == &other)
        return *this;
    m_type = other.m_type;
    std::memcpy(m_value, other.m_value, kValueBytes);
    m_isPointer = other.m_isPointer;
    // Takes over the text; any text this value held is freed here.
    m_text = std::move(other.m_text);
    m_address = other.m_address;
    // Leaves the source as Null, as the move constructor does.
    other.Initialize();
    return *this;
}

// Resets to Null with zeroed bytes, no text and no address.
void CDDCommonVariant::Initialize()
{
    m_type = vtNull;
    std::memset(m_value, 0, kValueBytes);
    m_isPointer = false;
    m_text.reset();
    m_address = nullptr;
}

// ---- the value bytes --------------------------------------------------------

std::uint32_t CDDCommonVariant::Bits32() const
{
    // The low four bytes, where every 32-bit kind keeps its number.
    return static_cast<std::uint32_t>(LoadValueBits(m_value));
}

std::uint64_t CDDCommonVariant::Bits64() const
{
    return LoadValueBits(m_value);
}

void CDDCommonVariant::Store32(std::uint32_t bits)
{
    // Replaces only the low 32 bits and keeps the upper four bytes, so Step leaves them as they
    // were.
    StoreValueBits(m_value, bits | (LoadValueBits(m_value) & 0xFFFFFFFF00000000ull));
}

void CDDCommonVariant::Store64(std::uint64_t bits)
{
    StoreValueBits(m_value, bits);
}

float CDDCommonVariant::StoredFloat() const
{
    // Reinterprets the low 32 bits as the float they were stored from.
    return std::bit_cast<float>(Bits32());
}

double CDDCommonVariant::StoredDouble() const
{
    return std::bit_cast<double>(Bits64());
}

std::optional<bool> CDDCommonVariant::EqualNumberOfOneType(const CDDCommonVariant& other) const
{
    // nullopt means this method cannot decide: either value is a pointer, the tags differ, or the
    // type is not numeric, and the caller must compare some other way.
    if (m_isPointer || other.m_isPointer || m_type != other.m_type)
        return std::nullopt;
    switch (m_type) {
    case vtFloat:
    case vtDouble: {
        const double mine = m_type == vtFloat ? StoredFloat() : StoredDouble();
        const double theirs = m_type == vtFloat ? other.StoredFloat() : other.StoredDouble();
        // Two NaNs count as equal here, unlike with ==, and a NaN never equals a number.
        if (std::isnan(mine) || std::isnan(theirs))
            return std::isnan(mine) && std::isnan(theirs);
        // Ordinary double comparison, so +0.0 equals -0.0.
        return mine == theirs;
    }
    case vtInteger:
    case vtLong:
    case vtUnsignedLong:
    case vtUnsignedInteger:
        // Integers compare on the low 32 bits only, whatever the upper bytes hold.
        return Bits32() == other.Bits32();
    default:
        return std::nullopt;
    }
}

// ---- conversions ------------------------------------------------------------

void CDDCommonVariant::RefusePointer(const char* source) const
{
    // Throws before any read of the bytes, which a pointer value does not hold.
    if (m_isPointer)
        throw EVariantException(kVariantUnexpectedType, source, kVariantPointerText);
}

std::optional<std::uint32_t> CDDCommonVariant::IntegerBits() const
{
    // The 32 bits that the integer getters cast to their own signedness.
    switch (m_type) {
    case vtNull:
        return 0u;
    case vtBoolean:
        return Truth() ? 1u : 0u;
    case vtInteger:
    case vtLong:
    case vtUnsignedLong:
    case vtUnsignedInteger:
        return Bits32();
    case vtFloat:
        // Truncates toward zero: 3.9 gives 3, and -3.9 gives 0xFFFFFFFD, which getInt reads as -3.
        return TruncateToBits32(StoredFloat());
    case vtDouble:
    case vtCurrency:
        return TruncateToBits32(StoredDouble());
    case vtByte:
        return static_cast<std::uint32_t>(ByteValue());
    default:
        // DateTime, String and any unknown tag give nullopt, so getInt, getLong and
        // getUnsignedLong throw for them.
        return std::nullopt;
    }
}

std::optional<double> CDDCommonVariant::RealNumber() const
{
    switch (m_type) {
    case vtNull:
        return 0.0;
    case vtBoolean:
        return Truth() ? 1.0 : 0.0;
    case vtInteger:
    case vtLong:
    case vtUnsignedInteger:
        // Read signed even for UnsignedInteger: bits 0xFFFFFFFF give -1.0 here, whereas
        // UnsignedLong gives 4294967295.0.
        return static_cast<std::int32_t>(Bits32());
    case vtUnsignedLong:
        return Bits32();
    case vtFloat:
        return StoredFloat();
    case vtDouble:
    case vtCurrency:
        return StoredDouble();
    case vtByte:
        return ByteValue();
    default:
        return std::nullopt;
    }
}

bool CDDCommonVariant::getBool() const
{
    RefusePointer("CDDCommonVariant::getBool(void)");
    switch (m_type) {
    case vtNull:
        return false;
    case vtBoolean:
    case vtByte:
        // Boolean and Byte test byte 0 only.
        return m_value[0] != 0;
    case vtInteger:
    case vtLong:
    case vtUnsignedLong:
    case vtUnsignedInteger:
        return Bits32() != 0;
    case vtFloat:
    case vtDouble:
    case vtCurrency: {
        // A NaN counts as zero.
        const double value = *RealNumber();
        return !std::isnan(value) && value != 0.0;
    }
    // DateTime, String and unknown tags are refused.
    default:
        throw EVariantException(kVariantUnexpectedType, "bool CDDCommonVariant::getBool(void) const",
                                kVariantUnexpectedTypeText);
    }
}

char CDDCommonVariant::getByte() const
{
    RefusePointer("CDDCommonVariant::getByte(void)");
    switch (m_type) {
    case vtNull:
        return 0;
    case vtBoolean:
        return Truth() ? 1 : 0;
    case vtString:
        // The text's first character; an empty text gives '\0'.
        return m_text[0];
    case vtByte:
        return static_cast<char>(m_value[0]);
    // Every numeric type throws; only Null, Boolean, String and Byte convert.
    default:
        throw EVariantException(kVariantUnexpectedType, "char CDDCommonVariant::getByte(void) const ",
                                kVariantUnexpectedTypeText);
    }
}

int CDDCommonVariant::getInt() const
{
    RefusePointer("CDDCommonVariant::getInt(void)");
    if (const auto bits = IntegerBits())
        return static_cast<std::int32_t>(*bits);
    throw EVariantException(kVariantUnexpectedType, "int CDDCommonVariant::getInt(void) const",
                            kVariantUnexpectedTypeText);
}

long CDDCommonVariant::getLong() const
{
    RefusePointer("CDDCommonVariant::getLong(void)");
    if (const auto bits = IntegerBits())
        return static_cast<std::int32_t>(*bits);
    throw EVariantException(kVariantUnexpectedType, "long CDDCommonVariant::getLong(void) const",
                            kVariantUnexpectedTypeText);
}

unsigned long CDDCommonVariant::getUnsignedLong() const
{
    RefusePointer("CDDCommonVariant::getUnsignedLong(void)");
    if (const auto bits = IntegerBits())
        return *bits;
    throw EVariantException(kVariantNotConvertible, "Variant::getLong()", "Cannot convert type into Long");
}

float CDDCommonVariant::getFloat() const
{
    RefusePointer("CDDCommonVariant::getFloat(void)");
    if (const auto real = RealNumber())
        return static_cast<float>(*real);
    throw EVariantException(kVariantNotConvertible, "Variant::operator int()", "Cannot convert type into int");
}

double CDDCommonVariant::getDouble() const
{
    RefusePointer("CDDCommonVariant::getDouble(void)");
    if (const auto real = RealNumber())
        return *real;
    throw EVariantException(kVariantNotConvertible, "Variant::operator double()", "Cannot convert type into double");
}

long double CDDCommonVariant::getCurrency() const
{
    RefusePointer("CDDCommonVariant::getCurrency(void)");
    // Only double precision survives, because a Currency is stored as a double.
    if (const auto real = RealNumber())
        return *real;
    throw EVariantException(kVariantNotConvertible, "Variant::operator long double()",
                            "Cannot convert type into long double");
}

// ---- texts ------------------------------------------------------------------

std::string CDDCommonVariant::DateText() const
{
    // The stored seconds are read as signed 32-bit and broken down in UTC, then printed
    // day-month-year; XmlDateText orders the same fields year-month-day.
    const plat::UtcFields date = plat::BreakDownUtc(static_cast<std::int32_t>(Bits32()));
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.day, date.month, date.year);
    return text;
}

std::string CDDCommonVariant::XmlDateText() const
{
    const plat::UtcFields date = plat::BreakDownUtc(static_cast<std::int32_t>(Bits32()));
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

// The text of getString; ToString differs only for Null and Boolean.
std::optional<CStrPP> CDDCommonVariant::Text() const
{
    switch (m_type) {
    case vtNull:
        return CStrPP("Null");
    case vtBoolean:
        return CStrPP(Truth() ? "1" : "0");
    case vtInteger:
    case vtLong:
    case vtUnsignedInteger:
        // Integer, Long and UnsignedInteger print signed; only UnsignedLong prints unsigned.
        return CStrPP(static_cast<int>(Bits32()));
    case vtUnsignedLong:
        return CStrPP(static_cast<unsigned int>(Bits32()));
    case vtFloat:
        return CStrPP(StoredFloat(), nullptr);
    case vtDouble:
    case vtCurrency:
        return CStrPP(StoredDouble(), nullptr);
    case vtDateTime:
        return CStrPP(DateText().c_str());
    case vtString:
        return CStrPP(m_text.get());
    case vtByte:
        return CStrPP(ByteText(static_cast<char>(m_value[0])).c_str());
    default:
        // Reached by any tag not listed, including one that Read accepted from a stream.
        return std::nullopt;
    }
}

// The text of getcCharString and getCharString (printf's %d, %u, %f forms).
std::optional<std::string> CDDCommonVariant::CharText() const
{
    switch (m_type) {
    case vtBoolean:
        // Unlike Text, which gives "1" or "0".
        return Truth() ? "true" : "false";
    case vtInteger:
    case vtLong:
        // Signed only for Integer and Long; UnsignedInteger prints unsigned here but signed in
        // Text.
        return plat::LongToText(static_cast<std::int32_t>(Bits32()));
    case vtUnsignedLong:
    case vtUnsignedInteger:
        return plat::ULongToText(Bits32());
    case vtFloat:
        return CPrintfFormat::Real("%f", StoredFloat(), "%f");
    case vtDouble:
    case vtCurrency:
        return CPrintfFormat::Real("%f", StoredDouble(), "%f");
    case vtDateTime:
        return DateText();
    case vtString:
        return std::string(m_text.get());
    case vtByte:
        // A zero Byte gives a string holding one NUL, which reads as empty once it is copied into
        // a terminated buffer.
        return std::string(1, static_cast<char>(m_value[0]));
    default:
        // Null has no char text, so getcCharString and getCharString throw for it while getString
        // gives "Null".
        return std::nullopt;
    }
}

CStrPP CDDCommonVariant::getString() const
{
    RefusePointer("CDDCommonVariant::getString(void)");
    if (auto text = Text())
        return *text;
    throw EVariantException(kVariantNotConvertible, "Variant::operator string()", "Cannot convert type into string");
}

std::unique_ptr<char[]> CDDCommonVariant::NewCharString(const char* pointerSource) const
{
    // The caller passes its own name so that a pointer refusal names the getter that was called.
    RefusePointer(pointerSource);
    if (const auto text = CharText())
        return CopyText(text->data(), text->size());
    throw EVariantException(kVariantNotConvertible, "Variant::operator string()", "Cannot convert type into string");
}

std::unique_ptr<char[]> CDDCommonVariant::getcCharString() const
{
    return NewCharString("CDDCommonVariant::getcCharString(void)");
}

std::unique_ptr<char[]> CDDCommonVariant::getCharString() const
{
    return NewCharString("CDDCommonVariant::getCharString(void)");
}

// ---- dates ------------------------------------------------------------------

long CDDCommonVariant::getDateTime() const
{
    RefusePointer("CDDCommonVariant::getDateTime(void)");
    // Only Long, DateTime and UnsignedLong carry seconds; Integer is refused even though it stores
    // the same 32 bits.
    if (m_type != vtLong && m_type != vtDateTime && m_type != vtUnsignedLong)
        throw EVariantException(kVariantNotConvertible, "Variant::operator getDateTime()",
                                "Cannot convert type into date-time format");
    // Read signed, so moments before 1970 come back negative.
    return static_cast<std::int32_t>(Bits32());
}

// Packed layout: year - 1900; month; weekday (bits 5-7) and day; summer time
// (bit 7) and hour; minutes; milliseconds, low byte first.
std::tm CDDCommonVariant::GetDateTime() const
{
    RefusePointer("CDDCommonVariant::getDateTime(void)");
    // The packed date lives in a Double's eight bytes and is decoded byte by byte, not as a
    // number.
    if (m_type != vtDouble)
        throw EVariantException(kVariantNotConvertible, "Variant::operator getDateTime()",
                                "Cannot convert type into date-time format");
    std::tm fields{};
    // Byte 0 already holds the year minus 1900, which is exactly tm_year.
    fields.tm_year = m_value[0];
    // The stored month starts at 1, while tm_mon starts at 0.
    fields.tm_mon = m_value[1] - 1;
    fields.tm_mday = m_value[2] & 0x1F;
    // The top three bits hold the weekday; a stored 7 wraps to 0.
    fields.tm_wday = (m_value[2] >> 5) % 7;
    fields.tm_hour = m_value[3] & 0x1F;
    // Bit 7 of byte 3 sets tm_isdst, and the low five bits give the hour.
    fields.tm_isdst = m_value[3] >> 7;
    fields.tm_min = m_value[4];
    // Milliseconds are stored low byte first in bytes 5 and 6 and divided down: bytes 10 27 make
    // 10000 ms, which gives 10 seconds.
    fields.tm_sec = (m_value[5] | (m_value[6] << 8)) / 1000;
    // Passed the stored 1-based month, not tm_mon.
    fields.tm_yday = GetDayOfTheYear(fields.tm_mday, m_value[1], fields.tm_year + 1900);
    return fields;
}

// A month beyond 1 to 12 is clamped to the calendar: month 0 counts no whole
// months, months past December count all twelve.
int CDDCommonVariant::GetDayOfTheYear(int day, int month, int year)
{
    static constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Months before the given one, with the month clamped: month 0 counts none and month 15 counts
    // all twelve.
    const int monthsBefore = std::clamp(month, 1, 13) - 1;
    // Zero-based, so the first day of January gives 0.
    int days = day - 1;
    for (int m = 0; m < monthsBefore; ++m)
        days += kMonthLengths[m];
    // The leap day counts only once February has passed: day 1 of month 3 gives 31 + 28 = 59, and
    // 60 in a leap year.
    if (monthsBefore >= 2 && plat::IsLeapYear(year))
        ++days;
    return days;
}

// ---- unary operators --------------------------------------------------------

CDDCommonVariant CDDCommonVariant::operator-() const
{
    RefusePointer("CDDCommonVariant::operator-()");
    switch (m_type) {
    case vtInteger:
    case vtLong:
    case vtUnsignedLong:
        // Negates in 32-bit two's complement, so 0x80000000 stays 0x80000000.
        return Make32(m_type, 0u - Bits32());
    case vtUnsignedInteger:
        // Negating an UnsignedInteger yields an Integer: 5 becomes the Integer -5.
        return Make32(vtInteger, 0u - Bits32());
    case vtFloat:
        return CDDCommonVariant(-StoredFloat());
    case vtDouble:
        return CDDCommonVariant(-StoredDouble());
    case vtCurrency:
        // Built through the long double constructor, so the result is again a Currency.
        return CDDCommonVariant(static_cast<long double>(-StoredDouble()));
    default:
        // Null, Boolean, Byte, String, DateTime and unknown tags cannot be negated.
        throw EVariantException(kVariantUnexpectedType, "CDDCommonVariant::operator-()", kVariantUnexpectedTypeText);
    }
}

CDDCommonVariant CDDCommonVariant::Step(std::uint32_t delta, const char* pointerSource, const char* refusedSource)
{
    // Shared by both increments and both decrements. Adding 0xFFFFFFFF is adding -1 modulo 2^32: 5
    // becomes 4.
    RefusePointer(pointerSource);
    enumVariantType resultKind = m_type;
    switch (m_type) {
    case vtInteger:
    case vtLong:
    case vtUnsignedLong:
        break;
    case vtUnsignedInteger:
        // An UnsignedInteger stays an UnsignedInteger in place, but the returned copy is tagged
        // Integer.
        resultKind = vtInteger;
        break;
    default:
        throw EVariantException(kVariantUnexpectedType, refusedSource, kVariantUnexpectedTypeText);
    }
    // A copy taken before the change, holding only the low 32 bits, with its upper bytes zero.
    CDDCommonVariant before = Make32(resultKind, Bits32());
    // Wraps modulo 2^32: an Integer 0x7FFFFFFF becomes 0x80000000, which getInt reads as
    // -2147483648.
    Store32(Bits32() + delta);
    return before;
}

CDDCommonVariant CDDCommonVariant::operator++()
{
    return Step(1u, "CDDCommonVariant::operator++()", "CDDCommonVariant::operator++()");
}

CDDCommonVariant CDDCommonVariant::operator++(int)
{
    return Step(1u, "CDDCommonVariant::operator++(int)", "CDDCommonVariant::operator++(int)");
}

CDDCommonVariant CDDCommonVariant::operator--()
{
    return Step(0xFFFFFFFFu, "CDDCommonVariant::operator--()", "CDDCommonVariant::operator--()");
}

CDDCommonVariant CDDCommonVariant::operator--(int)
{
    return Step(0xFFFFFFFFu, "CDDCommonVariant::operator++(int)", "CDDCommonVariant::operator--()");
}

CDDCommonVariant CDDCommonVariant::operator!() const
{
    RefusePointer("CDDCommonVariant::operator!()");
    switch (m_type) {
    case vtBoolean:
    case vtByte:
        // The result is always a Boolean; Boolean and Byte test byte 0.
        return CDDCommonVariant(m_value[0] == 0);
    case vtInteger:
    case vtLong:
    case vtUnsignedLong:
    case vtUnsignedInteger:
        return CDDCommonVariant(Bits32() == 0);
    default:
        throw EVariantException(kVariantUnexpectedType, "CDDCommonVariant::operator!()", kVariantUnexpectedTypeText);
    }
}

CDDCommonVariant CDDCommonVariant::operator~() const
{
    RefusePointer("CDDCommonVariant::operator~()");
    switch (m_type) {
    case vtBoolean:
        // A true Boolean gives ~1 = 0xFFFFFFFE, the Integer -2.
        return Make32(vtInteger, ~static_cast<std::uint32_t>(m_value[0]));
    case vtByte:
        return Make32(vtInteger, ~static_cast<std::uint32_t>(ByteValue()));
    case vtInteger:
    case vtUnsignedInteger:
        // Integer and UnsignedInteger both yield an Integer.
        return Make32(vtInteger, ~Bits32());
    case vtLong:
    case vtUnsignedLong:
        // Long and UnsignedLong keep their own type.
        return Make32(m_type, ~Bits32());
    default:
        throw EVariantException(kVariantUnexpectedType, "CDDCommonVariant::operator~()", kVariantUnexpectedTypeText);
    }
}

// ---- text and XML forms -----------------------------------------------------

CStrPP CDDCommonVariant::ToString(int level) const
{
    // A negative level gives the empty text.
    if (level < 0)
        return CStrPP();
    // A pointer value prints "pointer" without reading the address.
    if (m_isPointer)
        return CStrPP("pointer");
    if (m_type == vtNull)
        return CStrPP("NULL");
    // Null and Boolean are spelled "NULL", "true" and "false" here, against "Null", "1" and "0"
    // from Text.
    if (m_type == vtBoolean)
        return CStrPP(Truth() ? "true" : "false");
    if (auto text = Text())
        return *text;
    // Only tags unknown to Text reach this throw.
    throw EVariantException(kVariantUnexpectedType, "", kVariantUnexpectedTypeText);
}

void CDDCommonVariant::FromString(const CStrPP&) {}

void CDDCommonVariant::ToXML(std::ostream&) const {}

void CDDCommonVariant::ValueToXML(std::ostream& stream) const
{
    // A pointer value writes an empty VALUE element.
    stream << "<VALUE>";
    if (!m_isPointer) {
        switch (m_type) {
        case vtNull:
            // Null is written as an empty STRING element.
            stream << "<STRING/>";
            break;
        case vtBoolean:
            stream << "<NUMBER>" << (Truth() ? 1 : 0) << "</NUMBER>";
            break;
        case vtInteger:
        case vtLong:
        case vtUnsignedInteger:
            stream << "<NUMBER>" << static_cast<std::int32_t>(Bits32()) << "</NUMBER>";
            break;
        case vtUnsignedLong:
            stream << "<NUMBER>" << Bits32() << "</NUMBER>";
            break;
        case vtFloat:
        case vtDouble:
        case vtCurrency:
            // RealNumber always has a value for these types.
            stream << "<NUMBER>" << *RealNumber() << "</NUMBER>";
            break;
        case vtDateTime:
            stream << "<STRING>" << XmlDateText() << "</STRING>";
            break;
        case vtString:
            stream << "<STRING>" << m_text.get() << "</STRING>";
            break;
        case vtByte:
            // A Byte's character goes inside NUMBER, and a zero byte leaves it empty.
            stream << "<NUMBER>" << ByteText(static_cast<char>(m_value[0])) << "</NUMBER>";
            break;
        default:
            throw EVariantException(kVariantUnexpectedType, "", kVariantUnexpectedTypeText);
        }
    }
    stream << "</VALUE>";
}

std::ostream& operator<<(std::ostream& stream, const CDDCommonVariant& value)
{
    // A pointer value prints the address it was given, not the variable's value.
    if (value.m_isPointer)
        return stream << value.m_address;
    switch (value.m_type) {
    case vtBoolean:
        return stream << (value.Truth() ? 1 : 0);
    case vtInteger:
    case vtUnsignedInteger:
        return stream << static_cast<int>(value.Bits32());
    case vtLong:
        // Sign-extended from 32 bits, so a Long holding 0xFFFFFFFF prints -1.
        return stream << static_cast<long>(static_cast<std::int32_t>(value.Bits32()));
    case vtUnsignedLong:
        return stream << static_cast<unsigned long>(value.Bits32());
    case vtFloat:
        return stream << static_cast<double>(value.StoredFloat());
    case vtDouble:
        return stream << value.StoredDouble();
    case vtCurrency:
        // Widened from the stored double, so it prints no more precision than a Double.
        return stream << static_cast<long double>(value.StoredDouble());
    case vtDateTime:
        return stream << value.DateText();
    case vtString:
        return stream << value.m_text.get();
    case vtByte:
        return stream << ByteText(static_cast<char>(value.m_value[0]));
    default:
        // Null and unknown tags print nothing.
        return stream;
    }
}

// ---- binary form ------------------------------------------------------------

void CDDCommonVariant::Write(std::ostream& stream) const
{
    // The tag goes out as a 32-bit integer, and Read reads it back the same way.
    binio::WriteInt32(stream, m_type);
    binio::WriteUInt8(stream, m_isPointer ? 1 : 0);
    // A pointer value writes only the tag and the flag: no address and no bytes.
    if (m_isPointer)
        return;
    if (m_type == vtString) {
        // The length comes from strlen, so a text is written up to its first NUL.
        const std::size_t length = std::strlen(m_text.get());
        binio::WriteInt32(stream, static_cast<std::int32_t>(length));
        binio::WriteBytes(stream, m_text.get(), length);
    } else {
        // The eight bytes go out raw; they are already little-endian.
        binio::WriteBytes(stream, m_value, kValueBytes);
    }
}

void CDDCommonVariant::Read(std::istream& stream)
{
    // Decoding goes into a temporary, so if any read throws, this value keeps what it held.
    CDDCommonVariant incoming;
    // Any 32-bit tag is accepted; an unknown one makes the later getters throw.
    incoming.m_type = static_cast<enumVariantType>(binio::ReadInt32(stream));
    incoming.m_isPointer = binio::ReadUInt8(stream) != 0;
    if (!incoming.m_isPointer) {
        if (incoming.m_type == vtString) {
            const std::int32_t length = binio::ReadInt32(stream);
            // Rejected before any allocation, because the cast to size_t would turn a negative
            // length into a huge one.
            if (length < 0)
                throw ESerializeException(kSerializeWrongSignature, "Deserialize", "Negative text length");
            incoming.m_text = ReadText(stream, static_cast<std::size_t>(length));
        } else {
            // Non-string values read exactly eight bytes, matching Write.
            binio::ReadBytes(stream, incoming.m_value, kValueBytes);
        }
    }
    *this = std::move(incoming);
}
