// The XML converter. Fragments that need no device first; then real objects
// of the sample device: each variable is a copy read from the offline data
// set, changed where a case needs it, and shown to the converter through
// its automation wrapper. Expected texts are written out in full: their
// blanks and CR LF TAB separators are what a frame reads.
#include "host/documents/XmlConverter.h"

#include "core/automation/tests/AutomationTestSupport.h"
#include "core/values/DateTimeBytes.h"
#include "devices/demo/testsupport/SampleDeviceFixture.h"
#include "host/documents/FramoraError.h"
#include "host/documents/HostThreadValues.h"
#include "host/documents/Xml.h"
#include "platform/base/CodePage.h"
#include "testsupport/HostLanguageScope.h"
#include "testsupport/platform/TempFolder.h"
#include "platform/xml/XdrSchema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace {

// Reinterprets a 64-bit pattern as a double bit for bit, so wire bytes such as kJune2003 reach the
// converter as the stored double it expects.
double StoredBits(std::uint64_t bits)
{
    return std::bit_cast<double>(bits);
}

// 2003-06-15 12:31:00 as the DateAndTime wire bytes carry it.
constexpr std::uint64_t kJune2003 = 0x00EA601E0C2F0667u;

// 2010-03-02 13:05, which a 12-hour picture would show as 01:05.
double Afternoon()
{
    CDateTimeBytes::SDateAndTime afternoon;
    afternoon.hour = 13;
    afternoon.minute = 5;
    afternoon.day = 2;
    afternoon.month = 3;
    afternoon.year = 2010;
    // Stored() turns the filled structure into the double form that the converter and
    // CDDCommonVariant take; hour 13 checks that the written time keeps 24-hour notation.
    return CDateTimeBytes::FromDateAndTime(afternoon).Stored();
}

