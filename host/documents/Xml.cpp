/*
 * Wraps one DOM document for the host. putXmlStream loads text; when a load reports a missing
 * schema, it adds that schema to the thread-shared collection from the schema folder and reloads,
 * and it hands any other parse error to the report sink before throwing. The lookups then walk the
 * loaded document: GetFirstElement and GetNextElement step through elements, FindElements and
 * SearchNodeWithAttrValue search by tag or XPath, and GetInformation splits a path-plus-attribute
 * item to read one attribute. The report sink is a single process-wide pointer read again at each
 * report, so installing one affects every instance. Schemas are added from whatever schema folder
 * is set when the load runs.
 */
#include "host/documents/Xml.h"

#include "host/documents/FileUtil.h"
#include "host/documents/HostError.h"
#include "host/documents/HostModule.h"
#include "host/documents/XmlTools.h"
#include "platform/base/CodePage.h"
#include "platform/base/FilePath.h"
#include "platform/base/RuntimeText.h"
#include "platform/base/WallClock.h"
#include "platform/com/ComErrors.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/Windowing.h"
#include "platform/xml/XmlException.h"
#include "platform/xml/XmlResults.h"
#include "platform/xml/XmlSchemaCollection.h"

#include <atomic>
#include <cstdio>
#include <set>

namespace {

// VB error code raised when a node that is not a document is asked for its document element.
constexpr std::uint32_t kVbObjectDoesNotSupport = 438;
constexpr char16_t kCrLf[] = u"\r\n";

[[noreturn]] void RaiseTypeMismatch(std::u16string description)
{
    throw EHostError(VbError(kVbTypeMismatch), clsXml::kErrorSource, std::move(description));
}

// "Hostlink_Err_yymmdd_hhmmss.XML" at the local time now.
std::u16string ReportFileName()
{
    const plat::UtcFields now = plat::CWallClock::NowLocal().fields;
    char stamp[32];
    // year % 100 keeps two digits, so every field of the stamp has exactly two digits.
    std::snprintf(stamp, sizeof stamp, "_Err_%02d%02d%02d_%02d%02d%02d.XML", now.year % 100, now.month, now.day,
                  now.hour, now.minute, now.second);
    return CHostModule::kName + plat::Utf8ToUtf16(stamp);
}

std::u16string ReportMessage(const plat::CXmlParseError& error, std::u16string_view reportFile)
{
    char code[16];
    // The parser's code is written in uppercase hexadecimal without a prefix.
    std::snprintf(code, sizeof code, "%X", static_cast<unsigned>(error.errorCode));
    std::u16string message = u"XML Parser Error";
    message.append(kCrLf).append(kCrLf).append(kCrLf);
    message.append(u"Error: ").append(plat::Utf8ToUtf16(code)).append(kCrLf);
    message.append(u"Desc: ").append(error.reason).append(kCrLf);
    message.append(u"near:").append(error.srcText).append(kCrLf);
    message.append(u"line:").append(plat::DecimalText(error.line)).append(kCrLf);
    message.append(u"linepos:").append(plat::DecimalText(error.linepos)).append(kCrLf);
    message.append(u"File: ").append(error.url);
    message.append(u"More info in: ").append(reportFile);
    return message;
}

// The element that the first child element of a document node is.
plat::CXmlElement DocumentElementOf(const plat::CXmlNode& document)
{
    if (document.NodeType() != plat::EXmlNodeType::Document)
        throw EHostError(VbError(kVbObjectDoesNotSupport), clsXml::kErrorSource,
                         u"Only a document has a document element.");
    // Text, comment and processing-instruction children are skipped; a document without any
    // element child gives a null element.
    for (const plat::CXmlNode child : document.ChildNodes())
        if (const plat::CXmlElement element = child.AsElement())
            return element;
    return {};
}

// A selected node as an element; a node of another type is a type mismatch.
plat::CXmlElement AsElementOrNull(const plat::CXmlNode& node)
{
    if (!node)
        return {};
    const plat::CXmlElement element = node.AsElement();
    // Unlike GetInformation, a selected node of another type is an error here, not a silent null.
    if (!element)
        RaiseTypeMismatch(u"The node " + node.NodeName() + u" is no element.");
    return element;
}

// The element path of an item: the part up to its last separator, without
// a "/" at its end.
std::u16string ElementPath(std::u16string_view item)
{
    std::u16string folder = FileUtil_GetFolder(item);
    // For example, "a/b/name" gives the folder "a/b/", which is trimmed to "a/b"; an item without
    // a separator gives "".
    if (!folder.empty() && folder.back() == u'/')
        folder.pop_back();
    return folder;
}

// A lookup that cannot be carried out (an invalid name) finds no attribute.
bool HasAttributeText(const plat::CXmlElement& element, std::u16string_view attribute, std::u16string_view value)
{
    try {
        // A missing attribute is an empty optional, which compares unequal to every value, even
        // "".
        return element.GetAttribute(attribute) == value;
    } catch (const plat::CXmlException&) {
        return false;
    }
}

class CFileAndMessageReport final : public clsXml::IReportSink {
public:
    void Report(std::u16string_view text, const std::u16string& reportFile, const std::u16string& message) override
    {
        xmlTools_WriteTextFile(text, reportFile);
        plat::CMessageBoxService::Current().Show(nullptr, message, CHostModule::kName, MB_OK | MB_ICONINFORMATION);
    }
};

// Not owned: an installed sink must outlive its installation. Being atomic, an install on one
// thread is seen by reports on any other.
std::atomic<clsXml::IReportSink*> g_reportSink {nullptr};

clsXml::IReportSink& CurrentReportSink()
{
    // Built on first use and used whenever no sink is installed.
    static CFileAndMessageReport fileAndMessage;
    clsXml::IReportSink* installed = g_reportSink.load();
    return installed ? *installed : fileAndMessage;
}

} // namespace

