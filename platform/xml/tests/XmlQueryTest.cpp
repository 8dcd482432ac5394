/*
 * Checks the query and navigation layer of CXmlDocument against one fixed sample document. The
 * sample nests Item elements, gives every element an id, and binds two prefixes to one URI.
 * SelectNodes and SelectSingleNode are tried with a small path language: names, "*", ".", and a
 * leading "/" or "//". Queries outside that language must throw CXmlException with E_INVALIDARG.
 * Further tests cover GetElementsByTagName, attribute lookup, siblings and parents, node types and
 * names, Text concatenation, and calls on null handles, which throw E_POINTER.
 */
#include "platform/base/CodePage.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace plat;

namespace {

// Each element carries an "id" so that results can be told apart.
constexpr std::u16string_view kSample =
    u"<?xml version=\"1.0\"?>\r\n"
    u"<!-- sample -->\r\n"
    u"<FDT xmlns=\"urn:one\" xmlns:fdt=\"urn:two\" xmlns:other=\"urn:two\" id=\"root\">\r\n"
    u"\t<Item id=\"i1\">\r\n"
    u"\t\t<fdt:Data id=\"d1\"/>\r\n"
    u"\t\t<Item id=\"i1.1\">\r\n"
    u"\t\t\t<fdt:Data id=\"d2\"/>\r\n"
    u"\t\t</Item>\r\n"
    u"\t\t<fdt:Data id=\"d3\"/>\r\n"
    u"\t</Item>\r\n"
    u"\t<other:Data id=\"o1\"/>\r\n"
    u"\t<Data id=\"p1\">text<!-- note --><?pi x?></Data>\r\n"
    u"\t<Item id=\"i2\"><fdt:Data id=\"d4\"/></Item>\r\n"
    u"</FDT>\r\n";

// Every test starts from the sample, which SetUp loads afresh. Its other: and fdt: prefixes bind
// the same URI, and p1 holds a text, a comment and a processing instruction child, so the cases
// can tell prefix matching from URI matching and elements from other nodes.
class XmlQuery : public ::testing::Test {
protected:
    // ASSERT_TRUE inside SetUp ends the test before its body runs if the sample does not load.
    void SetUp() override { ASSERT_TRUE(m_doc.LoadXml(kSample)); }

    // A null handle maps to "". That is what a SelectSingleNode without a match must equal when
    // the expected list is empty.
    static std::string Id(const CXmlNode& node)
    {
        if (!node)
            return "";
        // Only elements are asked for an id; other nodes, and elements without one, fall back to
        // their node name, for example "#text".
        const auto id = node.AsElement() ? node.AsElement().GetAttribute(u"id") : std::nullopt;
        return Utf16ToUtf8(id ? *id : node.NodeName());
    }

    // Ids are joined in list order, so each expectation also checks the document order of the
    // results.
    static std::string Ids(const CXmlNodeList& nodes)
    {
        std::string ids;
        for (const CXmlNode node : nodes)
            ids += (ids.empty() ? "" : " ") + Id(node);
        return ids;
    }

    // The "*" list covers every element below the document in document order, and the first one
    // whose id matches is returned. A null element comes back if none matches, and callers catch
    // that with ASSERT_TRUE on the converted node.
    CXmlElement ById(std::u16string_view id) const
    {
        for (const CXmlNode node : m_doc.GetElementsByTagName(u"*")) {
            if (node.AsElement().GetAttribute(u"id") == id)
                return node.AsElement();
        }
        return {};
    }

    CXmlDocument m_doc;
};

} // namespace

// Each case runs through both SelectNodes and SelectSingleNode, so the single result must always
// be the first of the full list.
TEST_F(XmlQuery, SelectsByQualifiedNameAsWrittenInDocumentOrder)
{
    // Matching is by qualified name as written: FDT/other:Data finds only o1, although fdt: names
    // the same URI. A bare name searched from the document matches only the root element. "//"
    // searches from the document whatever the context. Surrounding spaces do not change the
    // result.
    const struct {
        std::u16string_view context; // empty: the document
        std::u16string_view query;
        std::string ids;
    } cases[] = {
        {u"", u"FDT", "root"},
        {u"", u"FDT/Item", "i1 i2"},
        {u"", u"FDT/Item/fdt:Data", "d1 d3 d4"},
        {u"", u"FDT/*/fdt:Data", "d1 d3 d4"},
        {u"", u"*/Item/Item/fdt:Data", "d2"},
        {u"", u"FDT/Data", "p1"},
        {u"", u"FDT/other:Data", "o1"},          // same namespace as fdt:, other prefix
        {u"", u"FDT/fdt:Item", ""},
        {u"", u"Item", ""},
        {u"", u"//fdt:Data", "d1 d2 d3 d4"},
        {u"", u"//Item/fdt:Data", "d1 d2 d3 d4"},
        {u"", u"//Item/Item", "i1.1"},
        {u"", u"//FDT", "root"},
        {u"", u"/FDT/Item", "i1 i2"},
        {u"", u"*", "root"},
        {u"i1", u"fdt:Data", "d1 d3"},
        {u"i1", u"./fdt:Data", "d1 d3"},
        {u"i1", u".//fdt:Data", "d1 d2 d3"},
        {u"i1", u".//Item", "i1.1"},
        {u"i1", u"//Item", "i1 i1.1 i2"},         // from the document, whatever the context
        {u"i1", u"/FDT/Item", "i1 i2"},
        {u"i1", u".", "i1"},
        {u"i1", u"*", "d1 i1.1 d3"},
        {u"p1", u"*", ""},                       // text, comment and instruction are no elements
        {u"", u" FDT/Item ", "i1 i2"},
    };
    for (const auto& c : cases) {
        // An empty context means the document node; otherwise the element found by id is converted
        // to a plain node handle.
        const CXmlNode context = c.context.empty() ? m_doc.AsNode() : CXmlNode(ById(c.context));
        ASSERT_TRUE(context) << Utf16ToUtf8(c.context);
        EXPECT_EQ(Ids(context.SelectNodes(c.query)), c.ids) << Utf16ToUtf8(c.query);
        // The expected single result is the text before the first space. For "d1 d3 d4", find
        // gives 2 and substr yields "d1". Without a space, find returns npos and the whole string
        // is kept. For "" the expectation stays "", which Id returns for a null handle.
        EXPECT_EQ(Id(context.SelectSingleNode(c.query)), c.ids.substr(0, c.ids.find(' '))) << Utf16ToUtf8(c.query);
    }
}

