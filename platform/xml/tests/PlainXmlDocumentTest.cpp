// The plain reader against the full parser: every text it takes must give
// the parser's answers, and every text it refuses is left to the parser.
#include "platform/base/CodePage.h"
#include "platform/xml/PlainXmlDocument.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlSchemaCollection.h"
#include "testsupport/platform/TempFolder.h"
#include "platform/xml/XdrSchema.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace plat;

namespace {

// Declares a default and an fdt namespace, both x-schema: URIs that SetUp registers, so texts
// built on this head read as plain only with m_schemas.
constexpr char16_t kPlainHead[] = u"<?xml version=\"1.0\"?>\r\n"
                                  u"<FDT xmlns=\"x-schema:PlainOne.xml\" xmlns:fdt=\"x-schema:PlainTwo.xml\">\r\n";

// One lookup: select an element by path, then read one of its attributes.
struct SPlainQuery {
    std::u16string_view path;
    std::u16string_view attribute;
};

// Queries as the wrapper and the channel ask them, and some more.
const std::vector<SPlainQuery> kPlainQueries = {
    {u"FDT/fdt:CommunicationError", u"communicationError"},
    {u"FDT/ReadResponse", u"errorCode"},
    {u"FDT/ReadResponse", u"slot"},
    {u"FDT/WriteResponse", u"errorCode"},
    {u"FDT/ReadResponse/fdt:CommunicationData", u"byteArray"},
    {u"FDT/*", u"communicationReference"},
    {u"FDT/*/fdt:CommunicationData", u"byteArray"},
    {u"FDT/Item/Item", u"id"},
    {u"FDT/*/*", u"id"},
    {u"FDT", u"xmlns:fdt"},
    {u"FDT", u"xmlns"},
    {u"Other", u"id"},
    {u"FDT/fdt:_Item.2-b", u"_a.1-z"},
};

// Names of elements as a reader looks them up anywhere in the document.
const std::vector<std::u16string_view> kPlainNames = {
    u"Item", u"fdt:CommunicationData", u"CommunicationData", u"FDT", u"fdt:FDT", u"*", u"Missing", u"fdt:_Item.2-b",
};

class PlainXmlDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both schema files get the empty XDR text and are added to the shared collection. A
        // failed Add stops the test before any text is read.
        for (const char* name : {"PlainOne.xml", "PlainTwo.xml"}) {
            std::ofstream(m_folder.Path() / name) << plat::EmptyXdrSchemaText();
            ASSERT_EQ(m_schemas->Add(u"x-schema:" + Utf8ToUtf16(name), m_folder.Path()), S_OK) << name;
        }
    }

    // The parser's answer to a query: the attribute of the selected element,
    // "(no element)" or "(no attribute)".
    static std::u16string ParserAnswer(const CXmlDocument& document, const SPlainQuery& query)
    {
        // The answer ends with the element's tag name, so a plain reader that picked another
        // element with the same attribute value still fails the comparison.
        const CXmlElement element = document.SelectSingleNode(query.path).AsElement();
        if (!element)
            return u"(no element)";
        return element.GetAttribute(query.attribute).value_or(u"(no attribute)") + u" in " + element.TagName();
    }

    static std::u16string PlainAnswer(const CPlainXmlDocument& document, const SPlainQuery& query)
    {
        const std::optional<CPlainXmlDocument::Element> element = document.Select(query.path);
        if (!element)
            return u"(no element)";
        // Built in the same shape as ParserAnswer ("(no element)", or a value or "(no attribute)"
        // followed by " in " and a name), so the two strings compare directly.
        return std::u16string(document.Attribute(*element, query.attribute).value_or(u"(no attribute)")) + u" in " +
               std::u16string(document.Name(*element));
    }

    // The first element of that name anywhere, named with its "id".
    static std::u16string ParserFirstNamed(const CXmlDocument& document, std::u16string_view name)
    {
        const CXmlNodeList found = document.GetElementsByTagName(name);
        if (found.Length() == 0)
            return u"(no element)";
        const CXmlElement element = found.Item(0).AsElement();
        return element.TagName() + u" " + element.GetAttribute(u"id").value_or(u"(no id)");
    }

    static std::u16string PlainFirstNamed(const CPlainXmlDocument& document, std::u16string_view name)
    {
        // The plain reader's counterpart to the first item of GetElementsByTagName. kPlainNames
        // also asks it for "*", prefixed names and names that are missing.
        const std::optional<CPlainXmlDocument::Element> element = document.FirstNamed(name);
        if (!element)
            return u"(no element)";
        return std::u16string(document.Name(*element)) + u" " +
               std::u16string(document.Attribute(*element, u"id").value_or(u"(no id)"));
    }

    CTempFolder m_folder;
    std::shared_ptr<CXmlSchemaCollection> m_schemas = std::make_shared<CXmlSchemaCollection>();
};

