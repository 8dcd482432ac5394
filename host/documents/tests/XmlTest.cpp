/*
 * Exercises the clsXml wrapper: loading text with putXmlStream against a per-thread schema
 * collection, reporting parse failures through a report file and a message box or through an
 * installed sink, and looking up elements and attribute values by path. The XmlTest fixture sends
 * message boxes to a recorder, fixes the wall clock so report file names are predictable, and
 * NewXml points each wrapper at temporary schema and report folders. Tests that need an empty
 * schema collection run their body on a new thread, because the collection belongs to the thread.
 * Failures surface as EHostError, and RaisedCode turns its code into a plain HRESULT for
 * comparison.
 */
#include "host/documents/Xml.h"

#include "host/documents/HostError.h"
#include "host/documents/HostModule.h"
#include "platform/base/CodePage.h"
#include "platform/base/UtcTime.h"
#include "platform/com/ComErrors.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/RecordingMessageBox.h"
#include "platform/ui/Windowing.h"
#include "platform/xml/XmlResults.h"
#include "platform/xml/XmlSchemaCollection.h"

#include "testsupport/platform/TempFolder.h"
#include "testsupport/platform/TestClock.h"
#include "platform/xml/XdrSchema.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Both schema files get this same text, so whether a load succeeds depends only on a file being
// found and read as a schema.
const std::string kSchema = plat::EmptyXdrSchemaText();
// These file names match the x-schema namespaces in kReadResponse, and the fixture writes files
// under exactly these names.
constexpr char16_t kDataTypesSchema[] = u"FDTDataTypesSchema.xml";
constexpr char16_t kDpv1Schema[] = u"FDTProfibusDPV1CommunicationSchema.xml";

// The default namespace and the fdt prefix each point to one of the two schema files, so loading
// this text adds both to the thread's collection; the byteArray attribute is read back by path.
constexpr char16_t kReadResponse[] =
    u"<?xml version=\"1.0\"?>\r\n"
    u"<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\" xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">\r\n"
    u"<ReadResponse errorCode=\"0\"><fdt:CommunicationData byteArray=\"01A0FF\"/></ReadResponse>\r\n"
    u"</FDT>\r\n";

// Converts the fields to seconds with UtcToSeconds and scales them to milliseconds for the test
// clock; 2006-11-22 14:30:05 gives the _061122_143005 suffix in the report names below.
std::int64_t WallTimeMs(int year, int month, int day, int hour, int minute, int second)
{
    return plat::UtcToSeconds(plat::UtcFields{year, month, day, hour, minute, second}) * 1000;
}

// Each thread has its own schema collection, which only grows: a test that
// needs an empty one runs on a thread of its own.
void OnFreshThread(const std::function<void()>& body)
{
    // join blocks until body returns, so its expectations are checked before the test goes on; an
    // ASSERT inside body returns only from body.
    std::thread(body).join();
}

// The error code a call raises; S_OK when it raises none.
HRESULT RaisedCode(const std::function<void()>& call)
{
    // Only EHostError is caught; any other exception passes through to the test.
    try {
        call();
    } catch (const EHostError& error) {
        return error.Code();
    }
    return S_OK;
}

// A schema folder with the FDT schemas, an empty report folder, a recorded
// message box and a clock at 2006-11-22 14:30:05.
class XmlTest : public testing::Test {
protected:
    // m_boxes is declared before m_previousBoxes, so it already exists when its address is
    // installed; Install hands back the service it replaces, which the destructor puts back.
    XmlTest() : m_previousBoxes(plat::CMessageBoxService::Install(&m_boxes))
    {
        m_schemas.Write(plat::Utf16ToUtf8(kDataTypesSchema), kSchema);
        m_schemas.Write(plat::Utf16ToUtf8(kDpv1Schema), kSchema);
        // A well-formed document that is not a schema, for the case that expects E_FAIL when it is
        // added.
        m_schemas.Write("NotASchema.xml", "<Document/>");
        // Report names are stamped from this time, so every report written under the default clock
        // has the same name.
        m_clock.SetWallTime(WallTimeMs(2006, 11, 22, 14, 30, 5));
    }
    ~XmlTest() override { plat::CMessageBoxService::Install(m_previousBoxes); }

