// The documents the host reads, written from their descriptions, and the
// lookups its readers make in them.
#include "platform/base/CodePage.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlResults.h"
#include "platform/xml/XmlSchemaCollection.h"

#include "testsupport/platform/TempFolder.h"
#include "platform/xml/XdrSchema.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace plat;

namespace {

// The declaration and the opening FDT tag, whose default and fdt namespaces both use the x-schema:
// scheme. The fixture registers a schema for each, so documents built on this head load against
// them.
constexpr std::u16string_view kHead =
    u"<?xml version=\"1.0\"?>\r\n"
    u"<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\" "
    u"xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">\r\n";

std::u16string Response(std::u16string_view body)
{
    return std::u16string(kHead) + std::u16string(body) + u"</FDT>\r\n";
}

class FdtDocuments : public ::testing::Test {
protected:
    // Each schema name is written as an empty XDR schema into a temporary folder and registered as
    // "x-schema:" plus the name, the form the documents' xmlns values take. The collection is
    // given to m_doc before any text is loaded.
    FdtDocuments()
    {
        for (const char* name : {"FDTProfibusDPV1CommunicationSchema.xml", "FDTDataTypesSchema.xml",
                                 "DTMParameterSchema.xml"}) {
            m_schemaFolder.Write(name, plat::EmptyXdrSchemaText());
            m_schemas->Add(u"x-schema:" + Utf8ToUtf16(name), m_schemaFolder.Path());
        }
        m_doc.SetSchemas(m_schemas);
    }

    // An attribute on a path: the text after the last "/" names the
    // attribute of the first element the rest selects.
    std::optional<std::u16string> AttributeAt(std::u16string_view item) const
    {
        // For "FDT/ReadResponse/errorCode", the last slash splits the item into the path
        // "FDT/ReadResponse" and the attribute name "errorCode".
        const std::size_t slash = item.rfind(u'/');
        const CXmlElement element = m_doc.SelectSingleNode(item.substr(0, slash)).AsElement();
        // A path that selects nothing and a missing attribute both give nullopt, so the cases
        // cannot tell these apart.
        return element ? element.GetAttribute(item.substr(slash + 1)) : std::nullopt;
    }

    // Declared before m_doc, so the schema files exist before the document is made and are removed
    // only after it is destroyed.
    CTempFolder m_schemaFolder;
    std::shared_ptr<CXmlSchemaCollection> m_schemas = std::make_shared<CXmlSchemaCollection>();
    CXmlDocument m_doc;
};

} // namespace

TEST_F(FdtDocuments, DpV1ResponsesAnswerTheHostsLookups)
{
    // Each case loads one body and reads one attribute by path. Prefixes count: an element in the
    // fdt namespace is found only by an fdt: step and an unprefixed one only by a plain step. An
    // attribute holding just a space is returned as it stands.
    const struct {
        std::u16string body;
        std::u16string_view item;
        std::optional<std::u16string> value;
    } cases[] = {
        {u"\t<ReadResponse communicationReference=\"7\" errorCode=\"0\">\r\n"
         u"\t\t<fdt:CommunicationData byteArray=\"01A0FF\"/>\r\n\t</ReadResponse>\r\n",
         u"FDT/ReadResponse/fdt:CommunicationData/byteArray", u"01A0FF"},
        {u"\t<ReadResponse errorCode=\"0\">\r\n\t\t<fdt:CommunicationData byteArray=\"01\"/>\r\n\t</ReadResponse>\r\n",
         u"FDT/ReadResponse/errorCode", u"0"},
        {u"\t<ReadResponse errorCode=\"1A\"/>\r\n", u"FDT/ReadResponse/errorCode", u"1A"},
        {u"\t<ReadResponse errorCode=\"1A\"/>\r\n", u"FDT/ReadResponse/fdt:CommunicationData/byteArray", std::nullopt},
        {u"\t<ReadResponse/>\r\n", u"FDT/ReadResponse/errorCode", std::nullopt},
        {u"\t<WriteResponse errorCode=\" \"/>\r\n", u"FDT/WriteResponse/errorCode", u" "},
        {u"\t<WriteResponse errorCode=\"0\"/>\r\n", u"FDT/ReadResponse/errorCode", std::nullopt},
        {u"\t<fdt:CommunicationError communicationError=\"Busy\"/>\r\n",
         u"FDT/fdt:CommunicationError/communicationError", u"Busy"},
        {u"\t<fdt:CommunicationError communicationError=\"unknownError\"/>\r\n",
         u"FDT/CommunicationError/communicationError", std::nullopt},
        {u"\t<CommunicationError communicationError=\"noConnection\"/>\r\n",
         u"FDT/CommunicationError/communicationError", u"noConnection"},
        {u"\t<CommunicationError communicationError=\"noConnection\"/>\r\n",
         u"FDT/fdt:CommunicationError/communicationError", std::nullopt},
        {u"\t<ConnectResponse communicationReference=\"0815\" busAddress=\"5\" errorCode=\"0\"/>\r\n",
         u"FDT/ConnectResponse/communicationReference", u"0815"},
        {u"\t<ConnectResponse communicationReference=\"0815\" busAddress=\"5\" errorCode=\"0\"/>\r\n",
         u"FDT/ConnectResponse/busAddress", u"5"},
        {u"\t<DisconnectResponse communicationReference=\"0815\" errorCode=\"B5\"/>\r\n",
         u"FDT/DisconnectResponse/errorCode", u"B5"},
    };
    for (const auto& c : cases) {
        // The same document object is loaded for every case, so LoadXml has to replace the
        // previous tree for the lookup to answer from the new text.
        ASSERT_TRUE(m_doc.LoadXml(Response(c.body))) << Utf16ToUtf8(m_doc.ParseError().reason);
        EXPECT_EQ(AttributeAt(c.item), c.value) << Utf16ToUtf8(c.item);
    }
}