TEST_F(XmlQuery, SlashAloneIsTheDocument)
{
    // A lone "/" returns the document node even from an element nested three levels deep.
    const CXmlNode document = ById(u"d2").SelectSingleNode(u"/");
    EXPECT_EQ(document.NodeType(), EXmlNodeType::Document);
    EXPECT_EQ(document, m_doc.AsNode());
}

TEST_F(XmlQuery, QueriesOutsideTheLanguageAreRefused)
{
    // The refused forms are: an empty query, "//" after a first step, a trailing slash,
    // attributes, predicates, parent steps, node tests, inner spaces, three slashes, an empty or
    // doubled prefix, and axes.
    const std::u16string_view refused[] = {u"",      u"FDT//Item", u"FDT/",   u"FDT/@id", u"FDT[1]", u"..",
                                           u"FDT/..", u"text()",   u"a b",    u"///a",    u"fdt:",   u"a:b:c",
                                           u"./",    u".//",      u"child::a"};
    for (const auto query : refused) {
        // The try block checks the error code of SelectNodes; for SelectSingleNode only the
        // exception type is checked.
        try {
            m_doc.SelectNodes(query);
            ADD_FAILURE() << "accepted: " << Utf16ToUtf8(query);
        } catch (const CXmlException& e) {
            EXPECT_EQ(e.Code(), E_INVALIDARG);
        }
        EXPECT_THROW(m_doc.SelectSingleNode(query), CXmlException) << Utf16ToUtf8(query);
    }
}

TEST_F(XmlQuery, ElementsByTagNameAreDescendantsOnly)
{
    // The node searched from is never part of its own result, so i1's list lacks i1. "*" lists
    // depth-first in document order. A plain "Data" misses the prefixed elements, and "fdt:Data"
    // misses o1. "#text" and an invalid name give empty lists instead of throwing.
    EXPECT_EQ(Ids(m_doc.GetElementsByTagName(u"Item")), "i1 i1.1 i2");
    EXPECT_EQ(Ids(ById(u"i1").GetElementsByTagName(u"Item")), "i1.1");
    EXPECT_EQ(Ids(ById(u"i1").GetElementsByTagName(u"*")), "d1 i1.1 d2 d3");
    EXPECT_EQ(Ids(m_doc.GetElementsByTagName(u"Data")), "p1");
    EXPECT_EQ(Ids(m_doc.GetElementsByTagName(u"fdt:Data")), "d1 d2 d3 d4");
    EXPECT_EQ(m_doc.GetElementsByTagName(u"#text").Length(), 0u);
    EXPECT_EQ(m_doc.GetElementsByTagName(u"not a name").Length(), 0u);
}

TEST_F(XmlQuery, AttributesByQualifiedName)
{
    CXmlDocument doc;
    ASSERT_TRUE(
        doc.LoadXml(u"<a xmlns:fdt=\"urn:x\" fdt:tag=\"T1\" tag=\"plain\" empty=\"\" n=\"a&lt;b &quot;c&quot;\"/>"));
    const CXmlElement a = doc.DocumentElement();
    // An empty value gives "" and a missing attribute gives nullopt. Entity references are
    // decoded, and lookup is by exact, case-sensitive qualified name.
    EXPECT_EQ(a.GetAttribute(u"fdt:tag"), u"T1");
    EXPECT_EQ(a.GetAttribute(u"tag"), u"plain");
    EXPECT_EQ(a.GetAttribute(u"empty"), u"");
    EXPECT_EQ(a.GetAttribute(u"n"), u"a<b \"c\"");
    EXPECT_EQ(a.GetAttribute(u"other:tag"), std::nullopt);
    EXPECT_EQ(a.GetAttribute(u"Tag"), std::nullopt);

    std::vector<std::u16string> names;
    for (const CXmlNode attribute : a.Attributes()) {
        EXPECT_EQ(attribute.NodeType(), EXmlNodeType::Attribute);
        names.push_back(attribute.NodeName());
    }
    // The attributes come back sorted by qualified name rather than in source order, and the
    // xmlns:fdt declaration counts as one of them. That is why Item(1) is fdt:tag.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"empty", u"fdt:tag", u"n", u"tag", u"xmlns:fdt"}));
    const CXmlNode tag = a.Attributes().Item(1);
    EXPECT_EQ(tag.Prefix(), u"fdt");
    EXPECT_EQ(tag.BaseName(), u"tag");
    EXPECT_EQ(tag.NamespaceURI(), u"urn:x");
    EXPECT_EQ(tag.Text(), u"T1");
    // Five attributes exist, so index 5 is past the end and yields a null handle.
    EXPECT_FALSE(a.Attributes().Item(5));
}

