// The user-message document: the template filled by icon, the title
// escaped, the body of prompt and variable; the value read out of an
// answer's fdt:Variant by its data type.
#include "host/dtm/UserMessageDocument.h"

#include "host/documents/Xml.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Comparisons go through UTF-8 so gtest can print both sides readably when they differ.
std::string Utf8(std::u16string_view text)
{
    return plat::Utf16ToUtf8(text);
}

// $(TYPE) appears twice so the test can check that Fill replaces every occurrence, not only the
// first.
constexpr char16_t kTemplate[] =
    u"<M t=\"$(TYPE)\" b=\"$(BUTTONS)\" d=\"$(BUTTON_DEFAULT)\" n=\"$(TITLE)\" again=\"$(TYPE)\">$(BODY)</M>";

// Question, exclamation and input get cancel as the default button, and information gets OK. Icon
// 0 and the acknowledge icon leave all three placeholders as they are, though the title and body
// are still filled.
TEST(UserMessageDocumentTest, IconsFillTypeButtonsAndDefault)
{
    const struct {
        i_enumDDMessageIcons icon;
        std::u16string expected;
    } cases[] = {
        {i_ddmIQuestion,
         u"<M t=\"messageQuestion\" b=\"buttonsOkCancel\" d=\"buttonCancel\" n=\"T\" again=\"messageQuestion\">B</M>"},
        {i_ddmIExclamation,
         u"<M t=\"messageExclamation\" b=\"buttonsOkCancel\" d=\"buttonCancel\" n=\"T\" again=\"messageExclamation\">B</M>"},
        {i_ddmIInformation,
         u"<M t=\"messageInformation\" b=\"buttonsOkCancel\" d=\"buttonOk\" n=\"T\" again=\"messageInformation\">B</M>"},
        {i_ddmIInput,
         u"<M t=\"messageQuestion\" b=\"buttonsOkCancel\" d=\"buttonCancel\" n=\"T\" again=\"messageQuestion\">B</M>"},
        {static_cast<i_enumDDMessageIcons>(0),
         u"<M t=\"$(TYPE)\" b=\"$(BUTTONS)\" d=\"$(BUTTON_DEFAULT)\" n=\"T\" again=\"$(TYPE)\">B</M>"},
        {i_ddmIDDAcknowledge,
         u"<M t=\"$(TYPE)\" b=\"$(BUTTONS)\" d=\"$(BUTTON_DEFAULT)\" n=\"T\" again=\"$(TYPE)\">B</M>"},
    };
    // The icon's number is printed with a failure, because the expected texts alone do not tell
    // the cases apart.
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(CUserMessageDocument::Fill(kTemplate, c.icon, u"T", u"B")), Utf8(c.expected))
            << "icon " << c.icon;
}

TEST(UserMessageDocumentTest, TitleAndPromptAreEscapedAndTheVariableFollowsThePrompt)
{
    // The prompt's quote, ampersand and angle brackets are escaped. The variable fragment is
    // appended after the TextLine unchanged, and TextLine is followed by two blanks.
    const std::u16string body = CUserMessageDocument::Body(u"Set \"A\" & <B>", u"<fdt:DtmVariable/>");
    EXPECT_EQ(Utf8(body), "<TextLine  fdt:string=\"Set &quot;A&quot; &amp; &lt;B&gt;\"/><fdt:DtmVariable/>");
    EXPECT_EQ(Utf8(CUserMessageDocument::Body(u"Go", u"")), "<TextLine  fdt:string=\"Go\"/>") << "no variable";

    // Fill escapes the title but inserts the body exactly as given, since Body has already escaped
    // its prompt.
    const std::u16string document = CUserMessageDocument::Fill(u"<M xmlns:fdt=\"urn:test\" n=\"$(TITLE)\">$(BODY)</M>", i_ddmIQuestion,
                                                               u"Pump & valve <1>", body);
    EXPECT_EQ(Utf8(document), "<M xmlns:fdt=\"urn:test\" n=\"Pump &amp; valve &lt;1&gt;\">" + Utf8(body) + "</M>");
    // Parsing the filled document shows that the escaped title leaves it well-formed.
    clsXml xml;
    EXPECT_NO_THROW(xml.putXmlStream(document)) << "a title with & and < still makes a well-formed document";
}

// One answer's fdt:Variant, loaded.
plat::CVariant ValueOf(std::u16string_view variant)
{
    // The answer is wrapped in an element that declares the fdt prefix, so the fragment parses.
    // Only the first fdt:Variant found is read.
    clsXml xml;
    xml.putXmlStream(u"<A xmlns:fdt=\"urn:test\">" + std::u16string(variant) + u"</A>");
    return CUserMessageDocument::ReadValue(xml.FindElements(u"fdt:Variant").Item(0).AsElement());
}