TEST_F(FdtDocuments, RequestDocumentsAsTheHostWritesThemRead)
{
    // The third request has no line break after </FDT>, and the last WriteRequest holds only blank
    // lines, so both a text ending at the closing tag and whitespace-only content are covered.
    const std::u16string requests[] = {
        u"<ConnectRequest api=\"0\" busAddress=\"5\"/>\r\n</FDT>\r\n",
        u"<DisconnectRequest api=\"0\" busAddress=\"5\" communicationReference=\"0815\"/>\r\n</FDT>\r\n",
        u"<ReadRequest slot=\"0\" index=\"16\" communicationReference=\"0815\"/>\r\n</FDT>",
        u"<WriteRequest slot=\"0\" index=\"16\" communicationReference=\"0815\">\r\n"
        u"<fdt:CommunicationData byteArray=\"01A0FF\"/>\r\n</WriteRequest>\r\n</FDT>\r\n",
        u"<WriteRequest slot=\"0\" index=\"16\" communicationReference=\"0815\">\r\n\r\n</WriteRequest>\r\n</FDT>\r\n",
    };
    const std::u16string_view names[] = {u"ConnectRequest", u"DisconnectRequest", u"ReadRequest", u"WriteRequest",
                                         u"WriteRequest"};
    for (std::size_t i = 0; i < std::size(requests); ++i) {
        ASSERT_TRUE(m_doc.LoadXml(std::u16string(kHead) + requests[i])) << i;
        // The request is expected as the first child of the document element, so the line break
        // after the <FDT> tag must not remain as a text node. No node may follow it either.
        const CXmlNode request = m_doc.DocumentElement().FirstChild();
        EXPECT_EQ(request.NodeName(), names[i]);
        EXPECT_FALSE(request.NextSibling());
    }
    // Checked after the loop, so this reads the last request: a WriteRequest whose only content
    // was two line breaks.
    EXPECT_FALSE(m_doc.DocumentElement().FirstChild().HasChildNodes()); // the empty data line is gone
    EXPECT_EQ(AttributeAt(u"FDT/WriteRequest/index"), u"16");
}

TEST_F(FdtDocuments, ATruncatedResponseReportsWhereItBroke)
{
    ASSERT_FALSE(m_doc.LoadXml(std::u16string(kHead) + u"\t<ReadResponse errorCode=\"0\">\r\n\t\t<fdt:Communic"));
    const CXmlParseError& error = m_doc.ParseError();
    EXPECT_EQ(error.line, 4);
    // srcText holds the whole broken line as it stands, leading tabs included, without its line
    // break.
    EXPECT_EQ(error.srcText, u"\t\t<fdt:Communic");
    EXPECT_FALSE(error.reason.empty());
    EXPECT_NE(error.errorCode, S_OK);
}

