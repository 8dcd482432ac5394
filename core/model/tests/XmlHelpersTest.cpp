/*
 * Checks the text the XML helpers produce: the escaped attribute text of each kind of variant
 * value, a single written attribute, an indented print with one tag or text per line, a file that
 * wraps a stream's text in a fixed head and closing tag, and a hash of strings. Most cases are
 * tables of input and expected output, checked row by row, with the row's name in the failure
 * message. XMLStr's number texts depend on a process-wide float format, which the XmlHelpers
 * fixture restores after each test. The file tests work in a fresh folder of their own.
 */
#include "core/model/XmlHelpers.h"

#include "core/values/CommonException.h"
#include "core/values/DDOMemoryStream.h"
#include "core/values/VariantException.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

// Collects what ConvertAttribute writes, so a test can compare it as one string.
std::string Attribute(const CStrPP& name, const CStrPP& value)
{
    std::ostringstream out;
    ConvertAttribute(out, name, value);
    return out.str();
}

std::string Readable(const std::string& xml)
{
    std::istringstream in(xml);
    std::ostringstream out;
    MakeReadable(in, out);
    return out.str();
}

// Binary mode keeps the file's bytes as they are, so the comparison sees what add_xml_header
// wrote, byte for byte.
std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Restores the process-wide float format a test changes.
class XmlHelpers : public ::testing::Test {
protected:
    // %0.4lg keeps four significant digits, which is why 123456.0 reads "1.235e+05" in the table
    // below; without the reset, a format set by one test would carry into every later test.
    void TearDown() override { CStrPP::SetFloatFormat("%0.4lg"); }
};

// A folder of its own per test, removed afterwards.
class XmlHeaderFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is named after the running test, so tests share no files, and remove_all
        // first clears anything left from an earlier run.
        m_folder = std::filesystem::path(::testing::TempDir())
            / (std::string("xml_header_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path m_folder;
};

// add_xml_header writes this before the stream's text and "</KVXObjects>" after it.
constexpr const char* kHead = "<?xml version=\"1.0\"?><KVXObjects xmlns=\"x-schema:KVXEDDObjectsSchema.xml\">";

} // namespace

// Null and DateTime values give empty text, Booleans give 1 or 0, numbers give their decimal text,
// and strings and bytes are escaped; a zero byte gives nothing.
TEST_F(XmlHelpers, XmlStrGivesEachKindsText)
{
    const struct {
        const char* name;
        CDDCommonVariant value;
        const char* text;
    } rows[] = {
        {"Null", CDDCommonVariant(), ""},
        {"DateTime", CDDCommonVariant::FromDateTime(86400), ""},
        {"true", CDDCommonVariant(true), "1"},
        {"false", CDDCommonVariant(false), "0"},
        {"Integer", CDDCommonVariant(-5), "-5"},
        {"Long", CDDCommonVariant(-2147483647L - 1), "-2147483648"},
        {"UnsignedLong", CDDCommonVariant(4000000000UL), "4000000000"},
        {"Float", CDDCommonVariant(1.5F), "1.5"},
        {"Double", CDDCommonVariant(123456.0), "1.235e+05"},
        {"Currency", CDDCommonVariant(2.25L), "2.25"},
        {"empty String", CDDCommonVariant(""), ""},
        {"String", CDDCommonVariant("a<b & c/d=e"), "a&#60;b &#38; c&#47;d&#61;e"},
        {"Byte", CDDCommonVariant('x'), "x"},
        {"markup Byte", CDDCommonVariant('='), "&#61;"},
        {"zero Byte", CDDCommonVariant('\0'), ""},
    };
    for (const auto& row : rows)
        EXPECT_STREQ(XMLStr(row.value), row.text) << row.name;

    // The float format set here governs the Double text: %0.2lf prints 3.14159 with two decimals,
    // as "3.14".
    CStrPP::SetFloatFormat("%0.2lf");
    EXPECT_STREQ(XMLStr(CDDCommonVariant(3.14159)), "3.14");
}