clsXml::IReportSink* clsXml::InstallReportSink(IReportSink* sink)
{
    return g_reportSink.exchange(sink);
}

clsXml::clsXml() : m_schemas(plat::CXmlSchemaCollection::ForThisThread())
{
    // The document layer never resolves external references, as the host
    // wants of every document it reads.
    m_document.SetSchemas(m_schemas);
}

void clsXml::putXmlStream(std::u16string_view text)
{
    // Each URL is added once per call. Example: a text naming schemas A and B fails on A (A is
    // added and the text reloads), then on B (B is added and it reloads again). If A is reported
    // missing a second time, the error is reported instead of looping.
    std::set<std::u16string, std::less<>> schemasAdded;
    for (;;) {
        m_document.LoadXml(text);
        const plat::CXmlParseError& error = m_document.ParseError();
        if (error.errorCode == S_OK)
            return;
        // Only a not-found error that names a URL counts as a missing schema; a not-found error
        // without a URL is reported like any other parse error.
        const bool missingSchema = error.errorCode == INET_E_OBJECT_NOT_FOUND && !error.url.empty();
        if (!missingSchema || !schemasAdded.insert(error.url).second)
            ReportParseError(text, error);
        AddSchema(error.url);
        // The collection is attached again after it grows, before the next LoadXml.
        m_document.SetSchemas(m_schemas);
    }
}

void clsXml::AddSchema(const std::u16string& name)
{
    const std::u16string namespaceUri = std::u16string(plat::CXmlSchemaCollection::kScheme) + name;
    // The folder is converted to UTF-8 and then to the platform's path form; a failing Add ends
    // the load with its own HRESULT and writes no report.
    const HRESULT result = m_schemas->Add(namespaceUri, plat::NativePath(plat::Utf16ToUtf8(m_schemaFolder)));
    if (FAILED(result))
        throw EHostError(result, kErrorSource,
                         u"The schema " + name + u" cannot be added from the schema folder \"" + m_schemaFolder +
                             u"\".");
}

void clsXml::ReportParseError(std::u16string_view text, const plat::CXmlParseError& error) const
{
    const std::u16string folder = m_reportFolder.empty() ? CHostModule::Folder() : m_reportFolder;
    const std::u16string reportFile = plat::Utf8ToUtf16(FileSystemPath(folder, ReportFileName()));
    // The sink runs before the throw, so a sink that throws replaces the EHostError below.
    CurrentReportSink().Report(text, reportFile, ReportMessage(error, reportFile));
    // Only the reason goes into the error; the code, position and text go to the report.
    throw EHostError(E_FAIL, kErrorSource, u"XML Parser Error: " + error.reason);
}

plat::CXmlElement clsXml::GetFirstElement(std::u16string_view path, plat::CXmlNode& root)
{
    if (!root)
        root = m_document.AsNode();
    if (path.empty())
        return DocumentElementOf(root);
    return AsElementOrNull(root.SelectSingleNode(path));
}

plat::CXmlNodeList clsXml::FindElements(std::u16string_view tagName, const plat::CXmlNode& root) const
{
    // A null root or a document root is not an element, so either one searches the whole document.
    if (const plat::CXmlElement element = root.AsElement())
        return element.GetElementsByTagName(tagName);
    return m_document.GetElementsByTagName(tagName);
}

plat::CXmlElement clsXml::GetNextElement(const plat::CXmlElement& element) const
{
    return AsElementOrNull(element.NextSibling());
}

std::u16string clsXml::GetInformation(std::u16string_view item, const plat::CXmlNode& root,
                                      std::u16string_view defaultText) const
{
    const std::u16string path = ElementPath(item);
    const std::u16string attribute = FileUtil_GetFileName(item);
    plat::CXmlElement element;
    if (!root) {
        if (!path.empty())
            element = m_document.SelectSingleNode(path).AsElement();
    } else {
        // A selected node that is not an element becomes a null element here, which yields ""
        // rather than a type mismatch.
        element = path.empty() ? root.AsElement() : root.SelectSingleNode(path).AsElement();
    }
    return GetInformationByElement(element, attribute, defaultText);
}

std::u16string clsXml::GetInformationByElement(const plat::CXmlElement& element, std::u16string_view attribute,
                                               std::u16string_view defaultText) const
{
    if (!element)
        return {};
    try {
        // A missing attribute gives ""; only an exception, such as one for an invalid name, gives
        // defaultText.
        return element.GetAttribute(attribute).value_or(std::u16string());
    } catch (const plat::CXmlException&) {
        return std::u16string(defaultText);
    }
}

plat::CXmlElement clsXml::SearchNodeWithAttrValue(std::u16string_view xpath, std::u16string_view attribute,
                                                  std::u16string_view value) const
{
    plat::CXmlNodeList nodes;
    try {
        // An XPath the document layer rejects yields null instead of propagating its exception.
        nodes = m_document.SelectNodes(xpath);
    } catch (const plat::CXmlException&) {
        return {};
    }
    for (const plat::CXmlNode node : nodes) {
        // Non-element matches such as attributes or text are skipped; the first qualifying element
        // in the list's order wins.
        if (const plat::CXmlElement element = node.AsElement(); element && HasAttributeText(element, attribute, value))
            return element;
    }
    return {};
}
