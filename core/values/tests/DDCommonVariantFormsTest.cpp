/*
 * Tests the external forms of CDDCommonVariant: the text from ToString, the XML from ValueToXML,
 * plain stream output, and the binary form written by Serialize and read back through
 * CDDPersistent::ReadExpected. Local helpers build a frame, serialize a value to a string, read
 * one from bytes and capture XML or stream text, so each test compares whole strings. The binary
 * tests pin down the byte layout: header, kind, pointer flag, then value bytes or a length and
 * text. They also show that damaged input throws ESerializeException and leaves the target value
 * as it was. A fixture resets the process-wide float format after each test, because one test
 * changes it.
 */
#include "core/values/DDCommonVariant.h"

#include "core/values/BinaryIO.h"
#include "core/values/SerializeException.h"
#include "core/values/VariantException.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstring>
#include <limits>
#include <sstream>

namespace {

// Prefixes the fields with the header every stream here starts with: the class signature 0x31,
// which the last test checks is ClassType 49, and version 1, each as a little-endian int32.
std::string Frame(const std::string& fields)
{
    return std::string("\x31\0\0\0\x01\0\0\0", 8) + fields;
}

std::string Serialized(const CDDCommonVariant& value)
{
    std::ostringstream out;
    value.Serialize(out);
    return out.str();
}

void ReadInto(CDDCommonVariant& value, const std::string& bytes)
{
    std::istringstream in(bytes);
    // The two texts go into the error ReadExpected throws: the tests below see the first as the
    // error source and, for a wrong signature, the second as the description.
    CDDPersistent::ReadExpected(in, value, "Deserialize", "Deserialize_Object");
}

CDDCommonVariant Read(const std::string& bytes)
{
    CDDCommonVariant value;
    ReadInto(value, bytes);
    return value;
}

std::string Xml(const CDDCommonVariant& value)
{
    std::ostringstream out;
    value.ValueToXML(out);
    return out.str();
}

std::string Streamed(const CDDCommonVariant& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// bit_cast puts exactly the given 64-bit pattern into the double, subnormals and NaN payloads
// included, so the tests can check that the pattern survives.
CDDCommonVariant DoubleWithBits(std::uint64_t bits)
{
    return CDDCommonVariant(std::bit_cast<double>(bits));
}

// Restores the process-wide float format a test changes.
class DDCommonVariantForms : public ::testing::Test {
protected:
    // SetFloatFormat changes state shared by every CStrPP in the process; restoring the default
    // "%0.4lg" keeps one test's format from reaching the next.
    void TearDown() override { CStrPP::SetFloatFormat("%0.4lg"); }
};

} // namespace

// glibc writes two exponent digits ("1e+20") where the Windows run time wrote three.
TEST_F(DDCommonVariantForms, TextForms)
{
    // An UnsignedInteger of 0xFFFFFFFF prints as -1, while an UnsignedLong prints 4294967295.
    // ToString of reals follows the float format, so 1234567.5 gives 1.235e+06 under %0.4lg, while
    // XML and stream give six significant digits. Dates print day-month-year but year-month-day in
    // XML. The "<" of a String is written into XML as it is.
    const struct {
        const char* name;
        CDDCommonVariant value;
        const char* text;  // ToString(1)
        const char* xml;   // ValueToXML
        const char* plain; // stream output
    } rows[] = {
        {"Null", CDDCommonVariant(), "NULL", "<VALUE><STRING/></VALUE>", ""},
        {"true", CDDCommonVariant(true), "true", "<VALUE><NUMBER>1</NUMBER></VALUE>", "1"},
        {"false", CDDCommonVariant(false), "false", "<VALUE><NUMBER>0</NUMBER></VALUE>", "0"},
        {"Integer", CDDCommonVariant(-7), "-7", "<VALUE><NUMBER>-7</NUMBER></VALUE>", "-7"},
        {"Long", CDDCommonVariant(INT_MIN + 0L), "-2147483648", "<VALUE><NUMBER>-2147483648</NUMBER></VALUE>",
         "-2147483648"},
        {"UnsignedInteger", CDDCommonVariant(0xFFFFFFFFu), "-1", "<VALUE><NUMBER>-1</NUMBER></VALUE>", "-1"},
        {"UnsignedLong", CDDCommonVariant(0xFFFFFFFFul), "4294967295", "<VALUE><NUMBER>4294967295</NUMBER></VALUE>",
         "4294967295"},
        {"Float", CDDCommonVariant(1.0f / 3), "0.3333", "<VALUE><NUMBER>0.333333</NUMBER></VALUE>", "0.333333"},
        {"Double", CDDCommonVariant(1e20), "1e+20", "<VALUE><NUMBER>1e+20</NUMBER></VALUE>", "1e+20"},
        {"Currency", CDDCommonVariant(1234567.5L), "1.235e+06", "<VALUE><NUMBER>1.23457e+06</NUMBER></VALUE>",
         "1.23457e+06"},
        {"DateTime", CDDCommonVariant::FromDateTime(1109635200), "01-03-2005",
         "<VALUE><STRING>2005-03-01</STRING></VALUE>", "01-03-2005"},
        {"DateTime 0", CDDCommonVariant::FromDateTime(0), "01-01-1970", "<VALUE><STRING>1970-01-01</STRING></VALUE>",
         "01-01-1970"},
        {"DateTime min", CDDCommonVariant::FromDateTime(INT32_MIN), "13-12-1901",
         "<VALUE><STRING>1901-12-13</STRING></VALUE>", "13-12-1901"},
        {"DateTime max", CDDCommonVariant::FromDateTime(INT32_MAX), "19-01-2038",
         "<VALUE><STRING>2038-01-19</STRING></VALUE>", "19-01-2038"},
        {"String", CDDCommonVariant("a<b"), "a<b", "<VALUE><STRING>a<b</STRING></VALUE>", "a<b"},
        {"Byte", CDDCommonVariant('A'), "A", "<VALUE><NUMBER>A</NUMBER></VALUE>", "A"},
        {"Byte 0", CDDCommonVariant('\0'), "", "<VALUE><NUMBER></NUMBER></VALUE>", ""},
    };
    for (const auto& row : rows) {
        // The arguments 0, 1 and 7 give the same text for every row, while -1 gives an empty text
        // for every row, so one text column covers them all.
        EXPECT_STREQ(row.value.ToString(1), row.text) << row.name;
        EXPECT_STREQ(row.value.ToString(0), row.text) << row.name;
        EXPECT_STREQ(row.value.ToString(7), row.text) << row.name;
        EXPECT_STREQ(row.value.ToString(-1), "") << row.name;
        EXPECT_EQ(Xml(row.value), row.xml) << row.name;
        EXPECT_EQ(Streamed(row.value), row.plain) << row.name;
    }
}

TEST_F(DDCommonVariantForms, PointerValueTexts)
{
    const double variable = 1.5;
    // Only the stream form shows the address; ToString and XML carry no number for a pointer
    // value.
    const CDDCommonVariant pointer(&variable);
    EXPECT_STREQ(pointer.ToString(1), "pointer");
    EXPECT_STREQ(pointer.ToString(-1), "");
    EXPECT_EQ(Xml(pointer), "<VALUE></VALUE>");
    std::ostringstream address;
    address << static_cast<const void*>(&variable);
    EXPECT_EQ(Streamed(pointer), address.str());
}

TEST_F(DDCommonVariantForms, UnknownKindIsRefusedByTheTextForms)
{
    // Kind 13 has no constructor, so the value is made by reading a frame whose kind field is 13,
    // followed by a zero pointer flag and eight value bytes.
    const CDDCommonVariant odd = Read(Frame(std::string("\x0D\0\0\0\0" "12345678", 13)));
    EXPECT_EQ(odd.getVariantType(), 13);
    try {
        odd.ToString(1);
        FAIL();
    } catch (const EVariantException& e) {
        EXPECT_EQ(e.getErrorNumber(), 0xFFFF0000u);
        EXPECT_STREQ(e.getErrorSource(), "");
        EXPECT_STREQ(e.getErrorDescription(), "Unexepected variant type.");
    }
    // ValueToXML writes the opening tag before it meets the unknown kind, so the stream keeps
    // "<VALUE>" after the throw.
    std::ostringstream xml;
    EXPECT_THROW(odd.ValueToXML(xml), EVariantException);
    EXPECT_EQ(xml.str(), "<VALUE>");
    // Unlike ToString(1) and ValueToXML, stream output and ToString(-1) write nothing and do not
    // throw for this kind, and Serialize writes back exactly the bytes that were read.
    EXPECT_EQ(Streamed(odd), "");
    EXPECT_STREQ(odd.ToString(-1), "");
    EXPECT_EQ(Serialized(odd), Frame(std::string("\x0D\0\0\0\0" "12345678", 13))) << "the bytes are kept";
}

TEST_F(DDCommonVariantForms, RealTextsUseTheProcessWideFloatFormat)
{
    // getString and ToString of Float, Double and Currency follow this format, but getcCharString
    // and the XML form do not, and they still give 0.333333.
    CStrPP::SetFloatFormat("%.2f");
    EXPECT_STREQ(CDDCommonVariant(1.0 / 3).getString(), "0.33");
    EXPECT_STREQ(CDDCommonVariant(2.0f / 3).ToString(1), "0.67");
    EXPECT_STREQ(CDDCommonVariant(1.0L / 3).getString(), "0.33");
    EXPECT_STREQ(CDDCommonVariant(1.0 / 3).getcCharString().get(), "0.333333") << "the character form is fixed";
    EXPECT_EQ(Xml(CDDCommonVariant(1.0 / 3)), "<VALUE><NUMBER>0.333333</NUMBER></VALUE>");

    // A format holding %s and %n is not used; real text falls back to the default of four
    // significant digits.
    CStrPP::SetFloatFormat("%s%n");
    EXPECT_STREQ(CDDCommonVariant(1.0 / 3).getString(), "0.3333") << "an unusable format falls back to the default";
}

TEST_F(DDCommonVariantForms, BinaryFormIsByteExact)
{
    // Integer 5 is kind 03 and flag 00, then 05 00 00 00 and four zero bytes. A String has a
    // 4-byte length and its text in place of the eight value bytes, so "AB" takes 11 bytes and ""
    // takes 9. DateTime 86400 = 0x15180 is stored as 80 51 01 00. Currency 1.0 has the same eight
    // bytes as Double 1.0.
    const struct {
        const char* name;
        CDDCommonVariant value;
        std::string fields;
    } cases[] = {
        {"Integer 5", CDDCommonVariant(5), std::string("\x03\0\0\0\0\x05\0\0\0\0\0\0\0", 13)},
        {"String AB", CDDCommonVariant("AB"), std::string("\x09\0\0\0\0\x02\0\0\0" "AB", 11)},
        {"empty String", CDDCommonVariant(""), std::string("\x09\0\0\0\0\0\0\0\0", 9)},
        {"Null", CDDCommonVariant(), std::string("\x01\0\0\0\0\0\0\0\0\0\0\0\0", 13)},
        {"true", CDDCommonVariant(true), std::string("\x02\0\0\0\0\x01\0\0\0\0\0\0\0", 13)},
        {"Byte", CDDCommonVariant('\xFE'), std::string("\x0A\0\0\0\0\xFE\0\0\0\0\0\0\0", 13)},
        {"Long", CDDCommonVariant(-2L), std::string("\x04\0\0\0\0\xFE\xFF\xFF\xFF\0\0\0\0", 13)},
        {"Float 1", CDDCommonVariant(1.0f), std::string("\x05\0\0\0\0\0\0\x80\x3F\0\0\0\0", 13)},
        {"Double 1", CDDCommonVariant(1.0), std::string("\x06\0\0\0\0\0\0\0\0\0\0\xF0\x3F", 13)},
        {"Currency 1", CDDCommonVariant(1.0L), std::string("\x07\0\0\0\0\0\0\0\0\0\0\xF0\x3F", 13)},
        {"DateTime", CDDCommonVariant::FromDateTime(86400), std::string("\x08\0\0\0\0\x80\x51\x01\0\0\0\0\0", 13)},
        {"UnsignedLong", CDDCommonVariant(0x01020304ul), std::string("\x0B\0\0\0\0\x04\x03\x02\x01\0\0\0\0", 13)},
        {"UnsignedInteger", CDDCommonVariant(0xFFFFFFFFu), std::string("\x0C\0\0\0\0\xFF\xFF\xFF\xFF\0\0\0\0", 13)},
    };
    // Each case is checked both ways: writing must give exactly the fields, and reading them must
    // give a value that writes the same bytes again and has the same kind and text.
    for (const auto& c : cases) {
        EXPECT_EQ(Serialized(c.value), Frame(c.fields)) << c.name;
        const CDDCommonVariant back = Read(Frame(c.fields));
        EXPECT_EQ(back.getVariantType(), c.value.getVariantType()) << c.name;
        EXPECT_EQ(Serialized(back), Frame(c.fields)) << c.name;
        EXPECT_STREQ(back.ToString(1), c.value.ToString(1)) << c.name;
    }
}

TEST_F(DDCommonVariantForms, DoubleBitsTravelUnchanged)
{
    // A packed date (a subnormal double) and a NaN with a payload.
    for (const std::uint64_t bits : {0x00EA601E0C2F0667ull, 0x0000000000630C1Full, 0x7FF4000000000001ull,
                                     0xFFF8000000000123ull, 0x8000000000000000ull}) {
        // The pattern passes through Serialize, a read, copy construction and copy assignment, and
        // none of these steps may change a single bit.
        const CDDCommonVariant value = DoubleWithBits(bits);
        const CDDCommonVariant back = Read(Serialized(value));
        const CDDCommonVariant copy(back);
        CDDCommonVariant assigned;
        assigned = copy;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(assigned.getDouble()), bits) << std::hex << bits;
        EXPECT_EQ(Serialized(assigned), Serialized(value)) << std::hex << bits;
    }
}