// Escaping does not recognise references already present, so "&#38;" has its ampersand escaped
// again; each control byte below 0x20 becomes one blank, while a backslash and 0x7F pass
// unchanged.
TEST_F(XmlHelpers, XmlStrEscapesEachCharacterOnce)
{
    const struct {
        const char* text;
        const char* escaped;
    } rows[] = {
        {"&", "&#38;"},
        {"\"", "&#34;"},
        {"'", "&#39;"},
        {"<", "&#60;"},
        {">", "&#62;"},
        {"/", "&#47;"},
        {"=", "&#61;"},
        {"&#38;", "&#38;#38;"},
        {"&#34;\"", "&#38;#34;&#34;"},
        {"a\tb\nc\rd\x01\x1F", "a b c d  "},
        {"C:\\dir", "C:\\dir"},
        {"\x7F", "\x7F"},
        // Windows-1252 bytes become references to their Unicode characters;
        // the five bytes the code page leaves open keep their numbers.
        {"\xE4", "&#228;"},
        {"\x80 \x81 \xFF", "&#8364; &#129; &#255;"},
    };
    for (const auto& row : rows)
        EXPECT_STREQ(XMLStr(CDDCommonVariant(row.text)), row.escaped) << row.text;
}

TEST_F(XmlHelpers, XmlStrRefusesUnsignedIntegerAndPointers)
{
    // An UnsignedInteger variant is refused with an ECommonException carrying this number and
    // these texts; a variant holding a pointer throws EVariantException instead.
    try {
        XMLStr(CDDCommonVariant(7U));
        FAIL() << "an UnsignedInteger has no attribute text";
    } catch (const ECommonException& e) {
        EXPECT_EQ(e.getErrorNumber(), 0x8000FFFFu);
        EXPECT_STREQ(e.getErrorSource(), "CDDCommonVariant");
        EXPECT_STREQ(e.getErrorDescription(), "The Object has the wrong kind for that action!");
    }
    const int variable = 3;
    EXPECT_THROW(XMLStr(CDDCommonVariant(&variable)), EVariantException);
}

TEST_F(XmlHelpers, ConvertAttributeWritesBlankNameEqualsAndQuotedEscapedValue)
{
    // The value is escaped and quoted, the name is written unescaped, and each attribute starts
    // with a blank.
    EXPECT_EQ(Attribute("LABEL", "Flow <max>"), " LABEL = \"Flow &#60;max&#62;\"");
    EXPECT_EQ(Attribute("NAME", ""), " NAME = \"\"");
    EXPECT_EQ(Attribute("a<b", "x"), " a<b = \"x\"") << "the name is written as it stands";
}