    // Tests that need a different schema folder set it on the returned wrapper afterwards.
    clsXml NewXml() const
    {
        clsXml xml;
        xml.putSchemaPath(PathUtf16(m_schemas.Path()));
        xml.putReportFolder(PathUtf16(m_reports.Path()));
        return xml;
    }

    // The report folder starts empty, so any entry counted here is a report written by the test.
    std::size_t ReportCount() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_reports.Path()), fs::directory_iterator()));
    }

    CTempFolder m_schemas{"hostlink-schemas"};
    CTempFolder m_reports{"hostlink-reports"};
    CTestClock<> m_clock;
    plat::CRecordingMessageBox m_boxes;
    // The service that was active before construction, restored by the destructor.
    plat::IMessageBoxService* m_previousBoxes;
};

// The document of the lookup tests, loaded into a wrapper.
class XmlLookupTest : public XmlTest {
protected:
    void SetUp() override
    {
        // Three Item elements named x, y, y with values 1, 2, 3; only the second has a Sub child,
        // and Mixed puts a text node between its two child elements for the sibling walk.
        m_xml.putXmlStream(u"<Root a=\"1\">"
                           u"<Item name=\"x\" value=\"1\"/>"
                           u"<Item name=\"y\" value=\"2\"><Sub k=\"s\"/></Item>"
                           u"<Item name=\"y\" value=\"3\"/>"
                           u"<Mixed><First/>some text<Last/></Mixed>"
                           u"</Root>");
    }

    plat::CXmlElement Item(std::size_t index) const
    {
        // Items are counted in document order across the whole document, so Item(1) is the one
        // with value 2 and the Sub child.
        return m_xml.FindElements(u"Item").Item(index).AsElement();
    }

    // Built by NewXml, so lookups share the fixture's folders.
    clsXml m_xml = NewXml();
};

} // namespace

TEST_F(XmlTest, ADpv1ResponseLoadsFromAnEmptyCollectionAndABrokenOneLeavesAReport)
{
    // Only a thread that has loaded nothing yet guarantees an empty collection here.
    OnFreshThread([&] {
        const auto collection = plat::CXmlSchemaCollection::ForThisThread();
        ASSERT_EQ(collection->Length(), 0u);
        clsXml response = NewXml();
        response.putXmlStream(kReadResponse);
        EXPECT_EQ(collection->Length(), 2u) << "both schemas added, one retry each";
        EXPECT_TRUE(collection->Contains(u"x-schema:FDTDataTypesSchema.xml"));
        EXPECT_TRUE(collection->Contains(u"x-schema:FDTProfibusDPV1CommunicationSchema.xml"));
        EXPECT_EQ(response.GetInformation(u"FDT/ReadResponse/fdt:CommunicationData/byteArray"), u"01A0FF");

        // Deleting the schema folder shows the second load reads nothing from disk: it can succeed
        // only because the thread's collection already holds both schemas.
        fs::remove_all(m_schemas.Path());
        clsXml again = NewXml();
        again.putXmlStream(kReadResponse);
        EXPECT_EQ(collection->Length(), 2u) << "the thread's collection holds the schemas: nothing read again";

        const std::u16string broken = u"<FDT xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">\r\n<ReadResponse é></FDT>";
        clsXml brokenResponse = NewXml();
        EXPECT_EQ(RaisedCode([&] { brokenResponse.putXmlStream(broken); }), E_FAIL);
        const fs::path report = m_reports.File("Hostlink_Err_061122_143005.XML");
        // The expected bytes are the same text converted to Windows-1252, so é is written as a
        // single byte.
        EXPECT_EQ(ReadFileBytes(report), plat::Utf16ToCp1252(broken)) << "the text unchanged";
        EXPECT_EQ(ReportCount(), 1u);

        const auto boxes = m_boxes.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        const plat::CXmlParseError& error = brokenResponse.getDomObj().ParseError();
        EXPECT_EQ(error.line, 2);
        // The code is formatted as uppercase hex without prefix or leading zeros, the way the
        // message shows it.
        char code[16];
        std::snprintf(code, sizeof code, "%X", static_cast<unsigned>(error.errorCode));
        // A heading and two blank lines, then code, reason, source text, line, position and the
        // report path, each line ending in CR LF.
        const std::u16string expected = u"XML Parser Error\r\n\r\n\r\nError: " + plat::Utf8ToUtf16(code) +
                                        u"\r\nDesc: " + error.reason + u"\r\nnear:" + error.srcText +
                                        u"\r\nline:2\r\nlinepos:" + plat::Utf8ToUtf16(std::to_string(error.linepos)) +
                                        u"\r\nFile: More info in: " + PathUtf16(report);
        EXPECT_EQ(plat::Utf16ToUtf8(boxes[0].text), plat::Utf16ToUtf8(expected));
        EXPECT_EQ(boxes[0].caption, u"Hostlink");
        EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONINFORMATION);
        EXPECT_EQ(static_cast<std::uint32_t>(error.errorCode) & 0xFFFFF000u, 0xC00CE000u) << "a parser error";
        EXPECT_EQ(error.srcText, u"<ReadResponse é></FDT>");
    });
}