TEST_F(DDCommonVariantForms, UnusedValueBytesFromAStreamAreKept)
{
    // The last four bytes of an Integer are not part of its value yet come from the stream. They
    // survive a copy, and ++ rewrites only the first four, 05 to 06.
    const std::string fields("\x03\0\0\0\0\x05\0\0\0\xAA\xBB\xCC\xDD", 13);
    CDDCommonVariant value = Read(Frame(fields));
    EXPECT_EQ(value.getInt(), 5);
    EXPECT_EQ(Serialized(CDDCommonVariant(value)), Frame(fields));
    ++value;
    EXPECT_EQ(Serialized(value), Frame(std::string("\x03\0\0\0\0\x06\0\0\0\xAA\xBB\xCC\xDD", 13)));
}

TEST_F(DDCommonVariantForms, PointerValueWritesNoAddress)
{
    int variable = 1;
    const CDDCommonVariant pointer(&variable);
    // A pointer value writes only its kind and a pointer flag of 1, five bytes with no address or
    // value bytes. Reading that back gives a pointer value of the same kind with a null address.
    EXPECT_EQ(Serialized(pointer), Frame(std::string("\x03\0\0\0\x01", 5)));
    const CDDCommonVariant back = Read(Serialized(pointer));
    EXPECT_TRUE(back.IsPointer());
    EXPECT_EQ(back.getVariantType(), vtInteger);
    EXPECT_EQ(back.getcPointer(), nullptr);
}