TEST_F(XmlQuery, NavigationTypesNamesAndText)
{
    const CXmlElement root = m_doc.DocumentElement();
    EXPECT_EQ(root.TagName(), u"FDT");
    EXPECT_EQ(root.NamespaceURI(), u"urn:one");
    EXPECT_EQ(root.ParentNode(), m_doc.AsNode());
    EXPECT_EQ(root.OwnerDocument(), m_doc.AsNode());
    // The document node itself has neither an owner document nor a parent.
    EXPECT_FALSE(m_doc.AsNode().OwnerDocument());
    EXPECT_FALSE(m_doc.AsNode().ParentNode());

    const CXmlNodeList top = m_doc.ChildNodes();
    // The document keeps exactly three children: the XML declaration as a processing instruction,
    // the comment and the root. The line breaks between them are not kept as nodes.
    ASSERT_EQ(top.Length(), 3u);
    EXPECT_EQ(top.Item(0).NodeType(), EXmlNodeType::ProcessingInstruction);
    EXPECT_EQ(top.Item(1).NodeType(), EXmlNodeType::Comment);
    EXPECT_EQ(top.Item(1).Text(), u" sample ");
    EXPECT_EQ(top.Item(2), root);

    const CXmlElement d1 = ById(u"d1");
    EXPECT_EQ(d1.Prefix(), u"fdt");
    EXPECT_EQ(d1.BaseName(), u"Data");
    EXPECT_EQ(d1.NamespaceURI(), u"urn:two");
    EXPECT_FALSE(d1.PreviousSibling());
    // The whitespace between sibling elements is not kept either, so d1's next sibling is i1.1
    // directly.
    EXPECT_EQ(d1.NextSibling(), ById(u"i1.1"));
    EXPECT_EQ(d1.NextSibling().NextSibling().PreviousSibling(), ById(u"i1.1"));
    EXPECT_FALSE(ById(u"d3").NextSibling());
    EXPECT_FALSE(d1.HasChildNodes());

    const CXmlNodeList p1 = ById(u"p1").ChildNodes();
    ASSERT_EQ(p1.Length(), 3u);
    const EXmlNodeType types[] = {EXmlNodeType::Text, EXmlNodeType::Comment, EXmlNodeType::ProcessingInstruction};
    const std::u16string_view names[] = {u"#text", u"#comment", u"pi"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(p1.Item(i).NodeType(), types[i]);
        EXPECT_EQ(p1.Item(i).NodeName(), names[i]);
        EXPECT_FALSE(p1.Item(i).AsElement());
    }
    // An element's Text takes its text child only, leaving out the comment and the instruction. A
    // processing instruction's Text is its data, "x".
    EXPECT_EQ(ById(u"p1").Text(), u"text");
    EXPECT_EQ(p1.Item(2).Text(), u"x");
    EXPECT_EQ(m_doc.AsNode().NodeName(), u"#document");
}

TEST_F(XmlQuery, TextJoinsTextAndCDataOfAllDescendants)
{
    CXmlDocument doc;
    // The expected result shows that text and CDATA are joined in document order and that CDATA
    // content stays literal. The comment and the whitespace-only text inside c are left out. The
    // document node gives the same text as its root.
    ASSERT_TRUE(doc.LoadXml(u"<a>one<b>two<![CDATA[<three>]]></b><!--x--><c> <d>four</d></c></a>"));
    EXPECT_EQ(doc.DocumentElement().Text(), u"onetwo<three>four");
    EXPECT_EQ(doc.AsNode().Text(), u"onetwo<three>four");
}

TEST(XmlNullNode, EveryCallOnANullHandleThrows)
{
    const CXmlNode none;
    EXPECT_FALSE(none);
    EXPECT_FALSE(none.AsElement());
    // Each listed call, including GetAttribute on a default CXmlElement, must throw CXmlException
    // with E_POINTER rather than return an empty value.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { none.NodeName(); }, [&] { none.Text(); }, [&] { none.FirstChild(); },
             [&] { none.SelectNodes(u"a"); }, [&] { none.Xml(); }, [&] { CXmlElement().GetAttribute(u"a"); }}) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const CXmlException& e) {
            EXPECT_EQ(e.Code(), E_POINTER);
        }
    }
}
