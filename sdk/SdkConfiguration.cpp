#include "sdk/SdkConfiguration.h"

#include "platform/base/CodePage.h"
#include "platform/xml/XercesMemory.h"
#include "platform/xml/XercesPlatform.h"
#include "platform/xml/XmlException.h"
#include "platform/xml/XmlText.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <iostream>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// The maker's proxy module always runs in an apartment of its own.
constexpr std::u16string_view kProxyProgId = u"Tolvane.DtmSdk.SdkMarlinProxy";

// Entities defined in terms of each other expand exponentially; a
// configuration file needs none beyond the predefined ones.
constexpr unsigned kMaxEntityExpansions = 1000;

std::int32_t LaunchOf(std::u16string_view launch)
{
    if (launch == u"StartUp")
        return SSDKModuleEntry::kStartUp;
    if (launch == u"OnDemand")
        return SSDKModuleEntry::kOnDemand;
    if (launch == u"Delayed")
        return SSDKModuleEntry::kDelayed;
    return SSDKModuleEntry::kNoLaunch;
}

// The decimal number at the start of the text (after blanks and a sign);
// 0 when no digit leads, the nearest limit when it does not fit.
std::int32_t LeadingNumber(std::u16string_view text)
{
    std::size_t at = text.find_first_not_of(u" \t\r\n");
    if (at == std::u16string_view::npos)
        return 0;
    const bool negative = text[at] == u'-';
    if (text[at] == u'-' || text[at] == u'+')
        ++at;
    std::int64_t value = 0;
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
        value = std::min(value * 10 + (text[at] - u'0'), kLimit);
    value = negative ? -value : std::min<std::int64_t>(value, kLimit - 1);
    return static_cast<std::int32_t>(value);
}

// Every external DTD and entity reads as empty: nothing outside the file
// (another file, the network) is opened for it. A validating reader must
// read a DTD the file names, and stops at one it cannot open; an empty one
// lets it go on, so that the file's own entries are read as before.
class CEmptyResolver final : public xercesc::EntityResolver {
public:
    xercesc::InputSource* resolveEntity(const XMLCh* const, const XMLCh* const systemId) override
    {
        static const XMLByte kBlank[] = {' '};
        return new xercesc::MemBufInputSource(kBlank, sizeof kBlank, systemId ? systemId : u"", false);
    }
};

} // namespace

// The reader's content and error handler: the current entry's values, and
// the registry that hears of every complete entry. Reports of the parser
// (warnings, errors, fatal errors) are left to its error count.
class SDKConfHandler final : public xercesc::DefaultHandler {
public:
    explicit SDKConfHandler(ISDKModuleRegistry& registry) : m_registry(registry) {}

    void startElement(const XMLCh* const, const XMLCh* const localName, const XMLCh* const,
                      const xercesc::Attributes& attributes) override
    {
        const std::u16string_view name(localName);
        if (name == u"SDKModule") {
            BeginEntry(false, attributes);
            m_entry.launch = LaunchOf(Attribute(attributes, u"launch"));
        } else if (name == u"GUI") {
            BeginEntry(true, attributes);
            m_entry.launch = SSDKModuleEntry::kOnDemand;
            m_entry.functionId = LeadingNumber(Attribute(attributes, u"functionID"));
        } else {
            TakeValue(name, Attribute(attributes, u"value"));
        }
    }

    void endElement(const XMLCh* const, const XMLCh* const localName, const XMLCh* const) override
    {
        const std::u16string_view name(localName);
        if (name == u"SDKModule") {
            m_entry.isGUI = false;
            m_registry.AddModule(m_entry);
        } else if (name == u"GUI") {
            m_entry.isGUI = true;
            if (!m_entry.id.empty())
                m_registry.AddModule(m_entry);
        } else {
            return;
        }
        m_entry.isGUI = true;
    }

    void warning(const xercesc::SAXParseException&) override {}
    void error(const xercesc::SAXParseException&) override {}
    // The library's default throws; the parse then ends by itself, and the
    // entries reported before stay reported.
    void fatalError(const xercesc::SAXParseException&) override {}

private:
    static SSDKModuleEntry GuiKind()
    {
        SSDKModuleEntry entry;
        entry.isGUI = true;
        return entry;
    }

    static std::u16string Attribute(const xercesc::Attributes& attributes, const char16_t* name)
    {
        const XMLCh* value = attributes.getValue(name);
        return value ? std::u16string(value) : std::u16string();
    }

    void BeginEntry(bool isGUI, const xercesc::Attributes& attributes)
    {
        m_entry = {};
        m_entry.isGUI = isGUI;
        m_entry.id = Attribute(attributes, u"id");
    }

    // A value element of the current entry.
    void TakeValue(std::u16string_view name, std::u16string value)
    {
        const bool named = !m_entry.id.empty();
        if (name == u"Initialization") {
            m_entry.initialization = std::move(value);
        } else if (name == u"ProgID") {
            if (named) {
                m_entry.progId = std::move(value);
                if (m_entry.progId == kProxyProgId)
                    m_entry.ownApartment = true;
            }
        } else if (name == u"IsPrintable") {
            m_entry.isPrintable = m_entry.isPrintable || (named && value == u"1");
        } else if (name == u"IsSDKPrintable") {
            m_entry.isSDKPrintable = m_entry.isSDKPrintable || (named && value == u"1");
        } else if (name == u"UsesImportExport") {
            m_entry.usesImportExport = m_entry.usesImportExport || (!m_entry.isGUI && named && value == u"1");
        } else if (name == u"ModuleType") {
            m_entry.moduleType = std::move(value);
        } else if (name == u"ThreadModel") {
            m_entry.ownApartment = value == u"1";
        }
    }