TEST_F(FdtDocuments, ParameterDocumentGivesDeviceBusAndVariables)
{
    const std::u16string text =
        u"<?xml version=\"1.0\"?>\r\n"
        u"<FDT xmlns=\"x-schema:DTMParameterSchema.xml\" xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">\r\n"
        u"\t<Configuration>\r\n"
        u"\t\t<MasterSlaveBus busMasterConfigurationPart=\"0004ab\" busAddress=\"1\"/>\r\n"
        u"\t</Configuration>\r\n"
        u"\t<DtmDevice fdt:tag=\"TT-101\">\r\n"
        u"\t\t<MasterSlaveBus busAddress=\"12\"/>\r\n"
        u"\t\t<fdt:DtmVariables>\r\n"
        u"\t\t\t<fdt:DtmVariable name=\"TAG_DESC\">\r\n"
        u"\t\t\t\t<fdt:Variant dataType=\"ascii\">\r\n"
        u"\t\t\t\t\t<fdt:ASCII string=\"Boiler \u00E4\"/>\r\n"
        u"\t\t\t\t</fdt:Variant>\r\n"
        u"\t\t\t</fdt:DtmVariable>\r\n"
        u"\t\t\t<fdt:DtmVariable name=\"PV_UNIT\">\r\n"
        u"\t\t\t\t<fdt:Variant dataType=\"enumerator\">\r\n"
        u"\t\t\t\t\t<fdt:Variable>\r\n"
        u"\t\t\t\t\t\t<fdt:EnumeratorEntry index=\"1001\"/>\r\n"
        u"\t\t\t\t\t</fdt:Variable>\r\n"
        u"\t\t\t\t</fdt:Variant>\r\n"
        u"\t\t\t</fdt:DtmVariable>\r\n"
        u"\t\t\t<fdt:DtmVariable name=\"ALARMS\">\r\n"
        u"\t\t\t\t<fdt:Variant dataType=\"bitEnumerator\">\r\n"
        u"\t\t\t\t\t<fdt:BitEnumeratorVariable>\r\n"
        u"\t\t\t\t\t\t<fdt:BitVariable>\r\n"
        u"\t\t\t\t\t\t\t<fdt:BitEnumeratorEntry index=\"1\"/>\r\n"
        u"\t\t\t\t\t\t\t<fdt:BitEnumeratorEntry index=\"4\"/>\r\n"
        u"\t\t\t\t\t\t</fdt:BitVariable>\r\n"
        u"\t\t\t\t\t</fdt:BitEnumeratorVariable>\r\n"
        u"\t\t\t\t</fdt:Variant>\r\n"
        u"\t\t\t</fdt:DtmVariable>\r\n"
        u"\t\t</fdt:DtmVariables>\r\n"
        u"\t</DtmDevice>\r\n"
        u"</FDT>\r\n";
    ASSERT_TRUE(m_doc.LoadXml(text)) << Utf16ToUtf8(m_doc.ParseError().reason);

    // A .// path searches all descendants in document order, so the MasterSlaveBus under
    // Configuration, which comes first, answers instead of the one under DtmDevice.
    EXPECT_EQ(AttributeAt(u".//MasterSlaveBus/busMasterConfigurationPart"), u"0004ab");
    const CXmlElement device = m_doc.GetElementsByTagName(u"DtmDevice").Item(0).AsElement();
    // Attributes are looked up by the qualified name as written: "fdt:tag" is found, but the bare
    // local name "tag" is not.
    EXPECT_EQ(device.GetAttribute(u"fdt:tag"), u"TT-101");
    EXPECT_EQ(device.GetAttribute(u"tag"), std::nullopt);
    EXPECT_EQ(device.GetElementsByTagName(u"MasterSlaveBus").Item(0).AsElement().GetAttribute(u"busAddress"), u"12");

    std::vector<std::u16string> read;
    // Variables are visited in document order. Each one's Variant dataType chooses how its value
    // is found below, and the expected list depends on that order.
    for (const CXmlNode node : m_doc.GetElementsByTagName(u"fdt:DtmVariable")) {
        const CXmlElement variable = node.AsElement();
        const CXmlElement variant = variable.GetElementsByTagName(u"fdt:Variant").Item(0).AsElement();
        const std::u16string type = *variant.GetAttribute(u"dataType");
        std::u16string value;
        if (type == u"ascii") {
            // The Variant's first child is the fdt:ASCII element itself, since the whitespace
            // between tags is not kept as text nodes. The non-ASCII character in the value must
            // survive the load.
            value = *variant.FirstChild().AsElement().GetAttribute(u"string");
        } else if (type == u"enumerator") {
            const CXmlNode entry = variant.GetElementsByTagName(u"fdt:Variable").Item(0).FirstChild();
            value = *entry.AsElement().GetAttribute(u"index");
        } else {
            // For a bit enumerator, every entry under the BitVariable is appended with a trailing
            // ";", so entries 1 and 4 read "1;4;".
            const CXmlNode bits = variant.GetElementsByTagName(u"fdt:BitEnumeratorVariable").Item(0).FirstChild();
            for (const CXmlNode entry : bits.ChildNodes())
                value += *entry.AsElement().GetAttribute(u"index") + u";";
        }
        read.push_back(*variable.GetAttribute(u"name") + u"=" + value);
    }
    EXPECT_EQ(read, (std::vector<std::u16string>{u"TAG_DESC=Boiler \u00E4", u"PV_UNIT=1001", u"ALARMS=1;4;"}));
}

