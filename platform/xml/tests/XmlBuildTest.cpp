/*
 * Checks building and changing a CXmlDocument through its create, append, insert, remove and set
 * calls, and writing it back with Xml. Built and loaded documents answer queries alike, written
 * text reloads to the same values, and loaded markup is written back unchanged. Refused calls
 * throw CXmlException with E_INVALIDARG, E_FAIL or E_POINTER and leave the document as it was.
 * Nodes keep their document alive after the document object is gone, and a moved-from document is
 * refused until it is loaded again.
 */
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlException.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace plat;

namespace {

// Passes only if the call throws CXmlException with exactly this code. Any other exception type
// leaves this function and fails the test through gtest.
void ExpectRefused(const std::function<void()>& call, HRESULT code)
{
    try {
        call();
        // Reached only when the call returned normally, which counts as a failure.
        ADD_FAILURE() << "no exception";
    } catch (const CXmlException& e) {
        EXPECT_EQ(e.Code(), code) << e.what();
    }
}

// True for empty text or text made only of spaces, tabs, CR and LF. Text like this does not
// survive a reload as an element's child text, so the round trip below expects empty text for it.
bool IsBlank(std::u16string_view text)
{
    return text.find_first_not_of(u" \t\r\n") == std::u16string_view::npos;
}

} // namespace

TEST(XmlBuild, BuildsAndWritesAnFdtDocument)
{
    CXmlDocument doc;
    doc.AppendChild(doc.CreateProcessingInstruction(u"xml", u"version=\"1.0\""));
    const CXmlElement root = doc.CreateElement(u"FDT");
    root.SetAttribute(u"xmlns", u"x-schema:FDTProfibusDPV1CommunicationSchema.xml");
    root.SetAttribute(u"xmlns:fdt", u"x-schema:FDTDataTypesSchema.xml");
    doc.AppendChild(root);
    const CXmlElement request = doc.CreateElement(u"WriteRequest");
    request.SetAttribute(u"slot", u"0");
    request.SetAttribute(u"index", u"16");
    request.SetAttribute(u"communicationReference", u"");
    root.AppendChild(request);
    const CXmlElement data = doc.CreateElement(u"fdt:CommunicationData");
    data.SetAttribute(u"byteArray", u"01A0FF");
    request.AppendChild(data);
    const CXmlElement note = doc.CreateElement(u"Note");
    note.SetText(u"a < b & c > d");
    root.AppendChild(note);

    // The declaration and the root are each followed by CR LF. An empty element is written
    // self-closed, and <, & and > in text come out escaped. The attributes come out as
    // communicationReference, index, slot, which is not the order in which they were set.
    const std::u16string expected =
        u"<?xml version=\"1.0\"?>\r\n"
        u"<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\" xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">"
        u"<WriteRequest communicationReference=\"\" index=\"16\" slot=\"0\">"
        u"<fdt:CommunicationData byteArray=\"01A0FF\"/></WriteRequest>"
        u"<Note>a &lt; b &amp; c &gt; d</Note></FDT>\r\n";
    EXPECT_EQ(doc.Xml(), expected);
    EXPECT_EQ(data.Xml(), u"<fdt:CommunicationData byteArray=\"01A0FF\"/>");
    EXPECT_EQ(data.AsElement().Attributes().Item(0).Xml(), u"byteArray=\"01A0FF\"");

    // Built documents answer queries like loaded ones.
    EXPECT_EQ(doc.SelectSingleNode(u"FDT/WriteRequest/fdt:CommunicationData"), data);
    // The prefix is taken from the name the element was created with, while NamespaceURI stays
    // empty even though the root carries an xmlns:fdt attribute.
    EXPECT_EQ(data.Prefix(), u"fdt");
    EXPECT_EQ(data.NamespaceURI(), u"");
}

TEST(XmlBuild, WrittenTextReadsBackToTheSameValues)
{
    // Covers markup characters, each kind of line break, tabs and runs of spaces, the CDATA end
    // marker, a character outside the BMP (a surrogate pair), text that already looks escaped, and
    // the empty string. Each value goes both into an attribute and into element text.
    const std::u16string values[] = {
        u"plain", u"quote \" apostrophe ' amp & lt < gt >", u"line\r\nbreaks\rand\nlf", u"\ttab  spaces ",
        u"]]> end marker", u"\u20AC\u00E4\U0001F600", u"&amp; already escaped", u"",
    };
    for (const auto& value : values) {
        CXmlDocument doc;
        const CXmlElement root = doc.CreateElement(u"r");
        doc.AppendChild(root);
        root.SetAttribute(u"v", value);
        const CXmlElement child = doc.CreateElement(u"c");
        root.AppendChild(child);
        child.SetText(value);

        CXmlDocument copy;
        // Only the size goes into the failure message, so odd characters in the text cannot garble
        // the output.
        ASSERT_TRUE(copy.LoadXml(doc.Xml())) << doc.Xml().size();
        EXPECT_EQ(copy.DocumentElement().GetAttribute(u"v"), value);
        // For example, the empty value and any value that is only white space both read back as
        // "", while "\ttab  spaces " contains letters and so is kept whole.
        EXPECT_EQ(copy.SelectSingleNode(u"r/c").Text(), IsBlank(value) ? u"" : value);
        // Writing the reloaded document must give the same characters as writing the built one.
        EXPECT_EQ(copy.Xml(), doc.Xml());
    }
}