TEST_F(PlainXmlDocumentTest, PlainTextsGiveTheParsersAnswers)
{
    // The texts cover CR LF and lone LF, a byte order mark with a UTF-16 declaration, single
    // quotes, spaces around = and before >, a > and single quotes inside a value, nested elements
    // of one name, a prefixed document element, and names with _, ., - and digits.
    const std::vector<std::u16string> texts = {
        std::u16string(kPlainHead) +
            u"<ReadResponse slot=\"2\" index=\"25\" communicationReference=\"SIMREF-1\">\r\n"
            u"<fdt:CommunicationData byteArray=\"44BB8000\"/>\r\n</ReadResponse>\r\n</FDT>\r\n",
        std::u16string(kPlainHead) + u"<ReadResponse slot=\"2\" index=\"25\" errorCode=\"B0\"/>\r\n</FDT>\r\n",
        std::u16string(kPlainHead) + u"<fdt:CommunicationError communicationError=\"noConnection\"/>\r\n</FDT>\r\n",
        std::u16string(kPlainHead) + u"<WriteResponse slot=\"2\" index=\"25\"/></FDT>",
        u"\uFEFF<?xml version='1.0' encoding='UTF-16' standalone='yes' ?><FDT xmlns:fdt='x-schema:PlainTwo.xml'>"
        u"<Item id='a&quot;b'/><Item id='i1'><Item id=\"i1.1 'q' > x\"/></Item>"
        u"<ReadResponse><fdt:CommunicationData/></ReadResponse>"
        u"<ReadResponse><fdt:CommunicationData byteArray = \"\" /></ReadResponse></FDT >",
        u"<FDT\txmlns:fdt=\"urn:other\"\n><Item><Item id=\"\"></Item  ></Item><Item><Item id=\"second\"/></Item></FDT>",
        u"<Other id=\"only\"/>",
        u"<fdt:FDT xmlns:fdt=\"urn:other\"><fdt:Item id=\"own prefix\"/></fdt:FDT>",
        u"<FDT id=\"root\" xmlns:fdt=\"urn:x\"><Other><Item id=\"deep\"/></Other><Item id=\"shallow\"/>"
        u"<fdt:CommunicationData/></FDT>",
        u"<FDT xmlns:fdt=\"urn:x\"><fdt:_Item.2-b id=\"name characters\" _a.1-z=\"1\"/>"
        u"<Item id=\"digits inside\" a1=\"2\" Z_9=\"3\"/></FDT>",
    };
    for (const std::u16string& text : texts) {
        const std::string label = Utf16ToUtf8(text);
        CXmlDocument parsed;
        parsed.SetSchemas(m_schemas);
        CPlainXmlDocument plain;
        const bool plainRead = plain.Read(text, m_schemas.get());
        // Every text here is well formed for the parser, so a failure here points at the text
        // list, not at the plain reader.
        ASSERT_TRUE(parsed.LoadXml(text)) << label;
        // Only the text with &quot; holds a reference. The plain reader must refuse it while the
        // parser reads it, and nothing is compared for that text.
        if (text.find(u"&quot;") != std::u16string::npos) {
            EXPECT_FALSE(plainRead) << "a reference is left to the parser: " << label;
            continue;
        }
        ASSERT_TRUE(plainRead) << label;
        // Each query and each name is asked of both readers, and the answers must match string for
        // string, including for paths and names that find nothing.
        for (const SPlainQuery& query : kPlainQueries)
            EXPECT_EQ(Utf16ToUtf8(PlainAnswer(plain, query)), Utf16ToUtf8(ParserAnswer(parsed, query)))
                << Utf16ToUtf8(query.path) << " @" << Utf16ToUtf8(query.attribute) << " of " << label;
        for (const std::u16string_view name : kPlainNames)
            EXPECT_EQ(Utf16ToUtf8(PlainFirstNamed(plain, name)), Utf16ToUtf8(ParserFirstNamed(parsed, name)))
                << "first " << Utf16ToUtf8(name) << " of " << label;
    }
}