// Each case pairs an answer with a check on the VARIANT's type tag and value, so a right value
// under the wrong type still fails.
TEST(UserMessageDocumentTest, ValuesAreReadByTheirDataType)
{
    // Builds a check for a BSTR equal to the given text.
    const auto text = [](std::u16string expected) {
        return [=](const VARIANT& v) { return v.vt == VT_BSTR && plat::BstrView(v.bstrVal) == expected; };
    };
    // A 16-bit integer check, the type that int, unsigned, index and enumerator values are
    // expected to take.
    const auto shortOf = [](SHORT expected) { return [=](const VARIANT& v) { return v.vt == VT_I2 && v.iVal == expected; }; };
    // A 32-bit integer check, used for bit enumerators. Indices 1 and 4 give 5. Entries without an
    // index, with a non-numeric index, or with 70000, which does not fit 16 bits, add nothing, so
    // 2 and 8 alone give 10.
    const auto longOf = [](LONG expected) { return [=](const VARIANT& v) { return v.vt == VT_I4 && v.lVal == expected; }; };
    const struct {
        const char* label;
        std::u16string variant;
        std::function<bool(const VARIANT&)> matches;
    } cases[] = {
        {"int 123 is 16-bit", u"<fdt:Variant dataType=\"int\"><fdt:NumberData number=\"123\"/></fdt:Variant>",
         shortOf(123)},
        {"int 70000 keeps its text", u"<fdt:Variant dataType=\"int\"><fdt:NumberData number=\"70000\"/></fdt:Variant>",
         text(u"70000")},
        {"unsigned", u"<fdt:Variant dataType=\"unsigned\"><fdt:NumberData number=\"7\"/></fdt:Variant>", shortOf(7)},
        {"index without its number is Null", u"<fdt:Variant dataType=\"index\"><fdt:NumberData/></fdt:Variant>",
         [](const VARIANT& v) { return v.vt == VT_NULL; }},
        {"double from its leading number",
         u"<fdt:Variant dataType=\"double\"><fdt:NumberData number=\"-2.5e3x\"/></fdt:Variant>",
         [](const VARIANT& v) { return v.vt == VT_R8 && v.dblVal == -2500.0; }},
        {"ascii", u"<fdt:Variant dataType=\"ascii\"><fdt:StringData string=\"a&amp;b\"/></fdt:Variant>", text(u"a&b")},
        {"password", u"<fdt:Variant dataType=\"password\"><fdt:StringData string=\"x\"/></fdt:Variant>", text(u"x")},
        {"time as its text", u"<fdt:Variant dataType=\"dateAndTime\"><fdt:TimeData time=\"2003-06-15T12:31:00\"/>"
                             u"</fdt:Variant>", text(u"2003-06-15T12:31:00")},
        {"binary as its text", u"<fdt:Variant dataType=\"binary\"><fdt:BinaryVariable binData=\"01AB\"/></fdt:Variant>",
         text(u"01AB")},
        {"enumeration index 2",
         u"<fdt:Variant dataType=\"enumerator\"><fdt:EnumeratorVariable><fdt:Variable>"
         u"<fdt:EnumeratorEntry index=\"2\" name=\"Two\"/></fdt:Variable></fdt:EnumeratorVariable></fdt:Variant>",
         shortOf(2)},
        {"bit indices 1 and 4",
         u"<fdt:Variant dataType=\"bitEnumerator\"><fdt:Variable><fdt:EnumeratorEntry index=\"1\"/>"
         u"<fdt:EnumeratorEntry index=\"4\"/></fdt:Variable></fdt:Variant>",
         longOf(5)},
        {"no bits", u"<fdt:Variant dataType=\"bitEnumerator\"><fdt:Variable/></fdt:Variant>", longOf(0)},
        {"no bit variable", u"<fdt:Variant dataType=\"bitEnumerator\"/>", longOf(0)},
        {"bits without a numeric index add nothing",
         u"<fdt:Variant dataType=\"bitEnumerator\"><fdt:Variable><fdt:EnumeratorEntry index=\"2\"/>"
         u"<fdt:EnumeratorEntry/><fdt:EnumeratorEntry index=\"x\"/><fdt:EnumeratorEntry index=\"70000\"/>"
         u"<fdt:EnumeratorEntry index=\"8\"/></fdt:Variable></fdt:Variant>",
         longOf(10)},
        {"a negative bit index is sign-extended",
         u"<fdt:Variant dataType=\"bitEnumerator\"><fdt:Variable><fdt:EnumeratorEntry index=\"-8\"/>"
         u"</fdt:Variable></fdt:Variant>",
         longOf(-8)},
        {"unknown type is Empty", u"<fdt:Variant dataType=\"octet\"><fdt:NumberData number=\"1\"/></fdt:Variant>",
         [](const VARIANT& v) { return v.vt == VT_EMPTY; }},
    };
    for (const auto& c : cases) {
        const plat::CVariant value = ValueOf(c.variant);
        // The VARIANT type tag is printed on failure, since the matcher only answers yes or no.
        EXPECT_TRUE(c.matches(value)) << c.label << " (type " << value.vt << ")";
    }
}

} // namespace