TEST(XmlBuild, LoadedMarkupIsWrittenBackAsIs)
{
    // Combines a DOCTYPE with an internal entity, comments outside and inside the root, a CDATA
    // section split so that it contains "]]>", a namespaced element, a processing instruction and
    // the use of an entity. The CR LF after each top-level item is part of the expected output.
    const std::u16string text = u"<?xml version=\"1.0\"?>\r\n"
                                u"<!DOCTYPE r [<!ENTITY e \"x\">]>\r\n"
                                u"<!--top-->\r\n"
                                u"<r a=\"1\" xmlns:p=\"urn:p\"><![CDATA[<raw> & ]]]]><![CDATA[>]]><p:e/><?do it?>"
                                u"<e>x</e><!--in--></r>\r\n";
    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadXml(text));
    EXPECT_EQ(doc.Xml(), text);
}

TEST(XmlBuild, ChildrenCanBeInsertedMovedAndRemoved)
{
    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadXml(u"<r><a/><c/></r>"));
    const CXmlElement root = doc.DocumentElement();
    const CXmlNode a = root.FirstChild();
    const CXmlNode c = root.LastChild();

    // InsertBefore puts b in front of c, its reference child.
    root.InsertBefore(doc.CreateElement(u"b"), c);
    EXPECT_EQ(root.Xml(), u"<r><a/><b/><c/></r>");
    // Appending a node that already has a parent takes it away from its old place instead of
    // copying it.
    root.AppendChild(a); // moves
    EXPECT_EQ(root.Xml(), u"<r><b/><c/><a/></r>");
    // RemoveChild returns the removed node and leaves it without a parent. A node removed this way
    // can later be appended elsewhere, as shown with c below.
    EXPECT_EQ(root.RemoveChild(c), c);
    EXPECT_FALSE(c.ParentNode());
    EXPECT_EQ(root.Xml(), u"<r><b/><a/></r>");
    root.FirstChild().AppendChild(c);
    EXPECT_EQ(root.Xml(), u"<r><b><c/></b><a/></r>");

    // SetText replaces every child of the element with one text node; with empty text no child is
    // left, so the element is written self-closed.
    root.SetText(u"only text");
    EXPECT_EQ(root.Xml(), u"<r>only text</r>");
    root.SetText(u"");
    EXPECT_EQ(root.Xml(), u"<r/>");
    root.AsElement().SetAttribute(u"x", u"1");
    // Setting the text of an attribute node changes the attribute's value.
    root.AsElement().Attributes().Item(0).SetText(u"2");
    EXPECT_EQ(root.AsElement().GetAttribute(u"x"), u"2");
    root.AsElement().RemoveAttribute(u"x");
    // Removing an attribute that is not there is not an error and changes nothing.
    root.AsElement().RemoveAttribute(u"never-there");
    EXPECT_EQ(root.Xml(), u"<r/>");
}