TEST_F(DDCommonVariantForms, StringPointerFromAStreamHasNoTextAndBehavesAsAPointer)
{
    // A String with the pointer flag set has no length or text in the stream and reads as a
    // pointer value. Its copy, and an assignment over the text "x", stay pointers: they refuse
    // getString and getByte and write the same five bytes back.
    const std::string bytes = Frame(std::string("\x09\0\0\0\x01", 5));
    const CDDCommonVariant value = Read(bytes);
    const CDDCommonVariant copy(value);
    CDDCommonVariant assigned("x");
    assigned = copy;
    for (const CDDCommonVariant* v : {&value, &copy, static_cast<const CDDCommonVariant*>(&assigned)}) {
        EXPECT_TRUE(v->IsPointer());
        EXPECT_EQ(v->getVariantType(), vtString);
        EXPECT_STREQ(v->ToString(1), "pointer");
        EXPECT_EQ(Xml(*v), "<VALUE></VALUE>");
        EXPECT_THROW(v->getString(), EVariantException);
        EXPECT_THROW(v->getByte(), EVariantException);
        EXPECT_EQ(Serialized(*v), bytes);
    }
}

TEST_F(DDCommonVariantForms, DamagedStreamsAreRefusedAndLeaveTheValueAsItWas)
{
    static const float variable = 0;
    const std::string valid[] = {Serialized(CDDCommonVariant("hello")), Serialized(CDDCommonVariant(2.5)),
                                 Serialized(CDDCommonVariant(&variable))};
    for (const std::string& bytes : valid) {
        // Every cut from 4 bytes up to one short of the whole is tried, so the header, kind, flag,
        // length and value are each cut somewhere; for "hello" the whole form is 8 + 4 + 1 + 4 + 5
        // = 22 bytes.
        for (std::size_t cut = 4; cut < bytes.size(); ++cut) {
            CDDCommonVariant value("keep");
            // The read must throw before it changes anything, so the value still holds the String
            // "keep" afterwards.
            EXPECT_THROW(ReadInto(value, bytes.substr(0, cut)), ESerializeException) << cut;
            EXPECT_EQ(value.getVariantType(), vtString);
            EXPECT_STREQ(value.getString(), "keep");
        }
    }
}

