// Loads any text as a document through the host's XML document wrapper, as
// the host loads what the frame and the device hand it, then runs the
// wrapper's lookups on what loaded. Hostile text must give a document or an
// error, never a crash; schemas come from the schema folder only, and a
// document that does not parse gives one report, for the report folder.
#include "fuzz/FuzzParseReports.h"
#include "host/documents/HostError.h"
#include "host/documents/Xml.h"
#include "platform/base/Clock.h"
#include "platform/base/CodePage.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/RecordingMessageBox.h"
#include "platform/xml/XmlException.h"
#include "platform/xml/XmlSchemaCollection.h"
#include "platform/xml/XdrSchema.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr const char* kSchemaNames[] = {"FDTDataTypesSchema.xml", "FDTProfibusDPV1CommunicationSchema.xml",
                                        "DTMParameterSchema.xml"};
constexpr std::size_t kMaxReports = 1;

fs::path NewFolder(const char* prefix)
{
    std::string pattern = (fs::temp_directory_path() / prefix).string() + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

// The schema folder with three placeholder schemas, the report folder
// (reports are taken before they are written), a fixed clock and recorded
// message boxes, for the whole run.
class CFuzzHost {
public:
    CFuzzHost() : m_schemas(NewFolder("fuzz-host-schemas")), m_reports(NewFolder("fuzz-host-reports"))
    {
        for (const char* name : kSchemaNames)
            std::ofstream(m_schemas / name) << plat::EmptyXdrSchemaText();
        plat::CMessageBoxService::Install(&m_boxes);
    }
    ~CFuzzHost()
    {
        plat::CMessageBoxService::Install(nullptr);
        std::error_code ignored;
        fs::remove_all(m_schemas, ignored);
        fs::remove_all(m_reports, ignored);
    }

    clsXml NewXml() const
    {
        clsXml xml;
        xml.putSchemaPath(plat::Utf8ToUtf16(m_schemas.string()));
        xml.putReportFolder(plat::Utf8ToUtf16(m_reports.string()));
        return xml;
    }

    // Nothing but the three schemas was added, at most one report given.
    void Check()
    {
        m_boxes.Clear();
        if (plat::CXmlSchemaCollection::ForThisThread()->Length() > std::size(kSchemaNames))
            std::abort();
        if (m_reportsTaken.Count() > kMaxReports)
            std::abort();
        m_reportsTaken.Clear();
    }

private:
    plat::CVirtualClock m_clock;
    plat::CScopedClock m_clockScope{m_clock};
    plat::CRecordingMessageBox m_boxes;
    fs::path m_schemas;
    fs::path m_reports;
    CFuzzParseReports m_reportsTaken {m_reports};
};

void Ignore(const auto& lookup)
{
    try {
        lookup();
    } catch (const EHostError&) {
    } catch (const plat::CXmlException&) {
    }
}

// Every lookup on every element of the document.
void LookUp(clsXml& xml)
{
    plat::CXmlNode root;
    Ignore([&] { xml.GetFirstElement(u"", root); });
    Ignore([&] { xml.GetFirstElement(u"FDT/ReadResponse/fdt:CommunicationData", root); });
    Ignore([&] { xml.GetInformation(u"FDT/FDTFunctionCall/func:functionId"); });
    Ignore([&] { xml.SearchNodeWithAttrValue(u"//*", u"errorCode", u"0"); });
    // The extension functions of an SDK configuration, as the printable check reads them.
    Ignore([&] {
        for (const plat::CXmlNode node : xml.getDomObj().SelectNodes(u"*/GUI"))
            node.SelectSingleNode(u"IsPrintable");
    });
    for (const plat::CXmlNode node : xml.FindElements(u"*")) {
        const plat::CXmlElement element = node.AsElement();
        Ignore([&] { xml.GetNextElement(element); });
        Ignore([&] { xml.FindElements(u"*", element); });
        Ignore([&] { xml.GetInformation(element.TagName() + u"/name", xml.getDomObj().AsNode()); });
        Ignore([&] { xml.GetInformation(u"name", element); });
        for (const plat::CXmlNode attribute : element.Attributes())
            Ignore([&] { xml.GetInformationByElement(element, attribute.NodeName()); });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CFuzzHost host;
    clsXml xml = host.NewXml();
    const std::u16string text = plat::Cp1252ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        xml.putXmlStream(text);
        LookUp(xml);
    } catch (const EHostError&) {
    }
    host.Check();
    return 0;
}
