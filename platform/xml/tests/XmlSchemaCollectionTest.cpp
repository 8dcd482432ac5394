/*
 * Checks CXmlSchemaCollection and how CXmlDocument depends on it. A temporary folder holds two
 * copies of a minimal schema, a non-schema file, an unparsable file and a schema whose root uses a
 * prefix. Add takes an "x-schema:" URI and a folder, and accepts only a plain file name found
 * there. A document that binds an x-schema: namespace missing from its collection fails with
 * INET_E_OBJECT_NOT_FOUND and reports the missing name, so a caller can add it and load again.
 * Collections are shared between documents, and ForThisThread gives each thread its own.
 */
#include "platform/xml/XdrSchema.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlResults.h"
#include "platform/xml/XmlSchemaCollection.h"

#include "testsupport/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace plat;

namespace {

// The root is a Schema element in kXdrSchemaNamespace; the same text is written under both schema
// names that kReadResponse binds.
const std::string kXdrSchema = "<?xml version=\"1.0\"?>\r\n"
                               "<Schema name=\"S\" xmlns=\"" + std::string(kXdrSchemaNamespace) + "\" "
                               "xmlns:dt=\"urn:schemas-microsoft-com:datatypes\">\r\n"
                               "\t<AttributeType name=\"byteArray\" dt:type=\"string\"/>\r\n"
                               "</Schema>\r\n";

// The default namespace and the fdt: prefix each name a different x-schema: file, so an empty
// collection needs two additions before this text loads.
constexpr std::u16string_view kReadResponse =
    u"<?xml version=\"1.0\"?>\r\n"
    u"<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\" xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">\r\n"
    u"\t<ReadResponse communicationReference=\"7\" errorCode=\"0\">\r\n"
    u"\t\t<fdt:CommunicationData byteArray=\"01A0FF\"/>\r\n"
    u"\t</ReadResponse>\r\n"
    u"</FDT>\r\n";

class XmlSchemas : public ::testing::Test {
protected:
    // The files are written fresh for every test, so each test starts with the same folder
    // contents.
    XmlSchemas()
    {
        m_folder.Write("FDTDataTypesSchema.xml", kXdrSchema);
        m_folder.Write("FDTProfibusDPV1CommunicationSchema.xml", kXdrSchema);
        m_folder.Write("NotASchema.xml", "<html/>");
        m_folder.Write("Broken.xml", "<Schema>");
        m_folder.Write("Prefixed.xml", "<s:Schema xmlns:s=\"" + std::string(kXdrSchemaNamespace) + "\"/>");
    }

    // What a reader does: load, add the schema that was missing from the
    // schema folder, load again; the number of loads it took.
    int LoadAddingSchemas(CXmlDocument& doc, std::u16string_view text)
    {
        // With an empty collection and kReadResponse: load 1 fails on the default-namespace
        // schema, which is then added; load 2 fails on the fdt: schema, which is then added; load
        // 3 succeeds, so 3 is returned.
        int loads = 1;
        std::u16string handled;
        while (!doc.LoadXml(text)) {
            const CXmlParseError& error = doc.ParseError();
            // Any other error, or the same name reported twice in a row (adding it did not help),
            // ends the loop with the negated number of loads.
            if (error.errorCode != INET_E_OBJECT_NOT_FOUND || error.url == handled)
                return -loads;
            handled = error.url;
            // The reported url lacks the scheme, so "x-schema:" is put back before adding.
            if (FAILED(doc.Schemas()->Add(u"x-schema:" + error.url, m_folder.Path())))
                return -loads;
            ++loads;
        }
        return loads;
    }

    CTempFolder m_folder;
};

} // namespace