TEST_F(PlainXmlDocumentTest, SelectsBelowAnElementAsTheParserDoes)
{
    const std::u16string text = std::u16string(kPlainHead) +
                                u"<ReadRequest slot=\"2\"><fdt:CommunicationData byteArray=\"01\"/></ReadRequest>"
                                u"<WriteRequest><fdt:CommunicationData byteArray=\"02\"/></WriteRequest></FDT>";
    CPlainXmlDocument plain;
    ASSERT_TRUE(plain.Read(text, m_schemas.get()));
    // Select without a context starts at the document. With an element as second argument, the
    // path is taken from that element.
    const std::optional<CPlainXmlDocument::Element> root = plain.Select(u"FDT");
    ASSERT_TRUE(root);
    const std::optional<CPlainXmlDocument::Element> request = plain.Select(u"*", *root);
    ASSERT_TRUE(request);
    EXPECT_EQ(plain.Name(*request), u"ReadRequest") << "first child element";
    // The data element is searched only below ReadRequest, so the WriteRequest's data, with
    // byteArray 02, must not answer.
    const std::optional<CPlainXmlDocument::Element> data = plain.Select(u"fdt:CommunicationData", *request);
    ASSERT_TRUE(data);
    EXPECT_EQ(plain.Attribute(*data, u"byteArray"), u"01") << "the data of the request, not of the next one";
    EXPECT_FALSE(plain.Select(u"Missing", *request)) << "no such child";
}

// A record's bytes make a long value, read many characters at a time: a
// character the plain reader does not take is found wherever it stands, and
// the other quote is part of the value.
TEST_F(PlainXmlDocumentTest, LongValuesAreReadWholeOrRefusedWhereverTheyStop)
{
    // 42 characters, so every position of a long value gets a bad character in turn.
    const std::u16string hex = u"00112233445566778899AABBCCDDEEFF0123456789";
    const auto document = [](const std::u16string& value, char16_t quote) {
        return std::u16string(u"<FDT><Data byteArray=") + quote + value + quote + u"/></FDT>";
    };
    // nullopt when the text is refused or has no FDT/Data. An element without byteArray gives an
    // empty string.
    const auto valueOf = [&](const std::u16string& text) -> std::optional<std::u16string> {
        CPlainXmlDocument plain;
        if (!plain.Read(text, m_schemas.get()))
            return std::nullopt;
        const std::optional<CPlainXmlDocument::Element> data = plain.Select(u"FDT/Data");
        return data ? std::optional<std::u16string>(plain.Attribute(*data, u"byteArray").value_or(u"")) : std::nullopt;
    };
    EXPECT_EQ(valueOf(document(hex, u'"')), hex) << "the whole value";
    // Every offset gets each refused character in turn. For offset 0 and '<' the value reads
    // "<011223..." and the whole text must be refused.
    for (std::size_t at = 0; at < hex.size(); ++at) {
        for (const char16_t refused : {u'<', u'&', u'\t', u'\x19', u'\x7F', u'\u00E9'}) {
            std::u16string value = hex;
            value[at] = refused;
            EXPECT_FALSE(valueOf(document(value, u'"')))
                << "character " << static_cast<int>(refused) << " at " << at;
        }
        // The quote that does not delimit the value is ordinary content. Inside double quotes a '
        // at any offset stays in the value, and the other way round.
        for (const auto& [quote, other] : {std::pair{u'"', u'\''}, std::pair{u'\'', u'"'}}) {
            std::u16string value = hex;
            value[at] = other;
            EXPECT_EQ(valueOf(document(value, quote)), value) << "the other quote at " << at;
        }
    }
}

// Malformed texts and texts the plain reader does not take on: it refuses
// them all, whatever the parser makes of them.
// A document that names a schema reads as plain only with a collection that
// has it, whichever collection read one before: a collection made where an
// earlier one was does not inherit what that one had, and a schema added
// after a refusal counts from then on.
TEST_F(PlainXmlDocumentTest, ASchemaCountsOnlyForTheCollectionThatHasIt)
{
    const std::u16string text = std::u16string(kPlainHead) + u"<ReadResponse slot=\"2\"/>\r\n</FDT>";
    CPlainXmlDocument plain;
    ASSERT_TRUE(plain.Read(text, m_schemas.get())) << "the collection has both schemas";
    ASSERT_TRUE(plain.Read(text, m_schemas.get())) << "again";

    // Two new collections in turn, the second perhaps at the first one's address, must both refuse
    // the text. Their Serial values must differ from that of m_schemas.
    for (int made = 0; made < 2; ++made) {
        // The second is likely made where the first was.
        const auto other = std::make_shared<CXmlSchemaCollection>();
        EXPECT_FALSE(plain.Read(text, other.get())) << "a collection without them, made " << made;
        EXPECT_NE(other->Serial(), m_schemas->Serial());
    }

    const auto growing = std::make_shared<CXmlSchemaCollection>();
    ASSERT_EQ(growing->Add(u"x-schema:PlainOne.xml", m_folder.Path()), S_OK);
    // With only PlainOne.xml added, the fdt namespace (PlainTwo.xml) is still unknown, so the text
    // is refused. Once it is added, the same collection must read the text.
    EXPECT_FALSE(plain.Read(text, growing.get())) << "one of the two schemas missing";
    ASSERT_EQ(growing->Add(u"x-schema:PlainTwo.xml", m_folder.Path()), S_OK);
    EXPECT_TRUE(plain.Read(text, growing.get())) << "both, once added";
    EXPECT_FALSE(plain.Read(text, nullptr)) << "no collection: an x-schema namespace is not plain";
    // Going back to m_schemas after the other collections must read the text as plain again.
    EXPECT_TRUE(plain.Read(text, m_schemas.get())) << "the first collection again";
}