TEST(XmlConverterTest, FragmentsWriteTheirTextExactly)
{
    // Const, so each conversion used here has to be a const member.
    const clsXmlConverter converter;
    // With the host language de, a "text|de|translation" argument resolves to its German part,
    // e.g. "Bit|de|Stelle" is written as "Stelle".
    const CHostLanguageScope language(u"de");
    struct SCase {
        const char* label;
        std::u16string text;
        std::u16string expected;
    };
    // Each conversion runs while the array is built, under the language above. xmlConvertAttribute
    // escapes <, & and the quote, while the simple form copies raw text. Binary data writes each
    // character as two upper-case hex digits, and NaN yields no element at all. An enumerator
    // index of -1 is written unsigned as 2^32 - 1 = 4294967295. A DATE of 36526.75 keeps only the
    // day, 2000-01-01, and drops the 0.75 day (18:00).
    const SCase cases[] = {
        {"escaped attribute", converter.xmlConvertAttribute(u"name", u"a<b&c\"d"), u" name=\"a&lt;b&amp;c&quot;d\""},
        {"simple attribute", converter.xmlConvertAttributeSimple(u"index", u"<raw>"), u" index=\"<raw>\""},
        {"binary", converter.xmlConvertBinaryVariable(u"\x01\u00AB\u00FF"),
         u"<fdt:BinaryVariable binData=\"01ABFF\"/>"},
        {"empty binary", converter.xmlConvertBinaryVariable(u""), u"<fdt:BinaryVariable binData=\"\"/>"},
        {"number", converter.xmlConvertNumberData(plat::CVariant(12.5f)), u"<fdt:NumberData number=\"12.5\"/>"},
        {"not a number", converter.xmlConvertNumberData(plat::CVariant(std::numeric_limits<double>::quiet_NaN())), u""},
        {"empty lower range", converter.xmlConvertLowerRange(plat::CVariant()), u"<fdt:LowerRange></fdt:LowerRange>"},
        {"upper range", converter.xmlConvertUpperRange(plat::CVariant(INT{-3})),
         u"<fdt:UpperRange><fdt:NumberData number=\"-3\"/></fdt:UpperRange>"},
        {"substitute type", converter.xmlConvertSubstituteType(u"lastValue"),
         u"<fdt:SubstituteType  substituteType=\"lastValue\"/>"},
        {"static value", converter.xmlConvertStaticValue(plat::CVariant(INT{7})), u"<StaticValue staticValue=\"7\"/>"},
        {"entry of -1", converter.xmlConvertEnumeratorEntry(-1, u"n", u""),
         u"<fdt:EnumeratorEntry index=\"4294967295\" name=\"n\"/>"},
        {"translated bit entry", converter.xmlConvertBitEnumeratorEntry(4, u"Bit|de|Stelle", u"Help|de|Hilfe"),
         u"<fdt:BitEnumeratorEntry index=\"4\" name=\"Stelle\" descriptor=\"Hilfe\"/>"},
        {"single variable", converter.xmlConvertVariable(3, u"Three", u""),
         u"<fdt:Variable>\r\n\t<fdt:EnumeratorEntry index=\"3\" name=\"Three\"/></fdt:Variable>"},
        {"translated string", converter.xmlConvertStringData(u"Text|de|Wort"), u"<fdt:StringData string=\"Wort\"/>"},
        {"translated display", converter.xmlConvertDisplay(u"Text|de|Wort"), u"<fdt:Display string=\"Wort\"/>"},
        {"date and time", converter.xmlConvertDateAndTimeData(StoredBits(kJune2003)),
         u"<fdt:TimeData time=\"2003-06-15T12:31:00\"/>"},
        {"an afternoon in 24 hours", converter.xmlConvertDateAndTimeData(Afternoon()),
         u"<fdt:TimeData time=\"2010-03-02T13:05:00\"/>"},
        {"date of a DATE", converter.xmlConvertTimeData(36526.75), u"<fdt:TimeData time=\"2000-01-01\"/>"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(plat::Utf16ToUtf8(c.text), plat::Utf16ToUtf8(c.expected)) << c.label;
}

TEST(XmlConverterTest, TypeNamesFollowTheVariableTypes)
{
    // Indexed by the variable kind 0 to 19; an empty text marks a kind with no XML type name.
    const std::u16string expected[] = {
        u"float", u"double", u"int",         u"unsigned", u"enumerator",  u"bitEnumerator",
        u"index", u"ascii",  u"packedAscii", u"password", u"bitString",   u"",
        u"",      u"",       u"date",        u"time",     u"dateAndTime", u"duration",
        u"",      u""};
    for (std::int32_t kind = 0; kind < 20; ++kind)
        EXPECT_EQ(plat::Utf16ToUtf8(clsXmlConverter::ConvertTypeToString(kind)), plat::Utf16ToUtf8(expected[kind])) << "kind " << kind;
    // Kinds outside 0..19 also give an empty name rather than failing.
    EXPECT_EQ(clsXmlConverter::ConvertTypeToString(-1), u"") << "undefined";
    EXPECT_EQ(clsXmlConverter::ConvertTypeToString(20), u"") << "beyond the last kind";
}

TEST(XmlConverterTest, ValuesAreReadBackOutOfTheirVariant)
{
    const clsXmlConverter converter;
    clsXml xml;
    // One document holds every case, each in a V element whose l attribute keys the map of
    // expected results below.
    xml.putXmlStream(
        u"<FDT xmlns:fdt=\"urn:test\">"
        u"<V l=\"int\"><fdt:Variant dataType=\"int\"><fdt:NumberData number=\"12\"/></fdt:Variant></V>"
        u"<V l=\"int beyond 16 bits\"><fdt:Variant dataType=\"int\"><fdt:NumberData "
        u"number=\"70000\"/></fdt:Variant></V>"
        u"<V l=\"float\"><fdt:Variant dataType=\"float\"><fdt:NumberData number=\"12.5\"/></fdt:Variant></V>"
        u"<V l=\"double with text after\"><fdt:Variant dataType=\"double\"><fdt:NumberData number=\"-2.5e3x\"/>"
        u"</fdt:Variant></V>"
        u"<V l=\"string\"><fdt:Variant dataType=\"ascii\"><fdt:StringData string=\"a&amp;b\"/></fdt:Variant></V>"
        u"<V l=\"time\"><fdt:Variant dataType=\"dateAndTime\"><fdt:TimeData time=\"2003-06-15T12:31:00\"/>"
        u"</fdt:Variant></V>"
        u"<V l=\"binary\"><fdt:Variant dataType=\"binary\"><fdt:BinaryVariable binData=\" 01ABFF \"/></fdt:Variant></V>"
        u"<V l=\"odd binary\"><fdt:Variant dataType=\"binary\"><fdt:BinaryVariable binData=\"414\"/></fdt:Variant></V>"
        u"<V l=\"no hexadecimal\"><fdt:Variant dataType=\"binary\"><fdt:BinaryVariable "
        u"binData=\"4G\"/></fdt:Variant></V>"
        u"<V l=\"enumerator\"><fdt:Variant dataType=\"enumerator\"><fdt:EnumeratorVariable><fdt:Variable>"
        u"<fdt:EnumeratorEntry index=\"2457\" name=\"Unlocked\"/></fdt:Variable></fdt:EnumeratorVariable>"
        u"</fdt:Variant></V>"
        u"<V l=\"bits\"><fdt:Variant dataType=\"bitEnumerator\"><fdt:BitEnumeratorVariable><fdt:BitVariable>"
        u"<fdt:EnumeratorEntry index=\"1\" name=\"a\"/><fdt:EnumeratorEntry index=\"4\" name=\"c\"/>"
        u"<fdt:EnumeratorEntry index=\"2147483648\" name=\"d\"/></fdt:BitVariable>\r\n\t<fdt:BitEnumeratorEntries>"
        u"<fdt:EnumeratorEntry index=\"8\" name=\"e\"/></fdt:BitEnumeratorEntries></fdt:BitEnumeratorVariable>"
        u"</fdt:Variant></V>"
        u"<V l=\"bits as one variable\"><fdt:Variant dataType=\"bitEnumerator\"><fdt:Variable>"
        u"<fdt:EnumeratorEntry index=\"2\"/><fdt:EnumeratorEntry index=\"8\"/></fdt:Variable></fdt:Variant></V>"
        u"<V l=\"no bits\"><fdt:Variant dataType=\"bitEnumerator\"><fdt:BitEnumeratorVariable><fdt:BitVariable>"
        u"</fdt:BitVariable></fdt:BitEnumeratorVariable></fdt:Variant></V>"
        u"<V l=\"a bit that is no number\"><fdt:Variant dataType=\"bitEnumerator\"><fdt:Variable>"
        u"<fdt:EnumeratorEntry index=\"2\"/><fdt:EnumeratorEntry index=\"-8\"/></fdt:Variable></fdt:Variant></V>"
        u"<V l=\"unknown type\"><fdt:Variant dataType=\"octet\"><fdt:NumberData number=\"1\"/></fdt:Variant></V>"
        u"<V l=\"no variant\"><fdt:Display string=\"x\"/></V>"
        u"</FDT>");
    struct SCase {
        VARTYPE type;
        std::function<bool(const VARIANT&)> matches;
    };
    // Builds a case expecting a BSTR equal to the given text, for inputs the converter hands back
    // as written text.
    const auto text = [](std::u16string_view expected) {
        return SCase{VT_BSTR, [=](const VARIANT& v) { return plat::BstrView(v.bstrVal) == expected; }};
    };
    // An int that fits 16 bits becomes VT_I2, while 70000 stays text. Float and double both come
    // back as VT_R8, and "-2.5e3x" reads as -2500 with the trailing x ignored. Binary blanks are
    // skipped, and an odd digit count ends in a one-digit byte: "414" gives 0x41 'A', then 0x04.
    // Entries under BitVariable are ORed, so 1 | 4 | 0x80000000 = 0x80000005, while those under
    // BitEnumeratorEntries do not count. An unknown dataType gives VT_EMPTY, and a V without a
    // Variant gives a null VT_DISPATCH.
    const std::map<std::u16string, SCase> cases = {
        {u"int", {VT_I2, [](const VARIANT& v) { return v.iVal == 12; }}},
        {u"int beyond 16 bits", text(u"70000")},
        {u"float", {VT_R8, [](const VARIANT& v) { return v.dblVal == 12.5; }}},
        {u"double with text after", {VT_R8, [](const VARIANT& v) { return v.dblVal == -2500.0; }}},
        {u"string", text(u"a&b")},
        {u"time", text(u"2003-06-15T12:31:00")},
        {u"binary", text(u"\x01\u00AB\u00FF")},
        {u"odd binary", text(u"A\x04")},
        {u"no hexadecimal", text(u"4G")},
        {u"enumerator", {VT_I2, [](const VARIANT& v) { return v.iVal == 2457; }}},
        {u"bits", {VT_I4, [](const VARIANT& v) { return static_cast<std::uint32_t>(v.lVal) == 0x80000005u; }}},
        {u"bits as one variable", {VT_I4, [](const VARIANT& v) { return v.lVal == 10; }}},
        {u"no bits", {VT_I4, [](const VARIANT& v) { return v.lVal == 0; }}},
        {u"a bit that is no number", text(u"-8")},
        {u"unknown type", {VT_EMPTY, [](const VARIANT&) { return true; }}},
        {u"no variant", {VT_DISPATCH, [](const VARIANT& v) { return v.pdispVal == nullptr; }}},
    };
    std::size_t seen = 0;
    for (const plat::CXmlNode& node : xml.FindElements(u"V")) {
        const plat::CXmlElement element = node.AsElement();
        // Dereferenced unchecked: every V in the document carries an l attribute.
        const std::u16string label = *element.GetAttribute(u"l");
        // at() throws for a label missing from the map, so every V must have a case.
        const SCase& c = cases.at(label);
        const plat::CVariant value = converter.xmlGetVariableValue(element);
        EXPECT_EQ(value.vt, c.type) << plat::Utf16ToUtf8(label);
        // The matcher reads one union member of the VARIANT, so it runs only when the type already
        // matches.
        if (value.vt == c.type) {
            EXPECT_TRUE(c.matches(value)) << plat::Utf16ToUtf8(label);
        }
        ++seen;
    }
    // The document and the map hold the same 16 distinct labels, so this count shows that no case
    // was skipped.
    EXPECT_EQ(seen, cases.size());
    // A default-constructed element stands for no element at all and reads as VT_EMPTY.
    EXPECT_EQ(converter.xmlGetVariableValue(plat::CXmlElement()).vt, VT_EMPTY) << "no element";
}

class XmlConverterDeviceTest : public CSampleDeviceFixture<CActionlessModel> {
protected:
    XmlConverterDeviceTest() : CSampleDeviceFixture(DEMO_DEVICE_FOLDER) { }

    // A copy of the named variable from the offline data set, changed by
    // `change`, behind its wrapper.
    plat::CComPtr<ICDDVariable> Variable(const char* name, const std::function<void(CDDVariable&)>& change = {})
    {
        // Each call reads a fresh copy, so a change made for one case never reaches another case.
        return WrapStoredCopy<ICDDVariable>(m_wrappers, m_offline, name, change);
    }

    CObjectRegistry m_wrappers;
    clsXmlConverter m_converter;
};

// One device case: the variable's name, an optional change made to its copy, and the exact
// expected text.
struct SVariableCase {
    const char* label;
    const char* name;
    std::function<void(CDDVariable&)> change;
    std::u16string expected;
};

TEST_F(XmlConverterDeviceTest, ValueElementsCarryAccessAndTheTypedValue)
{
    // Returns a change that stores a copy of the given value into the variable.
    const auto put = [](CDDCommonVariant value) { return [=](CDDVariable& v) { v.putValue(value); }; };
    // Access appears as attributes only where it differs from read-only: writable adds
    // writeAccess="1", not readable adds readAccess="0", and read-only adds none, leaving
    // "<fdt:Value >". Numbers drop a leading zero, so -0.25 becomes "-.25". Time and duration keep
    // only the day counted from 1984-01-01: 7305 days, twenty years with five leap days, is
    // 2004-01-01, and the 12.5 hours of 45000000 ms are dropped. Likewise 2 days is 1984-01-03. A
    // NaN float shows its display text instead of a Variant.
    const SVariableCase cases[] = {
        {"readable and writable float", "CAL_POINT_HI", put(CDDCommonVariant(12.5f)),
         u"<fdt:Value  writeAccess=\"1\"><fdt:Variant dataType=\"float\"><fdt:NumberData number=\"12.5\"/>"
         u"</fdt:Variant></fdt:Value>"},
        {"read-only float", "PRIMARY_VALUE", put(CDDCommonVariant(-0.25f)),
         u"<fdt:Value ><fdt:Variant dataType=\"float\"><fdt:NumberData number=\"-.25\"/></fdt:Variant></fdt:Value>"},
        {"neither readable nor writable", "PRIMARY_VALUE", [](CDDVariable& v) { v.putHandling(ddvhTRead, false); },
         u"<fdt:Value  readAccess=\"0\"><fdt:Variant dataType=\"float\"><fdt:NumberData number=\"0\"/>"
         u"</fdt:Variant></fdt:Value>"},
        {"write-only password", "SERVICE_PASSWORD", put(CDDCommonVariant("s3cret")),
         u"<fdt:Value  readAccess=\"0\" writeAccess=\"1\"><fdt:Variant dataType=\"password\">"
         u"<fdt:StringData string=\"s3cret\"/></fdt:Variant></fdt:Value>"},
        {"a float without a value text shows its display", "PRIMARY_VALUE",
         put(CDDCommonVariant(std::numeric_limits<float>::quiet_NaN())),
         u"<fdt:Value ><fdt:Display string=\"IEEE#: NOT A NUMBER\"/></fdt:Value>"},
        // A visible text has no typed form: its display text stands, escaped.
        {"visible text has no typed form", "TAG_DESC", put(CDDCommonVariant("Tank <7>")),
         u"<fdt:Value  writeAccess=\"1\"><fdt:Display string=\"Tank &lt;7&gt;\"/></fdt:Value>"},
        {"ascii text in the host language", "SERVICE_NOTE", put(CDDCommonVariant("Note|de|Notiz")),
         u"<fdt:Value  writeAccess=\"1\"><fdt:Variant dataType=\"ascii\"><fdt:StringData string=\"Notiz\"/>"
         u"</fdt:Variant></fdt:Value>"},
        {"date from its wire bytes", "DEVICE_INSTAL_DATE", put(CDDCommonVariant(StoredBits(0x630C1F))),
         u"<fdt:Value  writeAccess=\"1\"><fdt:Variant dataType=\"date\"><fdt:TimeData time=\"1999-12-31\"/>"
         u"</fdt:Variant></fdt:Value>"},
        {"time of day as its day after 1984", "LAST_CALIBRATION_TIME",
         put(CDDCommonVariant(CDateTimeBytes::FromTime({.milliseconds = 45000000, .days = 7305}).Stored())),
         u"<fdt:Value  writeAccess=\"1\"><fdt:Variant dataType=\"time\"><fdt:TimeData time=\"2004-01-01\"/>"
         u"</fdt:Variant></fdt:Value>"},
        {"duration as its day after 1984", "OPERATING_HOURS",
         put(CDDCommonVariant(CDateTimeBytes::FromDuration({.milliseconds = 3600000, .days = 2}).Stored())),
         u"<fdt:Value ><fdt:Variant dataType=\"duration\"><fdt:TimeData time=\"1984-01-03\"/>"
         u"</fdt:Variant></fdt:Value>"},
        {"date and time", "DEVICE_CLOCK", put(CDDCommonVariant(StoredBits(kJune2003))),
         u"<fdt:Value  writeAccess=\"1\"><fdt:Variant dataType=\"dateAndTime\">"
         u"<fdt:TimeData time=\"2003-06-15T12:31:00\"/></fdt:Variant></fdt:Value>"},
        {"an afternoon", "DEVICE_CLOCK", put(CDDCommonVariant(Afternoon())),
         u"<fdt:Value  writeAccess=\"1\"><fdt:Variant dataType=\"dateAndTime\">"
         u"<fdt:TimeData time=\"2010-03-02T13:05:00\"/></fdt:Variant></fdt:Value>"},
    };
    // Set after the cases are built, which only store their changes; SERVICE_NOTE then writes its
    // German part Notiz.
    const CHostLanguageScope language(u"de");
    for (const SVariableCase& c : cases) {
        const plat::CComPtr<ICDDVariable> variable = Variable(c.name, c.change);
        EXPECT_EQ(plat::Utf16ToUtf8(m_converter.xmlConvertValue(variable.Get())), plat::Utf16ToUtf8(c.expected)) << c.label;
    }
}

TEST_F(XmlConverterDeviceTest, EnumeratedValuesFallBackToTheDefaultAndThenToUnknown)
{
    // The whole enumerator set, written after the chosen entry in every case.
    const std::u16string list = u"\r\n\t<fdt:EnumeratorEntries>"
                                u"\r\n\t<fdt:EnumeratorEntry index=\"0\" name=\"Locked\"/>"
                                u"\r\n\t<fdt:EnumeratorEntry index=\"2457\" name=\"Unlocked\"/>"
                                u"\r\n</fdt:EnumeratorEntries>";
    const auto put = [](int value) { return [=](CDDVariable& v) { v.putValue(CDDCommonVariant(value)); }; };
    // An entry found for the value follows <fdt:Variable> directly, while the fallback forms put
    // CR LF TAB before <fdt:Variable>. A value outside the set, 9, falls back to the default
    // Unlocked, with the variable's help as descriptor. When the default is also outside the set,
    // the entry is index 0 "unknown".
    const SVariableCase cases[] = {
        {"a value of the set", "WRITE_LOCKING", put(0),
         u"<fdt:EnumeratorVariable><fdt:Variable>\r\n\t<fdt:EnumeratorEntry index=\"0\" name=\"Locked\"/>"
         u"</fdt:Variable>"
             + list + u"\r\n</fdt:EnumeratorVariable>"},
        {"the default with the variable's help", "WRITE_LOCKING", put(9),
         u"<fdt:EnumeratorVariable>\r\n\t<fdt:Variable>\r\n\t<fdt:EnumeratorEntry index=\"2457\" name=\"Unlocked\""
         u" descriptor=\"Locked, the device refuses every write over the bus.\"/></fdt:Variable>"
             + list + u"\r\n</fdt:EnumeratorVariable>"},
        {"neither value nor default in the set", "WRITE_LOCKING",
         [](CDDVariable& v) {
             v.putValue(CDDCommonVariant(9));
             v.getTypeInfo()->putDefaultValue(CDDCommonVariant(77));
         },
         u"<fdt:EnumeratorVariable>\r\n\t<fdt:Variable>\r\n\t<fdt:EnumeratorEntry index=\"0\" name=\"unknown\""
         u" descriptor=\"undefine\"/></fdt:Variable>"
             + list + u"\r\n</fdt:EnumeratorVariable>"},
        {"a default beyond 16 bits is no entry", "WRITE_LOCKING",
         [](CDDVariable& v) {
             v.putValue(CDDCommonVariant(9));
             // 2457 + 65536 = 67993 shares its low 16 bits with Unlocked yet gives no entry, so
             // the default is matched on its full value.
             v.getTypeInfo()->putDefaultValue(CDDCommonVariant(2457 + 65536));
         },
         u"<fdt:EnumeratorVariable>\r\n\t<fdt:Variable>\r\n\t<fdt:EnumeratorEntry index=\"0\" name=\"unknown\""
         u" descriptor=\"undefine\"/></fdt:Variable>"
             + list + u"\r\n</fdt:EnumeratorVariable>"},
    };
    for (const SVariableCase& c : cases) {
        const plat::CComPtr<ICDDVariable> variable = Variable(c.name, c.change);
        EXPECT_EQ(plat::Utf16ToUtf8(m_converter.xmlConvertEnumeratorVariable(variable.Get())), plat::Utf16ToUtf8(c.expected)) << c.label;
    }
    const plat::CComPtr<ICDDVariable> locked = Variable("WRITE_LOCKING", put(2457));
    // xmlConvertVariant wraps the same enumerator output in a Variant element of dataType
    // enumerator.
    EXPECT_EQ(plat::Utf16ToUtf8(m_converter.xmlConvertVariant(locked.Get())),
              plat::Utf16ToUtf8(u"<fdt:Variant dataType=\"enumerator\"><fdt:EnumeratorVariable><fdt:Variable>\r\n\t"
                     u"<fdt:EnumeratorEntry index=\"2457\" name=\"Unlocked\"/></fdt:Variable>"
                     + list + u"\r\n</fdt:EnumeratorVariable></fdt:Variant>"))
        << "the typed value";
}

TEST_F(XmlConverterDeviceTest, BitVariablesListTheBitsThatAreSet)
{
    // Widens each char on its own, so only ASCII text keeps its characters.
    const auto entry = [](const char* index, const char* name) {
        return u"\r\n\t<fdt:EnumeratorEntry index=\""
               + std::u16string(index, index + std::char_traits<char>::length(index)) + u"\" name=\""
               + std::u16string(name, name + std::char_traits<char>::length(name)) + u"\"/>";
    };
    const auto put = [](CDDCommonVariant value) { return [=](CDDVariable& v) { v.putValue(value); }; };
    // Each set bit gives one entry with the bit's value as index: 5 sets bits 0 and 2, giving 1
    // and 4. INT32_MIN sets only bit 31, written unsigned as 2147483648. When the value is no
    // number the default is used, and then no CR LF precedes the closing tag.
    const SVariableCase cases[] = {
        {"bits 0 and 2", "DIAGNOSIS", put(CDDCommonVariant(5)),
         u"<fdt:BitVariable>" + entry("1", "Electronics failure") + entry("4", "Electronics temperature too high")
             + u"\r\n</fdt:BitVariable>"},
        {"the top bit", "DIAGNOSIS", put(CDDCommonVariant(static_cast<long>(std::int32_t{INT32_MIN}))),
         u"<fdt:BitVariable>" + entry("2147483648", "More diagnosis available") + u"\r\n</fdt:BitVariable>"},
        {"no bit", "DIAGNOSIS", put(CDDCommonVariant(0)), u"<fdt:BitVariable>\r\n</fdt:BitVariable>"},
        {"an unreadable value takes the default without CR LF", "DIAGNOSIS",
         [](CDDVariable& v) {
             v.putValue(CDDCommonVariant("no number"));
             v.getTypeInfo()->putDefaultValue(CDDCommonVariant(8));
         },
         u"<fdt:BitVariable>" + entry("8", "Memory error") + u"</fdt:BitVariable>"},
        {"an unreadable value and default", "DIAGNOSIS",
         [](CDDVariable& v) {
             v.putValue(CDDCommonVariant("no number"));
             v.getTypeInfo()->putDefaultValue(CDDCommonVariant("no number either"));
         },
         u"<fdt:BitVariable></fdt:BitVariable>"},
    };
    for (const SVariableCase& c : cases) {
        const plat::CComPtr<ICDDVariable> variable = Variable(c.name, c.change);
        EXPECT_EQ(plat::Utf16ToUtf8(m_converter.xmlConvertBitVariable(variable.Get())), plat::Utf16ToUtf8(c.expected)) << c.label;
    }

    // 0x40 = 64 sets only the zero point error bit.
    const plat::CComPtr<ICDDVariable> diagnosis = Variable("DIAGNOSIS", put(CDDCommonVariant(0x40)));
    const std::u16string whole = m_converter.xmlConvertBitEnumeratorVariable(diagnosis.Get());
    // The set keeps its bits in the order of their signed values.
    const std::u16string head = u"<fdt:BitEnumeratorVariable><fdt:BitVariable>" + entry("64", "Zero point error")
                                + u"\r\n</fdt:BitVariable>\r\n\t<fdt:BitEnumeratorEntries>"
                                + entry("2147483648", "More diagnosis available") + entry("1", "Electronics failure");
    const std::u16string tail =
        entry("4096", "Maintenance required") + u"\r\n</fdt:BitEnumeratorEntries>\r\n</fdt:BitEnumeratorVariable>";
    EXPECT_EQ(plat::Utf16ToUtf8(whole.substr(0, head.size())), plat::Utf16ToUtf8(head)) << "the value, then the list";
    // Checked first so the substr below cannot start before the beginning of whole.
    ASSERT_GE(whole.size(), tail.size());
    EXPECT_EQ(plat::Utf16ToUtf8(whole.substr(whole.size() - tail.size())), plat::Utf16ToUtf8(tail)) << "the list ends with the top bit";
    // One TAB comes from the value's entry and one from the BitEnumeratorEntries tag, leaving 13
    // for the entries of the set.
    EXPECT_EQ(std::count(whole.begin(), whole.end(), u'\t'), 15) << "the value's entry, the list and its entries";
}

TEST_F(XmlConverterDeviceTest, UnitsAndRangesOfThePressure)
{
    // The kPa entry, index 251, shared by the unit expectations below; the opening Unit tag varies
    // with write access.
    const std::u16string kPaUnit =
        u"<fdt:EnumeratorVariable><fdt:Variable><fdt:EnumeratorEntry index=\"251\" name=\"kPa\"/>"
        u"</fdt:Variable></fdt:EnumeratorVariable></fdt:Unit>";
    const plat::CComPtr<ICDDVariable> pressure = Variable("PRIMARY_VALUE");
    // PRIMARY_VALUE is read-only, so its Unit opens with no access attribute.
    EXPECT_EQ(plat::Utf16ToUtf8(m_converter.xmlConvertUnit(pressure.Get())), plat::Utf16ToUtf8(u"<fdt:Unit >" + kPaUnit)) << "unit variable";
    // A variable with no range list yields an empty text, not an empty Ranges element.
    EXPECT_EQ(m_converter.xmlConvertRanges(pressure.Get()), u"") << "no ranges";

    const plat::CComPtr<ICDDVariable> tag = Variable("TAG_DESC");
    // Without a unit variable the entry is index 0 "unknown" with an empty descriptor.
    EXPECT_EQ(plat::Utf16ToUtf8(m_converter.xmlConvertUnit(tag.Get())),
              plat::Utf16ToUtf8(u"<fdt:Unit  writeAccess=\"1\"><fdt:EnumeratorVariable><fdt:Variable>"
                     u"<fdt:EnumeratorEntry index=\"0\" name=\"unknown\" descriptor=\"\"/>"
                     u"</fdt:Variable></fdt:EnumeratorVariable></fdt:Unit>"))
        << "no unit";

    const std::u16string writableUnit = u"<fdt:Unit  writeAccess=\"1\">" + kPaUnit;
    const std::u16string firstRange = u"<fdt:Range><fdt:LowerRange><fdt:NumberData number=\"-100\"/></fdt:LowerRange>"
                                      u"<fdt:UpperRange><fdt:NumberData number=\"1000\"/></fdt:UpperRange>"
                                      + writableUnit + u"</fdt:Range>";
    const std::u16string value = u"<fdt:Value  writeAccess=\"1\"><fdt:Variant dataType=\"float\">"
                                 u"<fdt:NumberData number=\"1000\"/></fdt:Variant></fdt:Value>";
    // CAL_POINT_HI has one range, -100 to 1000, and is writable.
    const plat::CComPtr<ICDDVariable> oneRange = Variable("CAL_POINT_HI");
    EXPECT_EQ(plat::Utf16ToUtf8(m_converter.xmlConvertRanges(oneRange.Get())),
              plat::Utf16ToUtf8(u"<fdt:Ranges  writeAccess=\"1\">" + firstRange + u"</fdt:Ranges>"))
        << "range 0";
    EXPECT_EQ(plat::Utf16ToUtf8(m_converter.xmlConvertDtmVariable(oneRange.Get())),
              plat::Utf16ToUtf8(u"<fdt:DtmVariable name=\"CAL_POINT_HI\">" + value + writableUnit + u"</fdt:DtmVariable>"))
        << "one range is not written with the variable";

    const plat::CComPtr<ICDDVariable> twoRanges = Variable("CAL_POINT_HI", [](CDDVariable& v) {
        // putMaxRangeNo(1) makes range numbers 0 and 1 valid; range 0 is put again with the same
        // limits -100 and 1000.
        v.getTypeInfo()->putMaxRangeNo(1);
        v.getTypeInfo()->putMinMaxValue(0, CDDCommonVariant(-100.0f), CDDCommonVariant(1000.0f));
        // The text lower limit "low" is no number, so range 1's LowerRange is written as an empty
        // self-closing element.
        v.getTypeInfo()->putMinMaxValue(1, CDDCommonVariant("low"), CDDCommonVariant(2000.5));
    });
    EXPECT_EQ(plat::Utf16ToUtf8(m_converter.xmlConvertDtmVariable(twoRanges.Get())),
              plat::Utf16ToUtf8(u"<fdt:DtmVariable name=\"CAL_POINT_HI\">" + value + writableUnit
                     + u"<fdt:Ranges  writeAccess=\"1\">" + firstRange
                     + u"<fdt:Range><fdt:LowerRange/><fdt:UpperRange><fdt:NumberData number=\"2000.5\"/>"
                     + u"</fdt:UpperRange>" + writableUnit + u"</fdt:Range></fdt:Ranges></fdt:DtmVariable>"))
        << "two ranges, the text limit written empty";
}

TEST_F(XmlConverterDeviceTest, TheSubstituteValueNeedsATypedValue)
{
    const plat::CComPtr<ICDDVariable> point =
        Variable("CAL_POINT_LO", [](CDDVariable& v) { v.putValue(CDDCommonVariant(2.5f)); });
    // A substitute value puts CR LF TAB before its Variant.
    EXPECT_EQ(plat::Utf16ToUtf8(m_converter.xmlConvertSubstituteValue(point.Get())),
              plat::Utf16ToUtf8(u"<fdt:SubstituteValue>\r\n\t<fdt:Variant dataType=\"float\"><fdt:NumberData number=\"2.5\"/>"
                     u"</fdt:Variant></fdt:SubstituteValue>"));

    const plat::CComPtr<ICDDVariable> tag = Variable("TAG_DESC");
    // TAG_DESC has only a display text, so the conversion must throw an EHostError; ADD_FAILURE is
    // reached only if nothing is thrown.
    try {
        m_converter.xmlConvertSubstituteValue(tag.Get());
        ADD_FAILURE() << "a visible text has no substitute value";
    } catch (const EHostError& error) {
        EXPECT_EQ(error.Code(), E_FAIL);
        EXPECT_EQ(error.Source(), kFramoraErrorSource);
    }
}

TEST_F(XmlConverterDeviceTest, TheStatusTellsValidityErrorsAndTheLastResponse)
{
    // Builds a response code specifier holding one code of the given value and kind. Its
    // description "Described" never appears in the output, which takes the descriptor from the
    // error text.
    const auto codes = [](std::int32_t value, enumDDResponseCodeType kind) {
        CDDResponseCode code(value);
        code.putKind(kind);
        code.putDescription("Described");
        CDDResponseCodeSet set;
        set.Add(code);
        CDDResponseCodeSpecifier specifier;
        specifier.putResponseCodeSet(set);
        return specifier;
    };
    // Returns a change setting the error code, a translatable error text, and a set that knows
    // only the code known, so error and known can differ.
    const auto failed = [&](std::int32_t error, std::int32_t known, enumDDResponseCodeType kind) {
        return [=](CDDVariable& v) {
            v.putErrorCode(error);
            v.putErrorText("Refused|de|Abgelehnt");
            v.putResponseCodes(codes(known, kind));
        };
    };
    // CAL_POINT_LO's output up to where the status would go: value 0, writable, with unit kPa.
    const std::u16string head =
        u"<fdt:DtmVariable name=\"CAL_POINT_LO\"><fdt:Value  writeAccess=\"1\">"
        u"<fdt:Variant dataType=\"float\"><fdt:NumberData number=\"0\"/></fdt:Variant></fdt:Value>"
        u"<fdt:Unit  writeAccess=\"1\"><fdt:EnumeratorVariable><fdt:Variable>"
        u"<fdt:EnumeratorEntry index=\"251\" name=\"kPa\"/></fdt:Variable>"
        u"</fdt:EnumeratorVariable></fdt:Unit>";
    const auto status = [&](std::u16string entry) {
        return head + u"<fdt:StatusInformation>" + entry + u"</fdt:StatusInformation></fdt:DtmVariable>";
    };
    // Invalidity overrides any error and writes index 0 Invalid. Otherwise the error code is the
    // index, the code's kind in the set names it Warning or Error plus the code, and a code absent
    // from the set gets an empty name. The descriptor is the error text's German part. For -1 the
    // index and name show one 32-bit value, unsigned and signed: -32769 + 2^32 = 4294934527.
    // Without an error, the last response code gives the entry, Error7.
    const SVariableCase cases[] = {
        {"nothing to report", "CAL_POINT_LO", {}, head + u"</fdt:DtmVariable>"},
        {"invalid, whatever the error", "CAL_POINT_LO",
         [&](CDDVariable& v) {
             failed(5, 5, ddrcTDATA_ENTRY_WARNING)(v);
             v.putValidity(false);
         },
         status(u"<fdt:EnumeratorEntry index=\"0\" name=\"Invalid\"/>")},
        {"data-entry warning", "CAL_POINT_LO", failed(5, 5, ddrcTDATA_ENTRY_WARNING),
         status(u"<fdt:EnumeratorEntry index=\"5\" name=\"Warning5\" descriptor=\"Abgelehnt\"/>")},
        {"miscellaneous warning", "CAL_POINT_LO", failed(5, 5, ddrcTMISC_WARNING),
         status(u"<fdt:EnumeratorEntry index=\"5\" name=\"Warning5\" descriptor=\"Abgelehnt\"/>")},
        {"data-entry error", "CAL_POINT_LO", failed(5, 5, ddrcTDATA_ENTRY_ERROR),
         status(u"<fdt:EnumeratorEntry index=\"5\" name=\"Error5\" descriptor=\"Abgelehnt\"/>")},
        {"no such response code", "CAL_POINT_LO", failed(5, 6, ddrcTDATA_ENTRY_ERROR),
         status(u"<fdt:EnumeratorEntry index=\"5\" name=\"\" descriptor=\"Abgelehnt\"/>")},
        {"a negative code below 16 bits", "CAL_POINT_LO", failed(-1, -1, ddrcTMISC_ERROR),
         status(u"<fdt:EnumeratorEntry index=\"4294934527\" name=\"Error-32769\" descriptor=\"Abgelehnt\"/>")},
        {"the last response", "CAL_POINT_LO",
         [&](CDDVariable& v) {
             CDDResponseCode last(7);
             last.putDescription("D|de|Dd");
             v.putLastResponseCode(last);
         },
         status(u"<fdt:EnumeratorEntry index=\"7\" name=\"Error7\" descriptor=\"Dd\"/>")},
    };
    const CHostLanguageScope language(u"de");
    for (const SVariableCase& c : cases) {
        const plat::CComPtr<ICDDVariable> variable = Variable(c.name, c.change);
        EXPECT_EQ(plat::Utf16ToUtf8(m_converter.xmlConvertDtmVariable(variable.Get())), plat::Utf16ToUtf8(c.expected)) << c.label;
    }
}

// Every variable of the upload menu written as a DTM variable into one
// document, which loads, and whose values read back as they were written.
TEST_F(XmlConverterDeviceTest, TheUploadMenuReadsBackThroughTheDocumentWrapper)
{
    // The menu is read once from the offline set; its variables are then each wrapped as separate
    // copies.
    const std::unique_ptr<CDDObject> object = m_offline.ReadObject(*m_offline.GetDefinition("UPLOAD_MENU"));
    const auto* menu = dynamic_cast<const CDDMenu*>(object.get());
    ASSERT_NE(menu, nullptr);
    // The fdt prefix is bound to an x-schema namespace naming FDTDataTypesSchema.xml, the file
    // written into the schema folder below.
    std::u16string document = u"<FDT xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">";
    std::map<std::u16string, plat::CComPtr<ICDDVariable>> written;
    const CDDMenuItemList& items = *menu->getcMenuItems();
    for (std::int32_t i = 0; i < items.getCount(); ++i) {
        const CDDDefinition& definition = *items.getcItem(i)->getcDefinition();
        // Menu items that are not variables are skipped.
        if (definition.getKind() != ddoKVariableDef)
            continue;
        const std::string name(definition.getName());
        plat::CComPtr<ICDDVariable> variable = Variable(name.c_str());
        // Each DtmVariable goes on its own line after CR LF.
        document += u"\r\n" + m_converter.xmlConvertDtmVariable(variable.Get());
        // emplace keeps the first wrapper for a name, so a variable listed twice would be written
        // twice but stored once, and the read count below would then exceed the map size.
        written.emplace(std::u16string(name.begin(), name.end()), std::move(variable));
    }
    document += u"\r\n</FDT>";
    // A floor on the variables found, so a menu with few or no variables cannot pass.
    ASSERT_GE(written.size(), 15u);

    // The schema folder lives until the test ends, covering the load below.
    CTempFolder schemas;
    schemas.Write("FDTDataTypesSchema.xml", plat::EmptyXdrSchemaText());
    clsXml xml;
    xml.putSchemaPath(plat::Utf8ToUtf16(schemas.Path().string()));
    xml.putXmlStream(document);
    std::size_t read = 0;
    // Each DtmVariable element is matched to its written wrapper by the name attribute; at()
    // throws for a name that was never written.
    for (const plat::CXmlNode& node : xml.FindElements(u"fdt:DtmVariable")) {
        const plat::CXmlElement element = node.AsElement();
        const std::u16string name = *element.GetAttribute(u"name");
        ICDDVariable* variable = written.at(name).Get();
        const plat::CVariant back = m_converter.xmlGetVariableValue(element);
        const std::u16string typed = m_converter.xmlConvertVariant(variable);
        // An empty typed form means the variable has only a display text, which reads back as
        // VT_DISPATCH.
        if (typed.empty()) {
            EXPECT_EQ(back.vt, VT_DISPATCH) << plat::Utf16ToUtf8(name) << ": only a display text";
            ++read;
            continue;
        }
        // The stored value as a VARIANT and the variable's kind decide the expectation.
        plat::CComPtr<ICDDCommonVariant> value;
        ASSERT_EQ(variable->get_Value(value.Out()), S_OK);
        plat::CVariant expected;
        ASSERT_EQ(value->get_ValueAsVariant(&expected), S_OK);
        plat::CComPtr<ICDDType> type;
        ASSERT_EQ(variable->get_TypeInfo(type.Out()), S_OK);
        i_enumDDVariableType kind = i_ddvTUndefined;
        ASSERT_EQ(type->get_Kind(&kind), S_OK);
        // Date and time kinds read back as their written text, so the expectation becomes the text
        // inside the time attribute rather than the stored double.
        if (CDateTimeBytes::KindOfType(kind)) {
            // Adding 6, the length of the attribute's opening up to its quote, puts at on the
            // value's first character.
            const std::size_t at = typed.find(u"time=\"") + 6;
            expected = plat::CVariant(std::u16string_view(typed).substr(at, typed.find(u'"', at) - at));
        }
        // Compared as texts of the written value's own type.
        plat::CVariant comparable;
        // The read-back value is converted into the written value's own VARIANT type first, then
        // both become text. They are therefore compared at that type's precision rather than as
        // VARIANTs of different types.
        ASSERT_EQ(comparable.ChangeType(expected.vt, &back), S_OK) << plat::Utf16ToUtf8(name);
        ASSERT_EQ(comparable.ChangeType(VT_BSTR), S_OK) << plat::Utf16ToUtf8(name);
        ASSERT_EQ(expected.ChangeType(VT_BSTR), S_OK) << plat::Utf16ToUtf8(name);
        EXPECT_EQ(plat::Utf16ToUtf8(std::u16string(plat::BstrView(comparable.bstrVal))),
                  plat::Utf16ToUtf8(std::u16string(plat::BstrView(expected.bstrVal))))
            << plat::Utf16ToUtf8(name);
        ++read;
    }
    // Every written variable must have been found again in the loaded document.
    EXPECT_EQ(read, written.size());
}

} // namespace