TEST_F(XmlSchemas, AddAcceptsOnlySchemaFilesOfThePlainNameInTheFolder)
{
    // Only the "x-schema:" scheme is taken; any other gives E_INVALIDARG. Names containing "..",
    // either slash, an absolute path or a URL are refused with E_ACCESSDENIED, and so are empty
    // names and ".". A name with ".." inside, such as a..b.xml, is refused as well. A missing file
    // gives INET_E_RESOURCE_NOT_FOUND, and a file that is not a schema or does not parse gives
    // E_FAIL.
    const struct {
        std::u16string_view uri;
        HRESULT result;
    } cases[] = {
        {u"x-schema:FDTDataTypesSchema.xml", S_OK},
        {u"x-schema:Prefixed.xml", S_OK},
        {u"x-schema:Missing.xml", INET_E_RESOURCE_NOT_FOUND},
        {u"x-schema:NotASchema.xml", E_FAIL},
        {u"x-schema:Broken.xml", E_FAIL},
        {u"x-schema:../FDTDataTypesSchema.xml", E_ACCESSDENIED},
        {u"x-schema:..", E_ACCESSDENIED},
        {u"x-schema:a..b.xml", E_ACCESSDENIED},
        {u"x-schema:sub/FDTDataTypesSchema.xml", E_ACCESSDENIED},
        {u"x-schema:sub\\FDTDataTypesSchema.xml", E_ACCESSDENIED},
        {u"x-schema:/etc/passwd", E_ACCESSDENIED},
        {u"x-schema:http://example.com/FDTDataTypesSchema.xml", E_ACCESSDENIED},
        {u"x-schema:", E_ACCESSDENIED},
        {u"x-schema:.", E_ACCESSDENIED},
        {u"urn:FDTDataTypesSchema.xml", E_INVALIDARG},
        {u"FDTDataTypesSchema.xml", E_INVALIDARG},
    };
    CXmlSchemaCollection schemas;
    for (const auto& c : cases) {
        const std::size_t before = schemas.Length();
        EXPECT_EQ(schemas.Add(c.uri, m_folder.Path()), c.result) << std::string(c.uri.begin(), c.uri.end());
        // The collection grows by one only on S_OK; refusals and failures leave it unchanged.
        EXPECT_EQ(schemas.Length(), before + (c.result == S_OK ? 1 : 0));
    }
    EXPECT_TRUE(schemas.Contains(u"x-schema:FDTDataTypesSchema.xml"));
    EXPECT_TRUE(schemas.Contains(u"x-schema:Prefixed.xml"));
    EXPECT_FALSE(schemas.Contains(u"x-schema:Missing.xml"));
    EXPECT_FALSE(schemas.Contains(u"x-schema:../FDTDataTypesSchema.xml"));
    // Adding a URI that is already present still succeeds without adding a second entry, so the
    // length stays 2.
    EXPECT_EQ(schemas.Add(u"x-schema:FDTDataTypesSchema.xml", m_folder.Path()), S_OK);
    EXPECT_EQ(schemas.Length(), 2u);
}

TEST_F(XmlSchemas, ADocumentLoadsOnceEachOfItsSchemasIsInTheCollection)
{
    CXmlDocument doc;
    doc.SetSchemas(std::make_shared<CXmlSchemaCollection>());
    ASSERT_FALSE(doc.LoadXml(kReadResponse));
    EXPECT_EQ(doc.ParseError().errorCode, INET_E_OBJECT_NOT_FOUND);
    EXPECT_EQ(doc.ParseError().url, u"FDTProfibusDPV1CommunicationSchema.xml");
    EXPECT_EQ(doc.ParseError().line, 2);
    EXPECT_GT(doc.ParseError().linepos, 0);
    EXPECT_EQ(doc.ParseError().srcText.substr(0, 5), u"<FDT ");
    // A failed load leaves no document element behind.
    EXPECT_FALSE(doc.DocumentElement());

    EXPECT_EQ(LoadAddingSchemas(doc, kReadResponse), 3);
    EXPECT_EQ(doc.Schemas()->Length(), 2u);
    EXPECT_EQ(doc.SelectSingleNode(u"FDT/ReadResponse/fdt:CommunicationData").AsElement().GetAttribute(u"byteArray"),
              u"01A0FF");

    // The collection keeps its schemas for the next document.
    CXmlDocument next;
    // The collection is shared, not copied, so the second document finds both schemas and loads at
    // the first try.
    next.SetSchemas(doc.Schemas());
    EXPECT_EQ(LoadAddingSchemas(next, kReadResponse), 1);
}