TEST_F(XmlTest, ASchemaThatCannotBeAddedFailsWithTheCollectionsErrorAndNoReport)
{
    // Each case names a schema the collection cannot add: a missing file, a file that is no
    // schema, names that leave the schema folder, a drive path, and an empty folder taken as the
    // root folder. The expected code is the collection's own error, passed on unchanged.
    const struct {
        const char* label;
        std::u16string schemaFolder;
        std::u16string schema;
        HRESULT code;
    } cases[] = {
        {"missing from the schema folder", PathUtf16(m_schemas.Path()), u"Missing.xml", INET_E_RESOURCE_NOT_FOUND},
        {"no schema", PathUtf16(m_schemas.Path()), u"NotASchema.xml", E_FAIL},
        {"a name leading out of the folder", PathUtf16(m_schemas.Path()), u"../FDTDataTypesSchema.xml", E_ACCESSDENIED},
        {"a name with a folder", PathUtf16(m_schemas.Path().parent_path()),
         PathUtf16(m_schemas.Path().filename()) + u"/FDTDataTypesSchema.xml", E_ACCESSDENIED},
        {"a Windows path", PathUtf16(m_schemas.Path()), u"C:\\FDTDataTypesSchema.xml", E_ACCESSDENIED},
        {"an empty schema folder: the root folder", u"", u"FDTDataTypesSchema.xml", INET_E_RESOURCE_NOT_FOUND},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.label);
        // A new thread per case, so no earlier case can leave a schema behind and the length check
        // sees this case alone.
        OnFreshThread([&] {
            clsXml xml = NewXml();
            xml.putSchemaPath(entry.schemaFolder);
            const std::u16string text = u"<FDT xmlns=\"x-schema:" + entry.schema + u"\"/>";
            EXPECT_EQ(RaisedCode([&] { xml.putXmlStream(text); }), entry.code);
            EXPECT_EQ(plat::CXmlSchemaCollection::ForThisThread()->Length(), 0u);
        });
        // Checked after the thread ends: unlike a parse failure, a failed schema add writes no
        // report and shows no box.
        EXPECT_EQ(ReportCount(), 0u) << "no report file";
        EXPECT_TRUE(m_boxes.Boxes().empty()) << "no message";
    }
}

TEST_F(XmlTest, TextThatDoesNotParseIsReported)
{
    const struct {
        const char* label;
        const char16_t* text;
        const char16_t* url;
    } cases[] = {
        {"not well-formed", u"<a><b></a>", u""},
        {"no document at all", u"", u""},
        {"a schema namespace without a name", u"<FDT xmlns=\"x-schema:\"/>", u""},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.label);
        // Recorded boxes accumulate across cases, so each case clears them before checking for
        // exactly one.
        m_boxes.Clear();
        clsXml xml = NewXml();
        EXPECT_EQ(RaisedCode([&] { xml.putXmlStream(entry.text); }), E_FAIL);
        EXPECT_EQ(xml.getDomObj().ParseError().url, entry.url);
        // Each case overwrites the same report file, since the clock does not move between cases;
        // these texts are ASCII, so UTF-8 and Windows-1252 give the same bytes.
        EXPECT_EQ(ReadFileBytes(m_reports.File("Hostlink_Err_061122_143005.XML")), plat::Utf16ToUtf8(entry.text));
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        // The first 19 characters cover the heading and the start of the blank lines after it.
        EXPECT_EQ(m_boxes.Boxes()[0].text.substr(0, 19), u"XML Parser Error\r\n\r");
    }
}