    ISDKModuleRegistry& m_registry;
    // The kind is GUI outside entries, so that a value out of place sets
    // no SDK module's flag.
    SSDKModuleEntry m_entry = GuiKind();
};

namespace {

// The reader validates against whatever grammar the file carries in
// itself, and loads none from outside it.
void SetUpReader(xercesc::SAX2XMLReader& reader, CEmptyResolver& resolver, xercesc::SecurityManager& security)
{
    using xercesc::XMLUni;
    reader.setFeature(XMLUni::fgSAX2CoreValidation, true);
    reader.setFeature(XMLUni::fgXercesDynamic, false);
    reader.setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    reader.setFeature(XMLUni::fgXercesSchema, true);
    reader.setFeature(XMLUni::fgXercesSchemaFullChecking, false);
    reader.setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, false);

    // The library's schema-aware scanner loses the declaration of every
    // external DTD it reads (a leak per reading); no schema is ever loaded
    // here, so the DTD scanner validates the same.
    reader.setProperty(XMLUni::fgXercesScannerName, const_cast<XMLCh*>(XMLUni::fgDGXMLScanner));
    reader.setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    reader.setFeature(XMLUni::fgXercesLoadSchema, false);
    reader.setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    reader.setEntityResolver(&resolver);
    security.setEntityExpansionLimit(kMaxEntityExpansions);
    reader.setProperty(XMLUni::fgXercesSecurityManager, &security);
}

// The library's validating reader, set up once: making it costs more than
// reading a configuration file. Its buffers come from CXercesMemory, which
// keeps them for the next file. Each reading installs its own handler and
// takes it out again, so nothing of one file reaches the next (the scanner
// starts every document afresh, error count included).
class CConfigurationReader {
public:
    CConfigurationReader()
        : m_reader(xercesc::XMLReaderFactory::createXMLReader(&plat::CXercesMemory::Instance()))
    {
        SetUpReader(*m_reader, m_resolver, m_security);
    }

    bool Busy() const { return m_handler != nullptr; }

    // Answers whether the file read without errors (a file that cannot be
    // read, or is no regular file, reads with errors); throws what the
    // library throws. The file is read whole first, which costs less than
    // the library's own file reading.
    bool Read(const std::filesystem::path& file, SDKConfHandler& handler)
    {
        std::string bytes;
        if (!plat::ReadWholeFile(file, bytes))
            return false;
        CHandlerInstalled installed(*this, handler);
        const std::u16string path = plat::Utf8ToUtf16(file.string());
        xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), path.c_str(),
                                          false);
        source.setCopyBufToStream(false);
        m_reader->parse(source);
        return m_reader->getErrorCount() == 0;
    }

private:
    class CHandlerInstalled {
    public:
        CHandlerInstalled(CConfigurationReader& owner, SDKConfHandler& handler) : m_owner(owner)
        {
            m_owner.m_handler = &handler;
            m_owner.m_reader->setContentHandler(&handler);
            m_owner.m_reader->setErrorHandler(&handler);
        }
        ~CHandlerInstalled()
        {
            m_owner.m_reader->setContentHandler(nullptr);
            m_owner.m_reader->setErrorHandler(nullptr);
            m_owner.m_handler = nullptr;
        }
        CHandlerInstalled(const CHandlerInstalled&) = delete;
        CHandlerInstalled& operator=(const CHandlerInstalled&) = delete;

    private:
        CConfigurationReader& m_owner;
    };

    CEmptyResolver m_resolver;
    xercesc::SecurityManager m_security;
    const std::unique_ptr<xercesc::SAX2XMLReader> m_reader;
    SDKConfHandler* m_handler = nullptr;
};

// The thread's reader, or one of its own for a reading started while the
// thread's reader is busy (from a registry that reads another file).
bool ReadWithThreadReader(const std::filesystem::path& file, SDKConfHandler& handler)
{
    thread_local CConfigurationReader threadReader;
    if (!threadReader.Busy())
        return threadReader.Read(file, handler);
    CConfigurationReader ownReader;
    return ownReader.Read(file, handler);
}

ESDKConfigurationResult ReportException(const std::u16string& message)
{
    std::cerr << "\nAn error occurred\n  Error: " << plat::Utf16ToUtf8(message) << "\n" << std::endl;
    return kSdkConfigurationErrors;
}

} // namespace

ESDKConfigurationResult ReadSdkConfiguration(const std::filesystem::path& file, ISDKModuleRegistry& registry)
{
    std::unique_ptr<plat::CXercesPlatform> platform;
    try {
        platform = std::make_unique<plat::CXercesPlatform>();
    } catch (const plat::CXmlException& error) {
        std::cerr << "Error during initialization! :\n" << error.what() << std::endl;
        return kSdkConfigurationNoParser;
    }
    // Most devices have no file: the reader, whose making costs more than
    // the rest of an instance's SDK start, would only count its absence.
    std::error_code absent;
    if (!std::filesystem::exists(file, absent))
        return kSdkConfigurationErrors;
    SDKConfHandler handler(registry);
    try {
        return ReadWithThreadReader(file, handler) ? kSdkConfigurationRead : kSdkConfigurationErrors;
    } catch (const xercesc::OutOfMemoryException&) {
        return ReportException(u"Out of memory.");
    } catch (const xercesc::XMLException& error) {
        return ReportException(error.getMessage());
    } catch (const xercesc::SAXException& error) {
        return ReportException(error.getMessage());
    } catch (const std::bad_alloc&) {
        return ReportException(u"Out of memory.");
    }
}