TEST(XmlBuild, InvalidNamesCharactersAndPlacesAreRefused)
{
    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadXml(u"<r><a><b/></a><!--c--><?p d?></r>"));
    CXmlDocument other;
    const CXmlElement root = doc.DocumentElement();
    const CXmlNode a = root.FirstChild();
    const CXmlNode comment = a.NextSibling();

    // Bad names are refused: a leading digit, two colons, an empty name, and a space inside.
    ExpectRefused([&] { doc.CreateElement(u"1a"); }, E_INVALIDARG);
    ExpectRefused([&] { doc.CreateElement(u"a:b:c"); }, E_INVALIDARG);
    ExpectRefused([&] { doc.CreateElement(u""); }, E_INVALIDARG);
    ExpectRefused([&] { doc.CreateElement(u"a b"); }, E_INVALIDARG);
    // An attribute name containing '=' is refused, and so are values with a NUL or a lone high
    // surrogate.
    ExpectRefused([&] { root.SetAttribute(u"a=", u"x"); }, E_INVALIDARG);
    ExpectRefused([&] { root.SetAttribute(u"a", std::u16string(u"x\u0000", 2)); }, E_INVALIDARG);
    ExpectRefused([&] { root.SetAttribute(u"a", std::u16string(1, char16_t(0xD800))); }, E_INVALIDARG);
    // Text holding a control character or U+FFFF is refused. For processing instructions, a target
    // with a colon or data containing "?>" is refused; a comment may not contain "--", and a
    // processing instruction may not get "?>" as its text.
    ExpectRefused([&] { doc.CreateTextNode(u"\u0007"); }, E_INVALIDARG);
    ExpectRefused([&] { doc.CreateTextNode(u"\uFFFF"); }, E_INVALIDARG);
    ExpectRefused([&] { doc.CreateProcessingInstruction(u"p:q", u""); }, E_INVALIDARG);
    ExpectRefused([&] { doc.CreateProcessingInstruction(u"p", u"a ?> b"); }, E_INVALIDARG);
    ExpectRefused([&] { comment.SetText(u"a -- b"); }, E_INVALIDARG);
    ExpectRefused([&] { comment.NextSibling().SetText(u"?>"); }, E_INVALIDARG);
    // The document node itself takes no text, and the call fails with E_FAIL rather than
    // E_INVALIDARG.
    ExpectRefused([&] { doc.AsNode().SetText(u"x"); }, E_FAIL);

    // A node from another document is refused as a wrong argument, while a placement the tree
    // cannot take fails with E_FAIL.
    ExpectRefused([&] { root.AppendChild(other.CreateElement(u"x")); }, E_INVALIDARG);
    // a is root's child, so putting root under a would make root its own ancestor.
    ExpectRefused([&] { a.AppendChild(root); }, E_FAIL);                           // its own ancestor
    ExpectRefused([&] { doc.AppendChild(doc.CreateElement(u"second")); }, E_FAIL);   // one root only
    ExpectRefused([&] { doc.AppendChild(doc.CreateTextNode(u"x")); }, E_FAIL);
    ExpectRefused([&] { comment.AppendChild(doc.CreateElement(u"x")); }, E_FAIL);
    // a.FirstChild() is b, a grandchild of root, so root cannot remove it.
    ExpectRefused([&] { root.RemoveChild(a.FirstChild()); }, E_FAIL);               // not its child
    // An empty node handle is refused with E_POINTER.
    ExpectRefused([&] { root.AppendChild(CXmlNode()); }, E_POINTER);

    // Nothing of the refused calls reached the document.
    EXPECT_EQ(doc.Xml(), u"<r><a><b/></a><!--c--><?p d?></r>\r\n");
}

TEST(XmlBuild, DeeplyNestedBuiltDocumentsAreWrittenButNotLoaded)
{
    // This depth is far beyond the 256 levels a load accepts, but building accepts it.
    constexpr std::size_t depth = 100000;
    CXmlDocument doc;
    CXmlNode parent = doc.AsNode();
    for (std::size_t i = 0; i < depth; ++i)
        parent = parent.AppendChild(doc.CreateElement(u"d"));
    parent.SetText(u"x");
    EXPECT_EQ(doc.AsNode().Text(), u"x");
    EXPECT_EQ(doc.GetElementsByTagName(u"d").Length(), depth);
    // In document order the first match is the third d from the top, which is the document
    // element's first child's first child.
    EXPECT_EQ(doc.SelectSingleNode(u".//d/d/d"), doc.DocumentElement().FirstChild().FirstChild());
    const std::u16string xml = doc.Xml();
    // Each level writes "<d>" and "</d>", which is 7 characters. Adding the "x" and the final CR
    // LF gives 7 * 100000 + 1 + 2 = 700003; no declaration was added.
    EXPECT_EQ(xml.size(), 7 * depth + 1 + 2);

    CXmlDocument reloaded;
    EXPECT_FALSE(reloaded.LoadXml(xml));
    EXPECT_EQ(reloaded.ParseError().reason, u"Elements are nested deeper than 256 levels.");
    // The text is a single line, so the 257 start tags of 3 characters each fill columns 1 to 771
    // and the error is reported at column 772.
    EXPECT_EQ(reloaded.ParseError().linepos, 257 * 3 + 1); // just after the start tag
}

TEST(XmlBuild, NodesOutliveTheirDocument)
{
    CXmlNode kept;
    {
        CXmlDocument doc;
        ASSERT_TRUE(doc.LoadXml(u"<r><a>text</a></r>"));
        // Only the node handle leaves the scope; the document object is destroyed at the closing
        // brace.
        kept = doc.SelectSingleNode(u"r/a");
    }
    EXPECT_EQ(kept.Text(), u"text");
    EXPECT_EQ(kept.ParentNode().NodeName(), u"r");
    kept.SetText(u"changed");
    // The node still reaches its document, and a change made through the node shows up when that
    // document is written.
    EXPECT_EQ(kept.OwnerDocument().Xml(), u"<r><a>changed</a></r>\r\n");
}

TEST(XmlBuild, AMovedDocumentCanNoLongerBeUsed)
{
    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadXml(u"<r/>"));
    CXmlDocument taken = std::move(doc);
    EXPECT_EQ(taken.DocumentElement().NodeName(), u"r");
    // Any use of a moved-from document throws E_POINTER.
    ExpectRefused([&] { doc.DocumentElement(); }, E_POINTER); // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(doc.LoadXml(u"<again/>"));                    // loading makes it usable again
    EXPECT_EQ(doc.DocumentElement().NodeName(), u"again");
}
