/*
 * Tests the free xmlTools functions: turning variant values into escaped attribute text, escaping
 * strings, printing 32-bit values as unsigned, decoding packed date-time doubles into OLE dates,
 * and writing text files in Windows-1252. The tests need no fixture, and only the file test uses a
 * temporary folder.
 */
#include "host/documents/XmlTools.h"

#include "core/values/DateTimeBytes.h"
#include "platform/base/CodePage.h"
#include "platform/com/OleDate.h"
#include "platform/com/SafeArray.h"
#include "platform/xml/XmlDocument.h"

#include "testsupport/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

DATE MakeDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    DATE date = 0;
    // A failed conversion fails the test, yet 0 is still returned.
    EXPECT_TRUE(plat::FieldsToDate(plat::SDateFields{year, month, day, hour, minute, second}, date));
    return date;
}

std::string Utf8(const std::u16string& text)
{
    // Comparisons go through UTF-8 so that failures print readable text.
    return plat::Utf16ToUtf8(text);
}

// A stored DateAndTime value from its seven wire bytes.
double PackedDate(std::uint64_t bits)
{
    // The bits are reinterpreted, not converted, so the decoder sees exactly the given pattern.
    return std::bit_cast<double>(bits);
}

} // namespace

TEST(XmlTools, ToXmlValueWritesEachKindOfValue)
{
    CY currency;
    // CY holds the amount times 10,000.
    currency.int64 = 12'345; // 1.2345
    // Doubles print without a leading zero and with at most 15 significant digits, singles with 7;
    // infinities, NaN, errors and empty values give empty text; a date keeps only its day; a byte
    // gets a leading blank; text is escaped, control characters become blanks and characters
    // beyond ASCII become numeric references.
    const struct {
        const char* label;
        plat::CVariant value;
        std::u16string text;
    } cases[] = {
        {"empty", plat::CVariant(), u""},
        {"null", plat::CVariant::Null(), u""},
        {"16-bit integer", plat::CVariant(static_cast<SHORT>(-3)), u"-3"},
        {"32-bit integer", plat::CVariant(static_cast<INT>(-3)), u"-3"},
        {"unsigned 32-bit integer", plat::CVariant(static_cast<ULONG>(4'000'000'000u)), u"4000000000"},
        {"double below 1", plat::CVariant(0.5), u".5"},
        {"negative double below 1", plat::CVariant(-0.25), u"-.25"},
        {"double with 15 digits", plat::CVariant(1.0 / 3.0), u".333333333333333"},
        {"large double", plat::CVariant(1e20), u"1E+20"},
        {"infinity", plat::CVariant(std::numeric_limits<double>::infinity()), u""},
        {"not a number", plat::CVariant(std::numeric_limits<double>::quiet_NaN()), u""},
        {"single with 7 digits", plat::CVariant(1.0f / 3.0f), u".3333333"},
        {"single infinity", plat::CVariant(-std::numeric_limits<float>::infinity()), u""},
        {"currency", plat::CVariant(currency), u"1.2345"},
        {"date with a time of day", plat::CVariant::Date(MakeDate(2003, 7, 15, 13, 45, 10)), u"2003-07-15"},
        {"byte", plat::CVariant(static_cast<BYTE>(7)), u" 7"},
        {"true", plat::CVariant(true), u"True"},
        {"false", plat::CVariant(false), u"False"},
        {"markup", plat::CVariant(u"a<b & \"c\""), u"a&lt;b &amp; &quot;c&quot;"},
        {"equals and slash", plat::CVariant(u"x=1/2"), u"x&#61;1&#47;2"},
        {"apostrophe and greater-than", plat::CVariant(u"it's > 0"), u"it&apos;s &gt; 0"},
        {"tab, line feed, carriage return", plat::CVariant(u"a\tb\nc\rd\x01"), u"a b\nc\rd "},
        {"Latin-1 letter", plat::CVariant(u"é"), u"&#233;"},
        {"euro sign (Windows-1252 code 128)", plat::CVariant(u"€"), u"&#8364;"},
        {"no Windows-1252 code: reduced to the low byte first", plat::CVariant(u"Ω€"), u"&#169;&#172;"},
        {"reduced control code", plat::CVariant(u"\u0109x"), u" x"},
        {"error value", plat::CVariant::Error(DISP_E_PARAMNOTFOUND), u""},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(Utf8(xmlTools_ToXmlValue(entry.value)), Utf8(entry.text)) << entry.label;
}

TEST(XmlTools, ToXmlValueReadsThroughAReferenceAndRefusesArrays)
{
    plat::CVariant text(u"a&b");
    VARIANT reference;
    VariantInit(&reference);
    // The reference borrows text, so it is never cleared; the function follows it to the inner
    // value.
    reference.vt = VT_BYREF | VT_VARIANT;
    reference.pvarVal = &text;
    EXPECT_EQ(xmlTools_ToXmlValue(reference), u"a&amp;b") << "a reference to a text";

    // A zero-based vector of two 32-bit integers.
    const plat::CVariant array = plat::CVariant::Array(VT_I4, SafeArrayCreateVector(VT_I4, 0, 2));
    EXPECT_EQ(xmlTools_ToXmlValue(array), u"") << "an array";
}

TEST(XmlTools, LineBreaksOfAValueReadBackFromAnAttributeAsBlanks)
{
    // CR and LF pass through unescaped; an XML parser turns them into spaces in an attribute
    // value, as the XML standard requires.
    const std::u16string text = xmlTools_ToXmlValue(plat::CVariant(u"first line\r\nsecond\nthird\rfourth"));
    plat::CXmlDocument document;
    ASSERT_TRUE(document.LoadXml(u"<Parameter value=\"" + text + u"\"/>")) << Utf8(text);
    EXPECT_EQ(document.DocumentElement().GetAttribute(u"value"), u"first line second third fourth")
        << "a reader normalises the line breaks kept in the text";
}

TEST(XmlTools, EscapingGrowsLinearly)
{
    // 5000 ampersands, each written as the five characters &amp;, give 25,000 characters.
    const std::u16string escaped = xmlTools_ToXmlValue(plat::CVariant(std::u16string(5000, u'&')));
    ASSERT_EQ(escaped.size(), 25'000u);
    for (std::size_t i = 0; i < escaped.size(); i += 5)
        ASSERT_EQ(escaped.substr(i, 5), u"&amp;") << "at " << i;
}

TEST(XmlTools, EscapeLeavesPlainTextAsItIsAndEscapesEveryOtherCharacter)
{
    struct SCase {
        const char* what;
        std::u16string text;
        std::u16string escaped;
    };
    const std::vector<SCase> cases = {
        {"empty", u"", u""},
        {"a communication reference", u"SIMREF-1 {0A}_x.y", u"SIMREF-1 {0A}_x.y"},
        {"line breaks and DEL", u"a\r\nb\x7F", u"a\r\nb\x7F"},
        {"an entity at the end", u"ref<", u"ref&lt;"},
        {"an entity at the start", u"\"ref", u"&quot;ref"},
        // '/' and '=' go out as their numeric character references (47 and 61).
        {"slash and equals", u"a/b=c", u"a&#47;b&#61;c"},
        {"every entity", u"\"&'/<=>", u"&quot;&amp;&apos;&#47;&lt;&#61;&gt;"},
        {"a tab", u"a\tb", u"a b"},
        {"a character beyond ASCII", u"\u20AC1", u"&#8364;1"},
    };
    for (const SCase& test : cases)
        EXPECT_EQ(Utf8(xmlTools_Escape(test.text)), Utf8(test.escaped)) << test.what;
}

TEST(XmlTools, UnsignedTextReadsNegativeNumbersAsTheirUnsignedValue)
{
    // The value is read as 32-bit two's complement: -1 gives 2^32 - 1 = 4294967295, and -294967296
    // + 2^32 = 4000000000.
    EXPECT_EQ(xmlTools_UnsignedToText(0), u"0");
    EXPECT_EQ(xmlTools_UnsignedToText(2'147'483'647), u"2147483647");
    EXPECT_EQ(xmlTools_UnsignedToText(-1), u"4294967295");
    EXPECT_EQ(xmlTools_UnsignedToText(-294'967'296), u"4000000000");
    EXPECT_EQ(xmlTools_UnsignedToText(std::numeric_limits<std::int32_t>::min()), u"2147483648");
}

// The decoder reads the wire bytes the stored value carries, so it agrees
// with every other reader of such values.
TEST(XmlTools, PackedDatesDecodeFromTheirWireBytes)
{
    // Each stored value is given as its raw 64-bit pattern; the labels name the field that
    // overflows or the bit the decoder drops. Milliseconds round half to even, so 2500 ms and 1500
    // ms both give 2 seconds and 500 ms gives 0.
    const struct {
        const char* label;
        std::uint64_t stored;
        DATE expected;
    } cases[] = {
        {"60000 ms carry into the minute, weekday bits dropped", 0x00EA601E0C2F0667, MakeDate(2003, 6, 15, 12, 31, 0)},
        {"summer-time bit of the hour dropped", 0x00EA601E8C2F0667, MakeDate(2003, 6, 15, 12, 31, 0)},
        {"the first moment of 1900", 0x210100, MakeDate(1900, 1, 1)},
        {"day and month 0 taken as 1", 0x0000000000000064, MakeDate(2000, 1, 1)},
        {"2500 ms round half to even", 0x0009C400000C0C63, MakeDate(1999, 12, 12, 0, 0, 2)},
        {"1500 ms round half to even", 0x0005DC00000C0C63, MakeDate(1999, 12, 12, 0, 0, 2)},
        {"31 hours carry into the next day", 0x0000001F1F0C63, MakeDate(2000, 1, 1, 7, 0, 0)},
        {"500 ms round half to even", 0x0001F400000C0C63, MakeDate(1999, 12, 12)},
        {"month 13 carries into the next year", 0x010D63, MakeDate(2000, 1, 1)},
    };
    for (const auto& entry : cases) {
        const DATE decoded = xmlTools_DecodeProfibusDate(PackedDate(entry.stored));
        // DATE counts days, so the tolerance is a tenth of a second.
        EXPECT_NEAR(decoded, entry.expected, 0.1 / 86400) << entry.label;
    }
}

TEST(XmlTools, WriteTextFileWritesWindows1252AndIgnoresFailures)
{
    CTempFolder temp;
    const std::filesystem::path file = temp.File("report.XML");
    // Longer content first shows that the file is truncated, not overwritten in place.
    std::ofstream(file) << "an older and longer content";
    xmlTools_WriteTextFile(u"<a b=\"é€\"/>", plat::Utf8ToUtf16(file.string()));
    // é and € each become one Windows-1252 byte, E9 and 80.
    EXPECT_EQ(ReadFileBytes(file), "<a b=\"\xE9\x80\"/>") << "the file emptied first, no line end added";

    const std::filesystem::path missing = temp.Path() / "missing" / "report.XML";
    // The call returns normally even though the folder does not exist.
    xmlTools_WriteTextFile(u"text", plat::Utf8ToUtf16(missing.string()));
    EXPECT_FALSE(std::filesystem::exists(missing)) << "a missing folder is not created";
}
