// Work on a large document grows with its size: every walk below would take
// far too long if a step cost time in proportion to the siblings before it.
#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <string>

using namespace plat;

namespace {

// The number of DtmVariable elements in the large document. It is large enough that the UTF-16
// text passes ten million bytes and that per-step costs growing with the number of siblings would
// show.
constexpr std::size_t kVariables = 60000;

std::u16string LargeParameterDocument()
{
    std::u16string text = u"<?xml version=\"1.0\"?>\r\n<FDT xmlns:fdt=\"urn:fdt\">\r\n\t<DtmDevice>\r\n";
    // Reserves 11 MiB worth of UTF-16 units (5767168) up front, so the 60000 appends do not keep
    // reallocating the buffer.
    text.reserve(11u * 1024 * 1024 / sizeof(char16_t));
    for (std::size_t i = 0; i < kVariables; ++i) {
        // The name ends in one digit, i % 10, so names repeat; for example, i = 13 gives
        // "VARIABLE_3".
        const std::u16string n(std::u16string_view(u"0123456789").substr(i % 10, 1));
        text += u"\t\t<fdt:DtmVariable name=\"VARIABLE_" + n + u"\" descriptor=\"some description text\">\r\n"
                u"\t\t\t<fdt:Variant dataType=\"float\"><fdt:Number number=\"1.5\"/></fdt:Variant>\r\n"
                u"\t\t</fdt:DtmVariable>\r\n";
    }
    text += u"\t</DtmDevice>\r\n</FDT>\r\n";
    return text;
}

} // namespace

TEST(XmlLargeDocument, TenMegabytesLoadAndAnswerInLinearTime)
{
    const std::u16string text = LargeParameterDocument();
    ASSERT_GT(text.size() * sizeof(char16_t), 10u * 1000 * 1000);

    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadXml(text));

    const CXmlNode device = doc.SelectSingleNode(u"FDT/DtmDevice");
    EXPECT_EQ(doc.SelectNodes(u"FDT/DtmDevice/fdt:DtmVariable").Length(), kVariables);
    EXPECT_EQ(doc.SelectNodes(u"//fdt:DtmVariable/fdt:Variant").Length(), kVariables);
    EXPECT_EQ(doc.GetElementsByTagName(u"fdt:Number").Length(), kVariables);

    const CXmlNodeList children = device.ChildNodes();
    ASSERT_EQ(children.Length(), kVariables);
    std::size_t named = 0;
    // Indexing every item in turn stays linear only if Item(i) does not walk from the first child
    // each time.
    for (std::size_t i = 0; i < children.Length(); ++i)
        named += children.Item(i).AsElement().GetAttribute(u"name").has_value();
    EXPECT_EQ(named, kVariables);

    std::size_t forwards = 0;
    for (CXmlNode node = device.FirstChild(); node; node = node.NextSibling())
        ++forwards;
    std::size_t backwards = 0;
    // Walks backwards from the last child, so PreviousSibling must be cheap as well.
    for (CXmlNode node = device.LastChild(); node; node = node.PreviousSibling())
        ++backwards;
    EXPECT_EQ(forwards, kVariables);
    EXPECT_EQ(backwards, kVariables);

    EXPECT_FALSE(doc.SelectSingleNode(u".//fdt:Missing"));
    const std::u16string written = doc.Xml();
    EXPECT_TRUE(
        written.starts_with(u"<?xml version=\"1.0\"?>\r\n<FDT xmlns:fdt=\"urn:fdt\"><DtmDevice><fdt:DtmVariable"));
    // The written text is shorter because the white space between elements was dropped on load and
    // is not written back.
    EXPECT_LT(written.size(), text.size()); // without the white space between the elements
}

TEST(XmlLargeDocument, BuildingManySiblingsStaysLinear)
{
    CXmlDocument doc;
    const CXmlElement root = doc.CreateElement(u"r");
    doc.AppendChild(root);
    for (std::size_t i = 0; i < kVariables; ++i) {
        const CXmlElement item = doc.CreateElement(u"item");
        item.SetAttribute(u"n", u"1");
        // Appending 60000 siblings to the same parent one by one.
        root.AppendChild(item);
    }
    EXPECT_EQ(root.GetElementsByTagName(u"item").Length(), kVariables);
    // Replacing the text removes all 60000 children in one call.
    root.SetText(u"gone");
    EXPECT_EQ(doc.Xml(), u"<r>gone</r>\r\n");
}