TEST_F(DDCommonVariantForms, BadTextLengthsAreRefused)
{
    // The length FF FF FF FF is -1 as an int32. A negative length is refused with
    // kSerializeWrongSignature from source "Deserialize", and the value keeps 42.
    const std::string negative = Frame(std::string("\x09\0\0\0\0\xFF\xFF\xFF\xFF" "abc", 12));
    CDDCommonVariant value(42);
    try {
        ReadInto(value, negative);
        FAIL();
    } catch (const ESerializeException& e) {
        EXPECT_EQ(e.getErrorNumber(), kSerializeWrongSignature);
        EXPECT_STREQ(e.getErrorSource(), "Deserialize");
    }
    EXPECT_EQ(value.getInt(), 42);

    // A length far beyond the stream fails at the stream's end, not in an allocation.
    const std::string huge = Frame(std::string("\x09\0\0\0\0\xFF\xFF\xFF\x7F" "abc", 12));
    EXPECT_THROW(ReadInto(value, huge), ESerializeException);
    EXPECT_EQ(value.getInt(), 42);
}

TEST_F(DDCommonVariantForms, TextWithAZeroByteEndsAtIt)
{
    // Length 3 reads the bytes a, zero and b, but only the text up to the zero byte is kept, so
    // writing it back gives length 1 and "a".
    CDDCommonVariant value = Read(Frame(std::string("\x09\0\0\0\0\x03\0\0\0" "a\0b", 12)));
    EXPECT_STREQ(value.getString(), "a");
    EXPECT_EQ(Serialized(value), Frame(std::string("\x09\0\0\0\0\x01\0\0\0" "a", 10)));
}