TEST_F(PlainXmlDocumentTest, RefusesWhatIsNotPlain)
{
    const std::u16string body = u"<ReadResponse slot=\"2\"/>";
    std::u16string deep;
    // Levels 0 to kMaxDepth inclusive wrap kMaxDepth + 1 elements named a. With a kMaxDepth of 2
    // the loop would give <a><a><a></a></a></a>.
    for (std::size_t level = 0; level <= CPlainXmlDocument::kMaxDepth; ++level)
        deep = u"<a>" + deep + u"</a>";
    struct SCase {
        const char* what;
        std::u16string text;
    };
    // Malformed texts sit beside well-formed ones that the plain reader leaves to the parser, such
    // as comments, a DOCTYPE, prefixed attributes or references. Both kinds must be refused.
    const std::vector<SCase> cases = {
        {"empty text", u""},
        {"declaration only", u"<?xml version=\"1.0\"?>"},
        {"white space before the declaration", u" <?xml version=\"1.0\"?><FDT/>"},
        {"version 1.1", u"<?xml version=\"1.1\"?><FDT/>"},
        {"another encoding", u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><FDT/>"},
        {"unclosed element", std::u16string(kPlainHead) + body},
        {"mismatched end tag", std::u16string(kPlainHead) + body + u"</fdt>"},
        {"two document elements", u"<FDT/><FDT/>"},
        {"duplicate attribute", u"<FDT a=\"1\" a=\"2\"/>"},
        {"no space between attributes", u"<FDT a=\"1\"b=\"2\"/>"},
        {"unquoted value", u"<FDT a=1/>"},
        {"unknown schema", u"<FDT xmlns=\"x-schema:Missing.xml\"/>"},
        {"undeclared prefix", u"<FDT><fdt:Data/></FDT>"},
        {"undeclared prefix of the document element", u"<fdt:FDT/>"},
        {"a shorter prefix declared", u"<FDT xmlns:fd=\"urn:x\"><fdt:Data/></FDT>"},
        {"a longer prefix declared", u"<FDT xmlns:xfdt=\"urn:x\"><fdt:Data/></FDT>"},
        {"declaration below the document element", u"<FDT><Data xmlns:fdt=\"urn:x\"><fdt:Data/></Data></FDT>"},
        {"prefixed attribute", u"<FDT xml:space=\"preserve\"/>"},
        {"empty prefix declaration", u"<FDT xmlns:fdt=\"\"/>"},
        {"text content", u"<FDT>text</FDT>"},
        {"reference in a value", u"<FDT a=\"&lt;\"/>"},
        {"tab in a value", u"<FDT a=\"1\t2\"/>"},
        {"non-ASCII value", u"<FDT a=\"\u00E9\"/>"},
        {"non-ASCII name", u"<F\u00C9/>"},
        {"name beginning with a digit", u"<1FDT/>"},
        {"name beginning with a hyphen", u"<FDT><-Item/></FDT>"},
        {"attribute name beginning with a dot", u"<FDT .a=\"1\"/>"},
        {"empty prefix", u"<:FDT/>"},
        {"empty local name", u"<FDT xmlns:fdt=\"urn:x\"><fdt:/></FDT>"},
        {"local name beginning with a digit", u"<FDT xmlns:fdt=\"urn:x\"><fdt:1Data/></FDT>"},
        {"two colons in a name", u"<FDT xmlns:fdt=\"urn:x\"><fdt:Data:More/></FDT>"},
        {"two colons in an attribute name", u"<FDT xmlns:fdt=\"urn:x\" fdt:a:b=\"1\"/>"},
        {"comment", u"<FDT><!-- c --></FDT>"},
        {"processing instruction", u"<FDT><?pi x?></FDT>"},
        {"CDATA", u"<FDT><![CDATA[x]]></FDT>"},
        {"DOCTYPE", u"<!DOCTYPE FDT><FDT/>"},
        {"something after the document element", u"<FDT/>x"},
        {"too deep", deep},
    };
    for (const SCase& test : cases) {
        // A new reader for every case. After a refused Read, selecting FDT must find nothing, even
        // for texts such as "<FDT/>x" whose document element is complete.
        CPlainXmlDocument plain;
        EXPECT_FALSE(plain.Read(test.text, m_schemas.get())) << test.what;
        EXPECT_FALSE(plain.Select(u"FDT")) << "nothing is left of a refused text: " << test.what;
    }
}

} // namespace