TEST_F(XmlTest, TheReportLiesBesideTheHostLibraryUnlessTheFolderIsSet)
{
    // A time of its own, so this report's name cannot clash with one made under the fixture's
    // clock.
    m_clock.SetWallTime(WallTimeMs(2007, 1, 2, 3, 4, 5));
    // Not built by NewXml, so no report folder is set and the report goes to the folder
    // CHostModule::Folder gives.
    clsXml xml;
    EXPECT_EQ(RaisedCode([&] { xml.putXmlStream(u"<unclosed>"); }), E_FAIL);
    const fs::path report = fs::path(plat::Utf16ToUtf8(CHostModule::Folder())) / "Hostlink_Err_070102_030405.XML";
    EXPECT_EQ(ReadFileBytes(report), "<unclosed>");
    // Removed so the report does not stay behind in the module folder.
    fs::remove(report);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    const std::u16string text = m_boxes.Boxes()[0].text;
    // 14 is the length of "More info in: ", so what follows it is the report path alone.
    EXPECT_EQ(text.substr(text.find(u"More info in: ") + 14), PathUtf16(report));
}

namespace {

// A sink that keeps what it is given instead of writing and showing it.
class CKeptReports final : public clsXml::IReportSink {
public:
    void Report(std::u16string_view text, const std::u16string& reportFile, const std::u16string& message) override
    {
        // The view is copied into a string because it need not stay valid after the call.
        reports.push_back({std::u16string(text), reportFile, message});
    }
    struct SReport {
        std::u16string text;
        std::u16string file;
        std::u16string message;
    };
    std::vector<SReport> reports;
};

} // namespace

TEST_F(XmlTest, AnInstalledSinkTakesTheReportInsteadOfTheFileAndTheMessage)
{
    CKeptReports kept;
    // InstallReportSink returns the sink it replaces; null means the default file-and-box report
    // was in use.
    ASSERT_EQ(clsXml::InstallReportSink(&kept), nullptr) << "the default before";
    clsXml xml = NewXml();
    EXPECT_EQ(RaisedCode([&] { xml.putXmlStream(u"<a><b></a>"); }), E_FAIL) << "the load still fails";
    // The sink is removed before the checks, so a failing ASSERT below cannot leave it installed
    // for later tests.
    EXPECT_EQ(clsXml::InstallReportSink(nullptr), &kept);

    ASSERT_EQ(kept.reports.size(), 1u);
    const std::u16string file = PathUtf16(m_reports.File("Hostlink_Err_061122_143005.XML"));
    EXPECT_EQ(kept.reports[0].text, u"<a><b></a>");
    EXPECT_EQ(kept.reports[0].file, file);
    EXPECT_EQ(kept.reports[0].message.substr(0, 19), u"XML Parser Error\r\n\r");
    EXPECT_TRUE(kept.reports[0].message.ends_with(u"More info in: " + file));
    EXPECT_EQ(ReportCount(), 0u) << "no report file";
    EXPECT_TRUE(m_boxes.Boxes().empty()) << "no message";

    // With the sink removed, the same failure writes a file and shows a box again.
    clsXml again = NewXml();
    EXPECT_EQ(RaisedCode([&] { again.putXmlStream(u"<a><b></a>"); }), E_FAIL);
    EXPECT_EQ(ReportCount(), 1u) << "the default writes again";
    EXPECT_EQ(m_boxes.Boxes().size(), 1u);
}

TEST_F(XmlLookupTest, GetFirstElementStartsAtTheDocumentOrTheGivenRoot)
{
    // Starts empty; with an empty path GetFirstElement sets it to the document node.
    plat::CXmlNode root;
    const plat::CXmlElement documentElement = m_xml.GetFirstElement(u"", root);
    EXPECT_EQ(documentElement.TagName(), u"Root") << "an empty path: the document element";
    EXPECT_EQ(root.NodeType(), plat::EXmlNodeType::Document) << "the caller's root becomes the document";

    EXPECT_EQ(m_xml.GetFirstElement(u"Root/Item", root).GetAttribute(u"value"), u"1");
    EXPECT_FALSE(m_xml.GetFirstElement(u"Root/None", root)) << "no match";
    plat::CXmlNode item = Item(1);
    EXPECT_EQ(m_xml.GetFirstElement(u"Sub", item).GetAttribute(u"k"), u"s") << "below an element";
    // An element root with an empty path raises rather than returning an empty element.
    EXPECT_EQ(RaisedCode([&] { m_xml.GetFirstElement(u"", item); }), VbError(438)) << "an element has no document element";
}

