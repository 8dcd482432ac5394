/*
 * Tests the typed getters and operators of CDDCommonVariant. A getter table pairs each getter with
 * how its result is rendered as text and with the exact EVariantException it throws for a kind it
 * refuses. Outcome runs a call and returns the result, "X" for the expected refusal, or the texts
 * of any other refusal, so whole rows of a table compare at once. The conversion table, the unary
 * operator table and the step tests all feed values through these helpers. Kinds with no
 * constructor, and Doubles holding a packed date, are built from raw bits by ReadValue and
 * PackedDate.
 */
#include "core/values/DDCommonVariant.h"

#include "core/values/BinaryIO.h"
#include "core/values/VariantException.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <sstream>

namespace {

// A value of any kind number, as only the binary form can make it.
CDDCommonVariant ReadValue(std::int32_t kind, std::uint64_t bytes)
{
    // Writes the signature, version 1, the kind, a zero pointer flag and then the eight bytes as a
    // double, the order the stream reader expects, so kinds 0 and 13 can be made too.
    std::ostringstream out;
    binio::WriteInt32(out, enumDDVariantSign);
    binio::WriteInt32(out, 1);
    binio::WriteInt32(out, kind);
    binio::WriteUInt8(out, 0);
    binio::WriteDouble(out, std::bit_cast<double>(bytes));
    std::istringstream in(out.str());
    CDDCommonVariant value;
    CDDPersistent::ReadExpected(in, value, "Deserialize", "Deserialize_Object");
    return value;
}

// A Double whose eight bytes are the packed date b0 (first) to b7.
CDDCommonVariant PackedDate(std::array<std::uint8_t, 8> b)
{
    // Builds the pattern from b7 down to b0, so b0 becomes the lowest byte, the one the
    // little-endian binary form writes first. {0x69, 0x0C, 0x8F, ...} gives bits ending in 8F0C69.
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | b[static_cast<std::size_t>(i)];
    return CDDCommonVariant(std::bit_cast<double>(bits));
}

std::string Printf(const char* format, auto value)
{
    // snprintf truncates anything past 64 bytes, but the %.9g and %.17g texts formatted here stay
    // well under that.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The number, source and description an expected EVariantException must match exactly.
struct Refusal {
    std::uint32_t number;
    const char* source;
    const char* description;
};

// "X" when `call` throws exactly `expected`; the thrown texts when it throws
// something else; otherwise what `call` returns.
std::string Outcome(const std::function<std::string()>& call, const Refusal& expected)
{
    // Only EVariantException is caught, so any other exception leaves Outcome and fails the test.
    // A different refusal returns its number in eight hex digits and both texts in brackets, so a
    // failing cell shows which refusal came instead.
    try {
        return call();
    } catch (const EVariantException& e) {
        if (e.getErrorNumber() == expected.number && e.getErrorSource() == expected.source &&
            e.getErrorDescription() == expected.description)
            return "X";
        return Printf("%08X ", e.getErrorNumber()) + "[" + static_cast<const char*>(e.getErrorSource()) + "] [" +
               static_cast<const char*>(e.getErrorDescription()) + "]";
    }
}

// These descriptions are compared with the thrown text character for character, spelling included.
constexpr const char* kUnexpected = "Unexepected variant type.";
constexpr const char* kPointer = "This function cannot be use with pointer.";

// refused is the exception a getter throws for a kind it does not accept. pointerSource is the
// source it names when it refuses a pointer value, always with number 0xFFFF0000 and kPointer as
// description.
struct Getter {
    const char* name;
    std::function<std::string(const CDDCommonVariant&)> render;
    Refusal refused;
    const char* pointerSource;
};

// getByte shows the character's code as an unsigned number; reals show every digit.
const Getter kGetters[] = {
    {"getBool", [](const CDDCommonVariant& v) { return std::string(v.getBool() ? "true" : "false"); },
     {0xFFFF0000, "bool CDDCommonVariant::getBool(void) const", kUnexpected},
     "CDDCommonVariant::getBool(void)"},
    {"getByte", [](const CDDCommonVariant& v) { return std::to_string(static_cast<unsigned char>(v.getByte())); },
     {0xFFFF0000, "char CDDCommonVariant::getByte(void) const ", kUnexpected},
     "CDDCommonVariant::getByte(void)"},
    {"getInt", [](const CDDCommonVariant& v) { return std::to_string(v.getInt()); },
     {0xFFFF0000, "int CDDCommonVariant::getInt(void) const", kUnexpected},
     "CDDCommonVariant::getInt(void)"},
    {"getLong", [](const CDDCommonVariant& v) { return std::to_string(v.getLong()); },
     {0xFFFF0000, "long CDDCommonVariant::getLong(void) const", kUnexpected},
     "CDDCommonVariant::getLong(void)"},
    {"getUnsignedLong", [](const CDDCommonVariant& v) { return std::to_string(v.getUnsignedLong()); },
     {0xFFFF0002, "Variant::getLong()", "Cannot convert type into Long"},
     "CDDCommonVariant::getUnsignedLong(void)"},
    {"getFloat", [](const CDDCommonVariant& v) { return Printf("%.9g", v.getFloat()); },
     {0xFFFF0002, "Variant::operator int()", "Cannot convert type into int"},
     "CDDCommonVariant::getFloat(void)"},
    {"getDouble", [](const CDDCommonVariant& v) { return Printf("%.17g", v.getDouble()); },
     {0xFFFF0002, "Variant::operator double()", "Cannot convert type into double"},
     "CDDCommonVariant::getDouble(void)"},
    {"getCurrency", [](const CDDCommonVariant& v) { return Printf("%.17Lg", v.getCurrency()); },
     {0xFFFF0002, "Variant::operator long double()", "Cannot convert type into long double"},
     "CDDCommonVariant::getCurrency(void)"},
    {"getString", [](const CDDCommonVariant& v) { return std::string(v.getString()); },
     {0xFFFF0002, "Variant::operator string()", "Cannot convert type into string"},
     "CDDCommonVariant::getString(void)"},
    {"getcCharString", [](const CDDCommonVariant& v) { return std::string(v.getcCharString().get()); },
     {0xFFFF0002, "Variant::operator string()", "Cannot convert type into string"},
     "CDDCommonVariant::getcCharString(void)"},
    {"getCharString", [](const CDDCommonVariant& v) { return std::string(v.getCharString().get()); },
     {0xFFFF0002, "Variant::operator string()", "Cannot convert type into string"},
     "CDDCommonVariant::getCharString(void)"},
    {"getDateTime", [](const CDDCommonVariant& v) { return std::to_string(v.getDateTime()); },
     {0xFFFF0002, "Variant::operator getDateTime()", "Cannot convert type into date-time format"},
     "CDDCommonVariant::getDateTime(void)"},
};
// Sizes each row's cell array, so a row with more cells than there are getters does not compile.
constexpr std::size_t kGetterCount = std::size(kGetters);

struct ConversionRow {
    const char* name;
    CDDCommonVariant value;
    // Per getter in kGetters order: the result, or X for the getter's refusal.
    std::array<const char*, kGetterCount> cells;
};

// 2^63 written out, exact in a double; the rows use values near it, subtracting 1024 or adding
// 2048.
constexpr double kTwoTo63 = 9223372036854775808.0;
const float kFloatNaN = std::numeric_limits<float>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

} // namespace

// glibc prints "nan", "inf" and two exponent digits ("3e+09"), where the
// Windows run time printed "1.#QNAN", "1.#INF" and "3e+009".
TEST(DDCommonVariant, ConversionTable)
{
    // Integer getters truncate a real toward zero and keep the low 32 bits of its integer part:
    // 3e9 gives 3000000000 - 4294967296 = -1294967296, 2^40+5 gives 5 and 2^63-1024 gives -1024.
    // The values 1e39, -infinity and NaN give 0. getUnsignedLong reads the same 32 bits unsigned,
    // so -7 gives 4294967289. getByte accepts only Null, Boolean, String and Byte, and a String
    // yields its first character, 120 for "xyz".
    const ConversionRow rows[] = {
        // Columns: getBool getByte getInt getLong getUnsignedLong getFloat getDouble getCurrency
        //          getString getcCharString getCharString getDateTime
        {"Null", CDDCommonVariant(), {"false", "0", "0", "0", "0", "0", "0", "0", "Null", "X", "X", "X"}},
        {"true", CDDCommonVariant(true), {"true", "1", "1", "1", "1", "1", "1", "1", "1", "true", "true", "X"}},
        {"false", CDDCommonVariant(false), {"false", "0", "0", "0", "0", "0", "0", "0", "0", "false", "false", "X"}},
        {"Integer -7", CDDCommonVariant(-7), {"true", "X", "-7", "-7", "4294967289", "-7", "-7", "-7", "-7", "-7", "-7", "X"}},
        {"Integer 0", CDDCommonVariant(0), {"false", "X", "0", "0", "0", "0", "0", "0", "0", "0", "0", "X"}},
        {"Integer 1234567890", CDDCommonVariant(1234567890),
         {"true", "X", "1234567890", "1234567890", "1234567890", "1.23456794e+09", "1234567890", "1234567890",
          "1234567890", "1234567890", "1234567890", "X"}},
        {"Integer min", CDDCommonVariant(INT_MIN),
         {"true", "X", "-2147483648", "-2147483648", "2147483648", "-2.14748365e+09", "-2147483648", "-2147483648",
          "-2147483648", "-2147483648", "-2147483648", "X"}},
        {"Long 123", CDDCommonVariant(123L), {"true", "X", "123", "123", "123", "123", "123", "123", "123", "123", "123", "123"}},
        {"Long -1", CDDCommonVariant(-1L),
         {"true", "X", "-1", "-1", "4294967295", "-1", "-1", "-1", "-1", "-1", "-1", "-1"}},
        {"Float -2.5", CDDCommonVariant(-2.5f),
         {"true", "X", "-2", "-2", "4294967294", "-2.5", "-2.5", "-2.5", "-2.5", "-2.500000", "-2.500000", "X"}},
        {"Float NaN", CDDCommonVariant(kFloatNaN), {"false", "X", "0", "0", "0", "nan", "nan", "nan", "nan", "nan", "nan", "X"}},
        {"Float 0", CDDCommonVariant(0.0f), {"false", "X", "0", "0", "0", "0", "0", "0", "0", "0.000000", "0.000000", "X"}},
        {"Double 2.9", CDDCommonVariant(2.9),
         {"true", "X", "2", "2", "2", "2.9000001", "2.8999999999999999", "2.8999999999999999", "2.9", "2.900000",
          "2.900000", "X"}},
        {"Double -2.9", CDDCommonVariant(-2.9),
         {"true", "X", "-2", "-2", "4294967294", "-2.9000001", "-2.8999999999999999", "-2.8999999999999999", "-2.9",
          "-2.900000", "-2.900000", "X"}},
        {"Double 0.1", CDDCommonVariant(0.1),
         {"true", "X", "0", "0", "0", "0.100000001", "0.10000000000000001", "0.10000000000000001", "0.1", "0.100000",
          "0.100000", "X"}},
        {"Double 3e9", CDDCommonVariant(3.0e9),
         {"true", "X", "-1294967296", "-1294967296", "3000000000", "3e+09", "3000000000", "3000000000", "3e+09",
          "3000000000.000000", "3000000000.000000", "X"}},
        {"Double 2^40+5", CDDCommonVariant(1099511627781.0),
         {"true", "X", "5", "5", "5", "1.09951163e+12", "1099511627781", "1099511627781", "1.1e+12",
          "1099511627781.000000", "1099511627781.000000", "X"}},
        {"Double -(2^40+5)", CDDCommonVariant(-1099511627781.0),
         {"true", "X", "-5", "-5", "4294967291", "-1.09951163e+12", "-1099511627781", "-1099511627781", "-1.1e+12",
          "-1099511627781.000000", "-1099511627781.000000", "X"}},
        {"Double 2^63-1024", CDDCommonVariant(kTwoTo63 - 1024),
         {"true", "X", "-1024", "-1024", "4294966272", "9.22337204e+18", "9.2233720368547748e+18", "9.2233720368547748e+18",
          "9.223e+18", "9223372036854774784.000000", "9223372036854774784.000000", "X"}},
        {"Double 2^63", CDDCommonVariant(kTwoTo63),
         {"true", "X", "0", "0", "0", "9.22337204e+18", "9.2233720368547758e+18", "9.2233720368547758e+18", "9.223e+18",
          "9223372036854775808.000000", "9223372036854775808.000000", "X"}},
        {"Double -2^63+2048", CDDCommonVariant(-kTwoTo63 + 2048),
         {"true", "X", "2048", "2048", "2048", "-9.22337204e+18", "-9.2233720368547738e+18", "-9.2233720368547738e+18",
          "-9.223e+18", "-9223372036854773760.000000", "-9223372036854773760.000000", "X"}},
        {"Double 1e39", CDDCommonVariant(1e39),
         {"true", "X", "0", "0", "0", "inf", "9.9999999999999994e+38", "9.9999999999999994e+38", "1e+39",
          "999999999999999939709166371603178586112.000000", "999999999999999939709166371603178586112.000000", "X"}},
        {"Double -inf", CDDCommonVariant(-kInf),
         {"true", "X", "0", "0", "0", "-inf", "-inf", "-inf", "-inf", "-inf", "-inf", "X"}},
        {"Currency -2.9", CDDCommonVariant(-2.9L),
         {"true", "X", "-2", "-2", "4294967294", "-2.9000001", "-2.8999999999999999", "-2.8999999999999999", "-2.9",
          "-2.900000", "-2.900000", "X"}},
        {"DateTime 86400", CDDCommonVariant::FromDateTime(86400),
         {"X", "X", "X", "X", "X", "X", "X", "X", "02-01-1970", "02-01-1970", "02-01-1970", "86400"}},
        {"DateTime -1", CDDCommonVariant::FromDateTime(-1),
         {"X", "X", "X", "X", "X", "X", "X", "X", "31-12-1969", "31-12-1969", "31-12-1969", "-1"}},
        {"String xyz", CDDCommonVariant("xyz"), {"X", "120", "X", "X", "X", "X", "X", "X", "xyz", "xyz", "xyz", "X"}},
        {"String empty", CDDCommonVariant(""), {"X", "0", "X", "X", "X", "X", "X", "X", "", "", "", "X"}},
        {"Byte A", CDDCommonVariant('A'), {"true", "65", "65", "65", "65", "65", "65", "65", "A", "A", "A", "X"}},
        {"Byte FF", CDDCommonVariant('\xFF'),
         {"true", "255", "-1", "-1", "4294967295", "-1", "-1", "-1", "\xFF", "\xFF", "\xFF", "X"}},
        {"Byte 0", CDDCommonVariant('\0'), {"false", "0", "0", "0", "0", "0", "0", "0", "", "", "", "X"}},
        {"UnsignedLong max", CDDCommonVariant(0xFFFFFFFFul),
         {"true", "X", "-1", "-1", "4294967295", "4.2949673e+09", "4294967295", "4294967295", "4294967295",
          "4294967295", "4294967295", "-1"}},
        {"UnsignedLong 0", CDDCommonVariant(0ul), {"false", "X", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
        {"UnsignedInteger max", CDDCommonVariant(0xFFFFFFFFu),
         {"true", "X", "-1", "-1", "4294967295", "-1", "-1", "-1", "-1", "4294967295", "4294967295", "X"}},
        {"kind 13", ReadValue(13, 1), {"X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X"}},
        {"kind 0", ReadValue(0, 0), {"X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "X"}},
    };
    // getString follows the float format, so 2^40+5 shows as 1.1e+12 under the default, while the
    // two character forms print reals with six decimals. getFloat rounds to float, so 1e39 becomes
    // inf. getDateTime accepts only Long, UnsignedLong and DateTime, and a DateTime refuses every
    // number getter. An UnsignedInteger of 0xFFFFFFFF gives "-1" from getString but 4294967295
    // from the character forms.
    for (const auto& row : rows) {
        for (std::size_t g = 0; g < kGetterCount; ++g) {
            const Getter& getter = kGetters[g];
            // A cell of "X" demands the getter's own number, source and description, not just any
            // EVariantException.
            EXPECT_EQ(Outcome([&] { return getter.render(row.value); }, getter.refused), row.cells[g])
                << row.name << " " << getter.name;
        }
    }
}

TEST(DDCommonVariant, CharStringOfAByteIsTheCharacterAndAZero)
{
    // The character form of a Byte holds the character and then a terminating zero, so for '\0'
    // the first two positions are both zero.
    const auto text = CDDCommonVariant('\0').getcCharString();
    EXPECT_EQ(text[0], '\0');
    EXPECT_EQ(text[1], '\0');
    EXPECT_STREQ(CDDCommonVariant('q').getCharString().get(), "q");
}

TEST(DDCommonVariant, PointerValueIsRefusedByEveryConversionAndOperator)
{
    int variable = 42;
    // A value made from an address keeps the kind of the pointed-to type, Integer here, but every
    // getter refuses it, each naming its own pointerSource.
    CDDCommonVariant pointer(&variable);
    EXPECT_TRUE(pointer.IsPointer());
    EXPECT_EQ(pointer.getVariantType(), vtInteger);
    EXPECT_EQ(pointer.getPointer(), &variable);
    EXPECT_EQ(pointer.getcPointer(), &variable);
    for (const Getter& getter : kGetters)
        EXPECT_EQ(Outcome([&] { return getter.render(pointer); }, {0xFFFF0000, getter.pointerSource, kPointer}), "X")
            << getter.name;

    const struct {
        const char* source;
        std::function<void(CDDCommonVariant&)> call;
    } operations[] = {
        {"CDDCommonVariant::getDateTime(void)", [](CDDCommonVariant& v) { v.GetDateTime(); }},
        {"CDDCommonVariant::operator-()", [](CDDCommonVariant& v) { -v; }},
        {"CDDCommonVariant::operator++()", [](CDDCommonVariant& v) { ++v; }},
        {"CDDCommonVariant::operator++(int)", [](CDDCommonVariant& v) { v++; }},
        {"CDDCommonVariant::operator--()", [](CDDCommonVariant& v) { --v; }},
        {"CDDCommonVariant::operator++(int)", [](CDDCommonVariant& v) { v--; }},
        {"CDDCommonVariant::operator!()", [](CDDCommonVariant& v) { !v; }},
        {"CDDCommonVariant::operator~()", [](CDDCommonVariant& v) { ~v; }},
    };
    for (const auto& op : operations) {
        const Refusal expected{0xFFFF0000, op.source, kPointer};
        EXPECT_EQ(Outcome([&] { op.call(pointer); return std::string(); }, expected), "X") << op.source;
    }
    // The operators that would change the value in place refuse before touching it, so the
    // pointed-to int still reads 42 and the stored address is unchanged.
    EXPECT_EQ(variable, 42);
    EXPECT_EQ(pointer.getcPointer(), &variable);
}

TEST(DDCommonVariant, PointerConstructorsNameTheVariableType)
{
    static const int i = 0;
    static const unsigned int ui = 0;
    static const long l = 0;
    static const unsigned long ul = 0;
    static const bool b = false;
    static const float f = 0;
    static const double d = 0;
    static const long double ld = 0;
    const struct {
        CDDCommonVariant value;
        const void* address;
        enumVariantType kind;
    } cases[] = {
        {&i, &i, vtInteger},  {&ui, &ui, vtUnsignedInteger}, {&l, &l, vtLong},    {&ul, &ul, vtUnsignedLong},
        {&b, &b, vtBoolean},  {&f, &f, vtFloat},             {&d, &d, vtDouble},  {&ld, &ld, vtCurrency},
    };
    // Each overload takes its kind from the pointee type, so a long double address gives a
    // Currency pointer and an unsigned int address an UnsignedInteger pointer.
    for (const auto& c : cases) {
        EXPECT_TRUE(c.value.IsPointer());
        EXPECT_EQ(c.value.getVariantType(), c.kind);
        EXPECT_EQ(c.value.getcPointer(), c.address);
        EXPECT_EQ(CDDCommonVariant(c.value).getcPointer(), c.address) << "copies keep the address";
    }
    EXPECT_EQ(CDDCommonVariant(7).getcPointer(), nullptr);
    EXPECT_FALSE(CDDCommonVariant(7).IsPointer());
}

TEST(DDCommonVariant, IntAndLongStayDistinctAndDateTimeHasItsOwnFactory)
{
    // Overload resolution alone picks the kind, so a literal's type decides it: 5 is Integer, 5L
    // Long, 5u UnsignedInteger and 5.0L Currency.
    EXPECT_EQ(CDDCommonVariant(5).getVariantType(), vtInteger);
    EXPECT_EQ(CDDCommonVariant(5L).getVariantType(), vtLong);
    EXPECT_EQ(CDDCommonVariant(5u).getVariantType(), vtUnsignedInteger);
    EXPECT_EQ(CDDCommonVariant(5ul).getVariantType(), vtUnsignedLong);
    EXPECT_EQ(CDDCommonVariant('5').getVariantType(), vtByte);
    EXPECT_EQ(CDDCommonVariant(true).getVariantType(), vtBoolean);
    EXPECT_EQ(CDDCommonVariant(5.0f).getVariantType(), vtFloat);
    EXPECT_EQ(CDDCommonVariant(5.0).getVariantType(), vtDouble);
    EXPECT_EQ(CDDCommonVariant(5.0L).getVariantType(), vtCurrency);
    EXPECT_EQ(CDDCommonVariant("5").getVariantType(), vtString);
    EXPECT_EQ(CDDCommonVariant(CStrPP("5")).getVariantType(), vtString);
    EXPECT_EQ(CDDCommonVariant().getVariantType(), vtNull);

    // A long always makes a Long, and a date needs FromDateTime. That is why 86400 prints as 86400
    // one way and as 02-01-1970, one day after the epoch, the other.
    const long seconds = 86400;
    const CDDCommonVariant asLong(seconds);
    const CDDCommonVariant asDate = CDDCommonVariant::FromDateTime(seconds);
    EXPECT_EQ(asLong.getVariantType(), vtLong);
    EXPECT_STREQ(asLong.getString(), "86400");
    EXPECT_EQ(asDate.getVariantType(), vtDateTime);
    EXPECT_STREQ(asDate.getString(), "02-01-1970");

    // The long getters keep the overload: a Long read back makes a Long again.
    EXPECT_EQ(CDDCommonVariant(asLong.getLong()).getVariantType(), vtLong);
    EXPECT_EQ(CDDCommonVariant(CDDCommonVariant(7ul).getUnsignedLong()).getVariantType(), vtUnsignedLong);
}

TEST(DDCommonVariant, SixtyFourBitLongsKeepTheirLowThirtyTwoBits)
{
    // With a 64-bit long the getters keep the low 32 bits: 0x100000005 gives 5, -0x100000001
    // (0xFFFFFFFEFFFFFFFF) gives -1, and 0xFFFFFFFF read as signed gives -1.
    EXPECT_EQ(CDDCommonVariant(0x100000005L).getLong(), 5);
    EXPECT_EQ(CDDCommonVariant(-0x100000001L).getLong(), -1);
    EXPECT_EQ(CDDCommonVariant(0x1FFFFFFFFul).getUnsignedLong(), 0xFFFFFFFFul);
    EXPECT_EQ(CDDCommonVariant(0xFFFFFFFFul).getLong(), -1);
}

TEST(DDCommonVariant, TextConstructorsCopyTheText)
{
    char text[] = "abc";
    const CDDCommonVariant fromText(text);
    CStrPP string("def");
    const CDDCommonVariant fromString(string);
    // Changing both sources after construction shows that each value holds its own copy of the
    // text; a null char pointer makes an empty String.
    text[0] = 'X';
    string = "XYZ";
    EXPECT_STREQ(fromText.getString(), "abc");
    EXPECT_STREQ(fromString.getString(), "def");
    EXPECT_STREQ(CDDCommonVariant(static_cast<const char*>(nullptr)).getString(), "");
}

TEST(DDCommonVariant, CopyAssignmentAndMove)
{
    CDDCommonVariant text("kept");
    const CDDCommonVariant& alias = text;
    // Assigning a value to itself through a reference must keep its text intact.
    text = alias;
    EXPECT_STREQ(text.getString(), "kept");

    CDDCommonVariant copy;
    {
        const CDDCommonVariant source("copied");
        copy = source;
    }
    EXPECT_STREQ(copy.getString(), "copied") << "the copy owns its text";

    copy = CDDCommonVariant(9L);
    EXPECT_EQ(copy.getVariantType(), vtLong);
    EXPECT_EQ(copy.getLong(), 9);

    // Both move construction and move assignment leave the source a Null value, whose getString is
    // "Null".
    CDDCommonVariant moved(std::move(text));
    EXPECT_STREQ(moved.getString(), "kept");
    EXPECT_EQ(text.getVariantType(), vtNull);
    EXPECT_STREQ(text.getString(), "Null");
    text = std::move(moved);
    EXPECT_STREQ(text.getString(), "kept");
    EXPECT_EQ(moved.getVariantType(), vtNull);
}

namespace {

const char* KindName(enumVariantType kind)
{
    // Two-letter labels indexed by kind number 1 to 12; any other number, such as 13, gets "?".
    static const char* const names[] = {"?", "Nu", "Bo", "In", "Lo", "Fl", "Do", "Cu", "DT", "St", "By", "UL", "UI"};
    return (kind >= 1 && kind <= 12) ? names[kind] : "?";
}

std::string Show(const CDDCommonVariant& value)
{
    // Prefixes the ToString(1) text with the kind label, so a result's kind and value are checked
    // together, as in "In:-5".
    return std::string(KindName(value.getVariantType())) + ":" + static_cast<const char*>(value.ToString(1));
}

} // namespace

TEST(DDCommonVariant, UnaryOperatorTable)
{
    const Refusal minus{0xFFFF0000, "CDDCommonVariant::operator-()", kUnexpected};
    const Refusal increment{0xFFFF0000, "CDDCommonVariant::operator++()", kUnexpected};
    const Refusal notOp{0xFFFF0000, "CDDCommonVariant::operator!()", kUnexpected};
    const Refusal complement{0xFFFF0000, "CDDCommonVariant::operator~()", kUnexpected};
    const Refusal toString{0xFFFF0000, "", kUnexpected};
    // The incremented column shows that ++ returns the value from before the step, with an
    // UnsignedInteger returned as an Integer, while the stepped value keeps its kind. Reals,
    // Booleans, Null, dates and texts refuse ++ and are left as they were.
    const struct {
        CDDCommonVariant value;
        const char* negated;
        const char* incremented; // what ++ returns
        const char* afterwards;  // the value after ++
        const char* notted;
        const char* complemented;
    } rows[] = {
        {CDDCommonVariant(), "X", "X", "Nu:NULL", "X", "X"},
        {CDDCommonVariant(true), "X", "X", "Bo:true", "Bo:false", "In:-2"},
        {CDDCommonVariant(false), "X", "X", "Bo:false", "Bo:true", "In:-1"},
        {CDDCommonVariant(5), "In:-5", "In:5", "In:6", "Bo:false", "In:-6"},
        {CDDCommonVariant(0), "In:0", "In:0", "In:1", "Bo:true", "In:-1"},
        {CDDCommonVariant(INT_MAX), "In:-2147483647", "In:2147483647", "In:-2147483648", "Bo:false", "In:-2147483648"},
        {CDDCommonVariant(INT_MIN), "In:-2147483648", "In:-2147483648", "In:-2147483647", "Bo:false", "In:2147483647"},
        {CDDCommonVariant(7L), "Lo:-7", "Lo:7", "Lo:8", "Bo:false", "Lo:-8"},
        {CDDCommonVariant(1.5f), "Fl:-1.5", "X", "Fl:1.5", "X", "X"},
        {CDDCommonVariant(2.5), "Do:-2.5", "X", "Do:2.5", "X", "X"},
        {CDDCommonVariant(2.5L), "Cu:-2.5", "X", "Cu:2.5", "X", "X"},
        {CDDCommonVariant::FromDateTime(5), "X", "X", "DT:01-01-1970", "X", "X"},
        {CDDCommonVariant("s"), "X", "X", "St:s", "X", "X"},
        {CDDCommonVariant('\0'), "X", "X", "By:", "Bo:true", "In:-1"},
        {CDDCommonVariant('\xFF'), "X", "X", "By:\xFF", "Bo:false", "In:0"},
        {CDDCommonVariant(3ul), "UL:4294967293", "UL:3", "UL:4", "Bo:false", "UL:4294967292"},
        {CDDCommonVariant(0xFFFFFFFFul), "UL:1", "UL:4294967295", "UL:0", "Bo:false", "UL:0"},
        {CDDCommonVariant(3u), "In:-3", "In:3", "UI:4", "Bo:false", "In:-4"},
        {CDDCommonVariant(0u), "In:0", "In:0", "UI:1", "Bo:true", "In:-1"},
        {ReadValue(13, 0), "X", "X", "X", "X", "X"},
    };
    // Integer results wrap at 32 bits: INT_MAX steps to INT_MIN, -INT_MIN stays INT_MIN, and the
    // negative of 0xFFFFFFFF as an UnsignedLong is 1. Wherever it is accepted, ! yields a Boolean.
    // - and ~ of an UnsignedInteger yield an Integer, and ~ of a Byte yields an Integer with the
    // byte taken as signed, so ~'\xFF' is 0.
    for (const auto& row : rows) {
        // The row's own text labels any failure; the kind-13 row is labelled "X", because ToString
        // refuses that kind.
        const std::string name = Outcome([&] { return Show(row.value); }, toString);
        EXPECT_EQ(Outcome([&] { return Show(-row.value); }, minus), row.negated) << name;
        EXPECT_EQ(Outcome([&] { return Show(!row.value); }, notOp), row.notted) << name;
        EXPECT_EQ(Outcome([&] { return Show(~row.value); }, complement), row.complemented) << name;
        CDDCommonVariant stepped(row.value);
        EXPECT_EQ(Outcome([&] { return Show(++stepped); }, increment), row.incremented) << name;
        // This is checked after a refused ++ as well, so a refusal must leave the value as it was.
        EXPECT_EQ(Outcome([&] { return Show(stepped); }, toString), row.afterwards) << name;
    }
}

TEST(DDCommonVariant, AllFourStepsReturnTheValueBeforeTheStep)
{
    const struct {
        const char* name;
        std::function<CDDCommonVariant(CDDCommonVariant&)> step;
        int after;
        const char* refusedSource;
    } steps[] = {
        {"++x", [](CDDCommonVariant& v) { return ++v; }, 6, "CDDCommonVariant::operator++()"},
        {"x++", [](CDDCommonVariant& v) { return v++; }, 6, "CDDCommonVariant::operator++(int)"},
        {"--x", [](CDDCommonVariant& v) { return --v; }, 4, "CDDCommonVariant::operator--()"},
        {"x--", [](CDDCommonVariant& v) { return v--; }, 4, "CDDCommonVariant::operator--()"},
    };
    for (const auto& s : steps) {
        CDDCommonVariant value(5u);
        // Starting from UnsignedInteger 5, prefix and postfix forms alike return the old value 5
        // as an Integer and leave the operand an UnsignedInteger, 6 after a step up and 4 after a
        // step down.
        const CDDCommonVariant before = s.step(value);
        EXPECT_EQ(before.getVariantType(), vtInteger) << s.name;
        EXPECT_EQ(before.getInt(), 5) << s.name;
        EXPECT_EQ(value.getVariantType(), vtUnsignedInteger) << s.name;
        EXPECT_EQ(value.getInt(), s.after) << s.name;

        CDDCommonVariant text("t");
        const Refusal expected{0xFFFF0000, s.refusedSource, kUnexpected};
        // A String refuses every step, and reading it afterwards shows the refused step left its
        // text unchanged.
        EXPECT_EQ(Outcome([&] { return Show(s.step(text)); }, expected), "X") << s.name;
        EXPECT_STREQ(text.getString(), "t");
    }
    CDDCommonVariant bottom(INT_MIN);
    // Decrementing INT_MIN wraps to INT_MAX, the reverse of INT_MAX stepping up to INT_MIN.
    bottom--;
    EXPECT_EQ(bottom.getInt(), INT_MAX);
}

TEST(DDCommonVariant, GetDateTimeUnpacksThePackedDate)
{
    // From these expectations: byte 0 is years since 1900 (0x69 = 105) and byte 1 the month
    // counted from 1 (12 gives tm_mon 11). Byte 2 holds the day in its low five bits and the
    // weekday in its top three (0x8F gives 15 and 4). Byte 3 holds the hour in its low five bits
    // and daylight saving in bit 7 (0x8E gives 14 and 1). Byte 4 is the minutes, and bytes 5 and 6
    // are a little-endian millisecond count of which whole seconds are kept (0x3039 = 12345 gives
    // 12).
    const std::tm t = PackedDate({0x69, 0x0C, 0x8F, 0x8E, 0x1E, 0x39, 0x30, 0x00}).GetDateTime();
    EXPECT_EQ(t.tm_year, 105);
    EXPECT_EQ(t.tm_mon, 11);
    EXPECT_EQ(t.tm_mday, 15);
    EXPECT_EQ(t.tm_wday, 4);
    EXPECT_EQ(t.tm_hour, 14);
    EXPECT_EQ(t.tm_isdst, 1);
    EXPECT_EQ(t.tm_min, 30);
    EXPECT_EQ(t.tm_sec, 12);
    EXPECT_EQ(t.tm_yday, 348);

    // Bits 5 and 6 of the hour byte are ignored; weekday 7 is Sunday (0).
    const std::tm u = PackedDate({0x00, 0x01, 0xE1, 0x60 | 23, 59, 0xE7, 0x03, 0xAA}).GetDateTime();
    // Here 0xE1 gives day 1 and weekday 7, 0x03E7 = 999 ms gives 0 seconds, and byte 7 (0xAA)
    // changes none of the fields checked.
    EXPECT_EQ(u.tm_year, 0);
    EXPECT_EQ(u.tm_mon, 0);
    EXPECT_EQ(u.tm_mday, 1);
    EXPECT_EQ(u.tm_wday, 0);
    EXPECT_EQ(u.tm_hour, 23);
    EXPECT_EQ(u.tm_isdst, 0);
    EXPECT_EQ(u.tm_min, 59);
    EXPECT_EQ(u.tm_sec, 0) << "999 ms";
    EXPECT_EQ(u.tm_yday, 0);
}

TEST(DDCommonVariant, DayOfTheYear)
{
    const struct {
        std::uint8_t yearSince1900, month, day;
        int yday;
    } cases[] = {
        {104, 3, 1, 60},   {103, 3, 1, 59},  {104, 12, 31, 365}, {103, 12, 31, 364}, {100, 3, 1, 60},
        {0, 3, 1, 59},     {104, 2, 29, 59}, {104, 1, 1, 0},
        // Months outside the calendar are clamped to it.
        {103, 0, 5, 4},    {103, 13, 1, 365}, {104, 255, 1, 366},
    };
    // tm_yday counts from 0 and adds the leap day after February: March 1 is day 60 in 2004 (104)
    // and 2000 (100) but 59 in 2003 and 1900 (0). A month of 0 counts no earlier months, and any
    // month above 12 counts all twelve, so 103/13/1 is day 365 and 104/255/1 day 366.
    for (const auto& c : cases) {
        const auto value = PackedDate({c.yearSince1900, c.month, c.day, 0, 0, 0, 0, 0});
        EXPECT_EQ(value.GetDateTime().tm_yday, c.yday) << int(c.yearSince1900) << "/" << int(c.month) << "/"
                                                       << int(c.day);
    }
}

TEST(DDCommonVariant, OnlyADoubleHoldsAPackedDate)
{
    const Refusal refused{0xFFFF0002, "Variant::operator getDateTime()", "Cannot convert type into date-time format"};
    const CDDCommonVariant others[] = {CDDCommonVariant(),  CDDCommonVariant(true), CDDCommonVariant(1),
                                       CDDCommonVariant(1L), CDDCommonVariant(1.0f), CDDCommonVariant(1.0L),
                                       CDDCommonVariant::FromDateTime(1), CDDCommonVariant("d"),
                                       CDDCommonVariant('d'), CDDCommonVariant(1ul), CDDCommonVariant(1u)};
    // GetDateTime accepts only a Double, whose bits it reads as a packed date. Every other kind
    // here, DateTime and Currency included, throws the same refusal as the getDateTime getter.
    for (const auto& value : others)
        EXPECT_EQ(Outcome([&] { return std::to_string(value.GetDateTime().tm_year); }, refused), "X")
            << Show(value);
}