// Each tag or text goes on its own line, indented two blanks per level and starting one level in;
// opening tags and the declaration raise the level, closing tags lower it first, and white space
// between tags is dropped. The print always ends with a newline, and adds a second one when the
// input ends after a complete tag. Byte 0xFF ends the input, and a '>' inside quotes still ends
// the tag.
TEST(XmlHelpersReadable, IndentsOneTagOrTextPerLine)
{
    const struct {
        const char* name;
        std::string xml;
        const char* printed;
    } rows[] = {
        {"empty input", "", "\n"},
        {"white space only", " \n\t", "\n"},
        {"empty element", "<A/>", "  <A/>\n\n"},
        {"nested with text", "<A><B/>text</A>", "  <A>\n    <B/>\n    text\n  </A>\n\n"},
        {"white space between tags", "<A>\n  <B>x</B>\n</A>\n", "  <A>\n    <B>\n      x\n    </B>\n  </A>\n\n"},
        {"declaration opens a level", "<?xml version=\"1.0\"?><R/>", "  <?xml version=\"1.0\"?>\n    <R/>\n\n"},
        {"text at the end", "<A>tail ", "  <A>\n    tail \n"},
        {"leading text", "x<A/>", "  x\n    <A/>\n\n"},
        {"slash inside a tag", "<a/b>", "  <a/b>\n\n"},
        {"quotes are not looked at", "<A t=\"a>b\"/>", "  <A t=\"a>\n    b\"/>\n"},
        {"closing tag at the top", "</A>", "</A>\n\n"},
        {"unterminated tag", "<A", "  <A\n"},
        {"byte 0xFF ends the input", "<A/>\xFF<B/>", "  <A/>\n\n"},
        {"byte 0xFF inside text", "<A>ab\xFF<B/>", "  <A>\n    ab\n"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Readable(row.xml), row.printed) << row.name;
}

TEST(XmlHelpersReadable, WritesToStandardOutputByDefault)
{
    std::ostringstream captured;
    // cout is pointed at captured's buffer and restored before any check, so cout never keeps a
    // buffer that is freed when captured is destroyed.
    std::streambuf* const saved = std::cout.rdbuf(captured.rdbuf());
    std::istringstream in("<A/>");
    MakeReadable(in);
    std::cout.rdbuf(saved);
    EXPECT_EQ(captured.str(), "  <A/>\n\n");
}

TEST_F(XmlHeaderFile, WrapsWhatWasWrittenIntoAMemoryOrStringStream)
{
    const auto path = m_folder / "objects.xml";
    {
        // The old contents are longer than the new text, so the check also shows that the file is
        // replaced and not overwritten only from the start.
        std::ofstream old(path);
        old << "old contents that are longer than the new ones will be, by far, by very far indeed";
    }
    CDDOMemoryStream memory(4, 4);
    memory << "<VARIABLE ID = \"1\"/>";
    add_xml_header(memory, path.c_str());
    EXPECT_EQ(FileText(path), std::string(kHead) + "<VARIABLE ID = \"1\"/></KVXObjects>");

    // The same path is written again, now from a string stream, and the first result is replaced.
    std::ostringstream text;
    text << "<A/><B/>";
    add_xml_header(text, path.c_str());
    EXPECT_EQ(FileText(path), std::string(kHead) + "<A/><B/></KVXObjects>");
}

TEST_F(XmlHeaderFile, OtherStreamsAndUnopenableFilesAreQuietlyPassedOver)
{
    const auto path = m_folder / "objects.xml";
    // The text of an output file stream is not read back, so only the head and closing tag reach
    // the file.
    std::ofstream other(m_folder / "other.txt");
    other << "cannot be read back";
    add_xml_header(other, path.c_str());
    EXPECT_EQ(FileText(path), std::string(kHead) + "</KVXObjects>");

    // An empty memory stream gives the same bare file.
    CDDOMemoryStream empty(0, 16);
    add_xml_header(empty, path.c_str());
    EXPECT_EQ(FileText(path), std::string(kHead) + "</KVXObjects>");

    // A path inside a folder that does not exist creates no file and throws nothing, and a null
    // path throws nothing either.
    const auto missing = m_folder / "no such folder" / "objects.xml";
    EXPECT_NO_THROW(add_xml_header(empty, missing.c_str()));
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_NO_THROW(add_xml_header(empty, nullptr));
}

TEST(XmlHelpersStringId, DoublesAndXorsSignedBytes)
{
    // Each byte, taken as signed, is XORed into the doubled total: "AB" gives (65*2)^66 = 192,
    // "abc" gives (((97*2)^98)*2)^99 = 291, and "\xE4" counts as -28.
    EXPECT_EQ(make_string_id("AB"), 192);
    EXPECT_EQ(make_string_id("abc"), 291);
    EXPECT_EQ(make_string_id(""), 0);
    EXPECT_EQ(make_string_id("\xE4"), -28);
    EXPECT_EQ(make_string_id("abc"), make_string_id(CStrPP("ab") << "c"));

    // After 32 more doublings a byte no longer affects the result, so strings that differ only in
    // a byte followed by 32 others share an ID, while a difference followed by 31 others still
    // shows.
    const std::string last32(32, 'q');
    EXPECT_EQ(make_string_id(("x" + last32).c_str()), make_string_id(("y" + last32).c_str()));
    EXPECT_EQ(make_string_id(("\xE4" + last32).c_str()), make_string_id(last32.c_str()));
    EXPECT_NE(make_string_id(("x" + last32.substr(1)).c_str()), make_string_id(("y" + last32.substr(1)).c_str()));
}