// A value made from the bytes of its binary form in memory is the value the
// stream reader makes of the same form: kind and bytes, unused bytes,
// unknown kinds and texts with a zero byte or beyond the reader's step
// included. Made in place of a text, a number or a pointer value, it is the
// same value.
TEST_F(DDCommonVariantForms, ValueFromStoredBytesIsTheValueReadFromAStream)
{
    const int pointed = 3;
    const std::string longText(70 * 1024, 'L');
    const struct {
        const char* name;
        enumVariantType kind;
        std::string bytes;
    } cases[] = {
        {"Integer with unused bytes", vtInteger, std::string("\x05\0\0\0\xAA\xBB\xCC\xDD", 8)},
        {"Float", vtFloat, std::string("\0\0\x80\x3F\0\0\0\0", 8)},
        {"Double", vtDouble, std::string("\0\0\0\0\0\0\xF0\x3F", 8)},
        {"Null", vtNull, std::string(8, '\0')},
        {"unknown kind 77", static_cast<enumVariantType>(77), std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)},
        {"String", vtString, "m3/h"},
        {"empty String", vtString, ""},
        {"String with a zero byte", vtString, std::string("a\0b", 3)},
        {"String beyond the read step", vtString, longText},
    };
    // Builds the fields the stream reader expects. The kind is copied in host byte order, which is
    // the little-endian layout on a little-endian host. Then come a zero pointer flag, a 4-byte
    // length only for a String, and the stored bytes.
    for (const auto& c : cases) {
        std::string fields(4, '\0');
        std::memcpy(fields.data(), &c.kind, sizeof c.kind);
        fields += '\0';
        if (c.kind == vtString) {
            const auto length = static_cast<std::int32_t>(c.bytes.size());
            fields.append(reinterpret_cast<const char*>(&length), sizeof length);
        }
        fields += c.bytes;
        const CDDCommonVariant read = Read(Frame(fields));
        const CDDCommonVariant made = CDDCommonVariant::FromStoredBytes(c.kind, c.bytes);
        EXPECT_EQ(made.getVariantType(), read.getVariantType()) << c.name;
        EXPECT_FALSE(made.IsPointer()) << c.name;
        EXPECT_EQ(Serialized(made), Serialized(read)) << c.name;
        // Each case is also assigned in place over a text, a real and a pointer value, so
        // AssignStoredBytes must replace the old kind, text and pointer flag entirely.
        for (CDDCommonVariant before : {CDDCommonVariant("a text before"), CDDCommonVariant(-2.25),
                                        CDDCommonVariant(&pointed)}) {
            before.AssignStoredBytes(c.kind, c.bytes);
            EXPECT_EQ(before.getVariantType(), read.getVariantType()) << c.name << ", made in place";
            EXPECT_FALSE(before.IsPointer()) << c.name << ", made in place";
            EXPECT_EQ(Serialized(before), Serialized(read)) << c.name << ", made in place";
        }
    }
}