TEST_F(XmlLookupTest, GetNextElementWalksSiblingElementsOnly)
{
    EXPECT_EQ(m_xml.GetNextElement(Item(0)).GetAttribute(u"value"), u"2");
    plat::CXmlNode root;
    const plat::CXmlElement mixed = m_xml.GetFirstElement(u"Root/Mixed", root);
    EXPECT_FALSE(m_xml.GetNextElement(mixed)) << "after the last sibling";
    plat::CXmlNode mixedRoot = mixed;
    const plat::CXmlElement first = m_xml.GetFirstElement(u"First", mixedRoot);
    // First's next sibling is the text node, which raises instead of being skipped.
    EXPECT_EQ(RaisedCode([&] { m_xml.GetNextElement(first); }), VbError(kVbTypeMismatch)) << "a text sibling";
}

TEST_F(XmlLookupTest, FindElementsInTheDocumentOrBelowARoot)
{
    EXPECT_EQ(m_xml.FindElements(u"Item").Length(), 3u);
    EXPECT_EQ(m_xml.FindElements(u"Sub", Item(1)).Length(), 1u);
    // Searching below Item(2) does not reach the Sub child of Item(1).
    EXPECT_EQ(m_xml.FindElements(u"Sub", Item(2)).Length(), 0u);
    EXPECT_EQ(m_xml.FindElements(u"Item", m_xml.getDomObj().AsNode()).Length(), 3u) << "the document as root";
}

TEST_F(XmlLookupTest, GetInformationReadsAnAttributeOnAPath)
{
    // The last segment of the path names an attribute and the others name elements; an empty root
    // means the document. A missing element or attribute gives empty text, and the default
    // argument is never returned.
    const struct {
        const char16_t* item;
        plat::CXmlNode root;
        const char16_t* text;
    } cases[] = {
        {u"Root/a", {}, u"1"},
        {u"Root/Item/value", {}, u"1"},
        {u"a", {}, u""},
        {u"Root/Item/missing", {}, u""},
        {u"Root/None/value", {}, u""},
        {u"Item/value", m_xml.getDomObj().DocumentElement(), u"1"},
        {u"value", Item(1), u"2"},
        {u"Sub/k", Item(1), u"s"},
        {u"Sub/k", Item(2), u""},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(m_xml.GetInformation(entry.item, entry.root, u"default"), entry.text)
            << plat::Utf16ToUtf8(entry.item) << (entry.root ? " below a root" : "");
    }
    EXPECT_EQ(m_xml.GetInformationByElement(Item(0), u"missing", u"default"), u"") << "the default is no fallback";
    // An empty element also gives empty text.
    EXPECT_EQ(m_xml.GetInformationByElement({}, u"value", u"default"), u"");
}

TEST_F(XmlLookupTest, SearchNodeWithAttrValueGivesTheFirstMatchInDocumentOrder)
{
    EXPECT_EQ(m_xml.SearchNodeWithAttrValue(u"//Item", u"name", u"y").GetAttribute(u"value"), u"2");
    EXPECT_EQ(m_xml.SearchNodeWithAttrValue(u"Root/Item", u"value", u"3").GetAttribute(u"name"), u"y");
    EXPECT_FALSE(m_xml.SearchNodeWithAttrValue(u"//Item", u"name", u"Y")) << "compared case-sensitively";
    EXPECT_FALSE(m_xml.SearchNodeWithAttrValue(u"//Item", u"none", u"")) << "no attribute is no empty text";
    // The malformed query gives an empty node rather than raising.
    EXPECT_FALSE(m_xml.SearchNodeWithAttrValue(u"Root[", u"name", u"x")) << "a query that cannot be run";
}