TEST_F(FdtDocuments, ExtensionConfigurationEntries)
{
    // Read from its file one byte a character, as 8-bit text.
    const std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                             "<SDKConfiguration>\r\n"
                             "\t<SDKModule ProgID=\"Mod.One\"/>\r\n"
                             "\t<GUI functionID=\"20001\" id=\"first\">\r\n"
                             "\t\t<ProgID value=\"Mod.Panel\"/>\r\n"
                             "\t\t<Label value=\"\xDC" "bersicht\"/>\r\n"
                             "\t\t<Modal value=\"1\"/>\r\n"
                             "\t</GUI>\r\n"
                             "\t<Group>\r\n"
                             "\t\t<GUI functionID=\"7\" id=\"nested\"><Modal value=\"1\"/></GUI>\r\n"
                             "\t</Group>\r\n"
                             "\t<GUI functionID=\"007\" id=\"padded\"/>\r\n"
                             "\t<GUI functionID=\"20001\" id=\"second\"/>\r\n"
                             "</SDKConfiguration>\r\n";
    // The text is passed as bytes, and its declared encoding tells how to read them. The single
    // byte before "bersicht" must come out as U+00DC in the Label value checked below.
    ASSERT_TRUE(m_doc.LoadXml(std::string_view(text)));

    const auto ids = [](const CXmlNodeList& nodes) {
        std::u16string joined;
        for (const CXmlNode node : nodes)
            joined += *node.AsElement().GetAttribute(u"id") + u" ";
        return joined;
    };
    EXPECT_EQ(ids(m_doc.SelectNodes(u"*/GUI")), u"first padded second ");
    EXPECT_EQ(ids(m_doc.GetElementsByTagName(u"GUI")), u"first nested padded second ");

    const auto firstWithFunctionId = [&](std::u16string_view id) {
        for (const CXmlNode node : m_doc.SelectNodes(u"*/GUI")) {
            if (node.AsElement().GetAttribute(u"functionID") == id)
                return *node.AsElement().GetAttribute(u"id");
        }
        return std::u16string();
    };
    // functionID is compared as text: "007" is not "7", and the GUI with functionID 7 is not a
    // child of the root. The second lookup therefore finds nothing and returns the empty string.
    EXPECT_EQ(firstWithFunctionId(u"20001"), u"first");
    EXPECT_EQ(firstWithFunctionId(u"7"), u"");

    std::u16string children;
    // SelectSingleNode gives the GUI named "first", and its element children must come in source
    // order: ProgID, Label, Modal.
    for (CXmlNode child = m_doc.SelectSingleNode(u"*/GUI").FirstChild(); child; child = child.NextSibling())
        children += child.NodeName() + u"=" + *child.AsElement().GetAttribute(u"value") + u";";
    EXPECT_EQ(children, u"ProgID=Mod.Panel;Label=\u00DCbersicht;Modal=1;");
}