// The stored bytes are what the binary form holds after the pointer flag
// (and a String's length), and make the value again.
TEST_F(DDCommonVariantForms, StoredBytesAreTheBinaryFormsValueBytes)
{
    // Header 8 bytes, kind 4, pointer flag 1; a String's 4-byte length follows these, so its
    // stored bytes start at offset 17 and other kinds' at 13.
    constexpr std::size_t kFieldsBeforeTheBytes = 8 + 4 + 1;
    const struct {
        const char* name;
        CDDCommonVariant value;
    } cases[] = {
        {"Null", CDDCommonVariant()},
        {"Integer", CDDCommonVariant(-5)},
        {"Float", CDDCommonVariant(1.5f)},
        {"Double", CDDCommonVariant(-2.25)},
        {"Boolean", CDDCommonVariant(true)},
        {"DateTime", CDDCommonVariant::FromDateTime(86400)},
        {"String", CDDCommonVariant("m3/h")},
        {"empty String", CDDCommonVariant("")},
    };
    for (const auto& c : cases) {
        const std::string serialized = Serialized(c.value);
        const std::size_t length = c.value.getVariantType() == vtString ? 4 : 0;
        EXPECT_EQ(c.value.StoredBytes(), serialized.substr(kFieldsBeforeTheBytes + length)) << c.name;
        EXPECT_EQ(Serialized(CDDCommonVariant::FromStoredBytes(c.value.getVariantType(), c.value.StoredBytes())),
                  serialized)
            << c.name;
    }
}

TEST_F(DDCommonVariantForms, ReadExpectedChecksTheSignature)
{
    std::string bytes = Serialized(CDDCommonVariant(1));
    bytes[0] = 0x32;
    CDDCommonVariant value("keep");
    try {
        ReadInto(value, bytes);
        FAIL();
    } catch (const ESerializeException& e) {
        EXPECT_EQ(e.getErrorNumber(), kSerializeWrongSignature);
        EXPECT_STREQ(e.getErrorDescription(), "Deserialize_Object");
    }
    EXPECT_STREQ(value.getString(), "keep");
    EXPECT_EQ(value.getClassType(), enumDDVariantSign);
    EXPECT_EQ(CDDCommonVariant::ClassType, 49);
    EXPECT_EQ(value.getClassVersion(), 1);
}

TEST_F(DDCommonVariantForms, FromStringAndToXmlDoNothing)
{
    // No text is parsed into the value and no XML is written here; ValueToXML is the form that
    // writes the value.
    CDDCommonVariant value(3);
    value.FromString("17");
    EXPECT_EQ(value.getInt(), 3);
    std::ostringstream out;
    value.ToXML(out);
    EXPECT_EQ(out.str(), "");
}