TEST_F(XmlSchemas, SchemasNamedAnywhereInTheDocumentAreNeeded)
{
    CXmlDocument doc;
    doc.SetSchemas(std::make_shared<CXmlSchemaCollection>());
    ASSERT_EQ(doc.Schemas()->Add(u"x-schema:FDTDataTypesSchema.xml", m_folder.Path()), S_OK);
    // Bindings on nested elements count too. The error reports the unknown schema of c and its
    // line, 3, even though the schema bound on b is known.
    ASSERT_FALSE(doc.LoadXml(u"<a>\n<b xmlns:x=\"x-schema:FDTDataTypesSchema.xml\">\n"
                             u"<c xmlns=\"x-schema:Other.xml\"/></b></a>"));
    EXPECT_EQ(doc.ParseError().url, u"Other.xml");
    EXPECT_EQ(doc.ParseError().line, 3);
    const std::u16string_view known = u"<a xmlns=\"urn:not-a-schema\" xmlns:q=\"x-schema:FDTDataTypesSchema.xml\"/>";
    // A namespace without the x-schema: scheme needs no schema at all, and an already known
    // x-schema: binding loads at once.
    EXPECT_EQ(LoadAddingSchemas(doc, known), 1);
}

TEST_F(XmlSchemas, ANameLeadingOutOfTheFolderNeverLoads)
{
    CXmlDocument doc;
    doc.SetSchemas(std::make_shared<CXmlSchemaCollection>());
    const std::u16string_view text = u"<a xmlns=\"x-schema:../FDTDataTypesSchema.xml\"/>";
    // Add refuses the reported "../" name, so the loop stops after the first load and returns -1.
    EXPECT_EQ(LoadAddingSchemas(doc, text), -1);
    EXPECT_EQ(doc.ParseError().url, u"../FDTDataTypesSchema.xml");
    // The name is refused whatever folder is passed.
    EXPECT_EQ(doc.Schemas()->Add(u"x-schema:" + doc.ParseError().url, m_folder.Path() / "sub"), E_ACCESSDENIED);
}

TEST_F(XmlSchemas, WithoutACollectionNoSchemaIsKnown)
{
    CXmlDocument doc;
    // A document has no collection until SetSchemas is called. Without one, every x-schema:
    // binding fails, while other namespaces still load.
    EXPECT_FALSE(doc.Schemas());
    EXPECT_FALSE(doc.LoadXml(kReadResponse));
    EXPECT_EQ(doc.ParseError().errorCode, INET_E_OBJECT_NOT_FOUND);
    EXPECT_TRUE(doc.LoadXml(u"<FDT xmlns=\"urn:x\"/>"));
}

TEST_F(XmlSchemas, EachThreadHasItsOwnCollectionForItsLife)
{
    const auto mine = CXmlSchemaCollection::ForThisThread();
    // Within one thread ForThisThread keeps returning the same collection.
    EXPECT_EQ(mine, CXmlSchemaCollection::ForThisThread());
    ASSERT_EQ(mine->Add(u"x-schema:FDTDataTypesSchema.xml", m_folder.Path()), S_OK);

    std::shared_ptr<CXmlSchemaCollection> theirs;
    // The start value of 99 makes the check fail if the thread body never ran.
    std::size_t theirLength = 99;
    std::thread([&] {
        theirs = CXmlSchemaCollection::ForThisThread();
        theirLength = theirs->Length();
    }).join();
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(theirLength, 0u);
    // The other thread's empty collection shows nothing leaks between threads, and this thread's
    // schema is still there after that thread has ended.
    EXPECT_TRUE(CXmlSchemaCollection::ForThisThread()->Contains(u"x-schema:FDTDataTypesSchema.xml"));
}
