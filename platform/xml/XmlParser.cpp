#include "platform/xml/XmlParser.h"

#include "platform/base/CodePage.h"
#include "platform/xml/XercesMemory.h"
#include "platform/xml/XercesPlatform.h"
#include "platform/xml/XmlResults.h"
#include "platform/xml/XmlSchemaCollection.h"
#include "platform/xml/XmlText.h"
#include "platform/xml/XmlTree.h"
#include "platform/xml/XmlWalk.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace plat {

namespace {

// The parser looks a namespace prefix up through every open element, so the
// time a document takes grows with the square of its depth. Documents of
// this system nest a few levels; deeper ones are refused before that cost
// can mount.
constexpr int kMaxDepth = 256;

// Entities defined in terms of each other expand exponentially; the documents
// of this system use none beyond the predefined ones.
constexpr unsigned kMaxEntityExpansions = 1000;

HRESULT ParserErrorCode(unsigned int parserCode)
{
    return MakeHResult(static_cast<std::uint32_t>(XML_E_PARSER_BASE) + (parserCode & 0xFFF));
}

std::int32_t ClampToInt32(XMLFileLoc value)
{
    return value > static_cast<XMLFileLoc>(INT32_MAX) ? INT32_MAX : static_cast<std::int32_t>(value);
}

// Every external entity is refused: documents are read as they stand, and
// nothing outside the text (a file, the network) is ever opened for them.
class CRefusingResolver : public xercesc::XMLEntityResolver {
public:
    xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override
    {
        if (m_refused.empty())
            m_refused = FromXerces(resource->getSystemId());
        return nullptr;
    }

    const std::u16string& Refused() const { return m_refused; }
    void Clear() { m_refused.clear(); }

private:
    std::u16string m_refused;
};

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian)
{
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        text += static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    }
    return text;
}

// The text of a file as far as an error report needs it: the parser has
// already said whether the file reads, this only shows the line.
std::u16string DecodeForDisplay(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE"))
        return DecodeUtf16(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF"))
        return DecodeUtf16(bytes.substr(2), true);
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    return Utf8ToUtf16(bytes);
}

bool PreservesSpace(const xercesc::DOMElement* element, bool inherited)
{
    const std::u16string_view space = element->getAttribute(u"xml:space");
    if (space == u"preserve")
        return true;
    if (space == u"default")
        return false;
    return inherited;
}

// Readers take "the first child" of an element and expect an element there,
// while documents put line breaks and tabs between their elements.
void DropWhiteSpaceText(xercesc::DOMDocument* dom)
{
    xercesc::DOMElement* root = dom->getDocumentElement();
    if (!root)
        return;
    // preserveBelow[d]: whether the children of the element at depth d keep
    // their white space (the root lies at depth 0).
    std::vector<bool> preserveBelow{PreservesSpace(root, false)};
    std::size_t depth = 1;
    for (xercesc::DOMNode* node = root->getFirstChild(); node;) {
        const std::size_t nodeDepth = depth;
        const bool preserve = preserveBelow[nodeDepth - 1];
        if (node->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) {
            preserveBelow.resize(nodeDepth + 1);
            preserveBelow[nodeDepth] = PreservesSpace(static_cast<xercesc::DOMElement*>(node), preserve);
        }
        xercesc::DOMNode* next = NextInSubtree(node, root, depth);
        if (node->getNodeType() == xercesc::DOMNode::TEXT_NODE && !preserve && IsXmlWhiteSpace(node->getNodeValue()))
            node->getParentNode()->removeChild(node)->release();
        node = next;
    }
}

} // namespace

// The parser library's DOM builder, set up so that it reads nothing but the
// text it is given, and listening for what this layer needs besides the tree.
// Its readers and documents take their memory from CXercesMemory, which
// keeps a reader's buffers for the next document.
class CXmlParser::CDomBuilder : public xercesc::XercesDOMParser {
public:
    CDomBuilder() : XercesDOMParser(nullptr, &CXercesMemory::Instance())
    {
        setDoNamespaces(true);
        setValidationScheme(Val_Never);
        setDoSchema(false);
        setLoadSchema(false);
        setLoadExternalDTD(false);
        setDisableDefaultEntityResolution(true);
        setXMLEntityResolver(&m_resolver);
        setCreateEntityReferenceNodes(false);
        m_security.setEntityExpansionLimit(kMaxEntityExpansions);
        setSecurityManager(&m_security);
        // Errors reach error() below only while some handler is installed.
        setErrorHandler(&m_unusedHandler);
    }

    void error(const unsigned int code, const XMLCh* const, const xercesc::XMLErrorReporter::ErrTypes type,
               const XMLCh* const text, const XMLCh* const, const XMLCh* const, const XMLFileLoc line,
               const XMLFileLoc column) override
    {
        if (type == xercesc::XMLErrorReporter::ErrType_Warning || Failed())
            return;
        m_error->errorCode = ParserErrorCode(code);
        m_error->reason = FromXerces(text);
        if (m_tooDeep) {
            m_error->reason = u"Elements are nested deeper than " + Utf8ToUtf16(std::to_string(kMaxDepth)) + u" levels.";
        } else if (!m_resolver.Refused().empty()) {
            m_error->errorCode = E_ACCESSDENIED;
            m_error->reason = u"External entities are not loaded: '" + m_resolver.Refused() + u"'";
        }
        m_error->line = ClampToInt32(line);
        m_error->linepos = ClampToInt32(column);
    }

    void XMLDecl(const XMLCh* const version, const XMLCh* const encoding, const XMLCh* const standalone,
                 const XMLCh* const actualEncoding) override
    {
        // The text is decoded by now; the encoding no longer applies to it.
        m_declaration = u"version=\"" + FromXerces(version) + u"\"";
        if (standalone && *standalone)
            m_declaration += u" standalone=\"" + FromXerces(standalone) + u"\"";
        XercesDOMParser::XMLDecl(version, encoding, standalone, actualEncoding);
    }

    void startElement(const xercesc::XMLElementDecl& element, const unsigned int urlId, const XMLCh* const prefix,
                      const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, const XMLSize_t count,
                      const bool isEmpty, const bool isRoot) override
    {
        if (++m_depth > kMaxDepth) {
            m_tooDeep = true;
            getScanner()->emitError(xercesc::XMLErrs::XMLException_Fatal);
        }
        for (XMLSize_t i = 0; i < count; ++i)
            NoteSchemaReference(*attributes.elementAt(i));
        XercesDOMParser::startElement(element, urlId, prefix, attributes, count, isEmpty, isRoot);
    }

    void endElement(const xercesc::XMLElementDecl& element, const unsigned int urlId, const bool isRoot,
                    const XMLCh* const prefix) override
    {
        --m_depth;
        XercesDOMParser::endElement(element, urlId, isRoot, prefix);
    }

    // Starts a document whose errors go into `error`, with nothing left of
    // the documents before.
    void Begin(CXmlParseError& error)
    {
        m_error = &error;
        m_resolver.Clear();
        m_declaration.clear();
        m_schemaReferences.clear();
        m_depth = 0;
        m_tooDeep = false;
    }
    // Frees the document when it was not adopted (the library keeps every
    // one it built until then).
    void End()
    {
        resetDocumentPool();
        m_error = nullptr;
    }

    bool Failed() const { return m_error->errorCode != S_OK; }

    // An error that ended the parse from outside the parser's own reports;
    // the first error stands.
    void Fail(HRESULT code, std::u16string reason)
    {
        if (Failed())
            return;
        m_error->errorCode = code;
        m_error->reason = std::move(reason);
    }
    const std::u16string& Declaration() const { return m_declaration; }
    const std::vector<CSchemaReference>& SchemaReferences() const { return m_schemaReferences; }

private:
    void NoteSchemaReference(const xercesc::XMLAttr& attribute)
    {
        const std::u16string_view name = attribute.getQName();
        const std::u16string_view value = attribute.getValue();
        if ((name == u"xmlns" || name.starts_with(u"xmlns:")) && value.starts_with(CXmlSchemaCollection::kScheme)) {
            const xercesc::Locator* where = getScanner()->getLocator();
            m_schemaReferences.push_back({std::u16string(value.substr(CXmlSchemaCollection::kScheme.size())),
                                          ClampToInt32(where->getLineNumber()),
                                          ClampToInt32(where->getColumnNumber())});
        }
    }

    CXmlParseError* m_error = nullptr;
    CRefusingResolver m_resolver;
    xercesc::SecurityManager m_security;
    xercesc::HandlerBase m_unusedHandler;
    std::u16string m_declaration;
    std::vector<CSchemaReference> m_schemaReferences;
    int m_depth = 0;
    bool m_tooDeep = false;
};

std::shared_ptr<CXmlTree> CXmlParser::ParseText(std::u16string_view text)
{
    m_error = {};
    if (text.starts_with(u'\uFEFF'))
        text.remove_prefix(1);
    CXercesPlatform platform;
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size() * sizeof(char16_t),
                                      u"", false);
    source.setEncoding(xercesc::XMLUni::fgXMLChEncodingString);
    // Read in place, not copied: the text outlives the parse.
    source.setCopyBufToStream(false);
    auto tree = Parse(source);
    if (!tree)
        LocateError(text);
    return tree;
}

std::shared_ptr<CXmlTree> CXmlParser::ParseFile(const std::filesystem::path& file)
{
    m_error = {};
    const std::u16string url = Utf8ToUtf16(file.string());
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) {
        m_error.errorCode = INET_E_RESOURCE_NOT_FOUND;
        m_error.reason = u"The system cannot locate the resource specified.";
        m_error.url = url;
        return nullptr;
    }
    CXercesPlatform platform;
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), url.c_str(),
                                      false);
    source.setCopyBufToStream(false);
    auto tree = Parse(source);
    if (!tree) {
        if (m_error.url.empty())
            m_error.url = url;
        LocateError(DecodeForDisplay(bytes));
    }
    return tree;
}

// Setting up the library's parser and its scanner costs more than parsing a
// document of this system, so each thread keeps one builder for all its
// documents. Nothing a parse calls leaves this file, so no parse can start
// while the thread's builder is in use. The builder is destroyed when its
// thread ends, which for the main thread is before the library is
// terminated.
CXmlParser::CDomBuilder& CXmlParser::ThreadBuilder()
{
    thread_local const std::unique_ptr<CDomBuilder> builder = std::make_unique<CDomBuilder>();
    return *builder;
}

std::shared_ptr<CXmlTree> CXmlParser::Parse(const xercesc::InputSource& source)
{
    CDomBuilder& builder = ThreadBuilder();
    builder.Begin(m_error);
    const std::unique_ptr<CDomBuilder, void (*)(CDomBuilder*)> end(&builder, [](CDomBuilder* used) { used->End(); });
    return Build(builder, source);
}

std::shared_ptr<CXmlTree> CXmlParser::Build(CDomBuilder& builder, const xercesc::InputSource& source)
{
    try {
        builder.parse(source);
    } catch (const xercesc::OutOfMemoryException&) {
        builder.Fail(E_OUTOFMEMORY, u"Out of memory.");
    } catch (const std::bad_alloc&) {
        builder.Fail(E_OUTOFMEMORY, u"Out of memory.");
    } catch (const xercesc::XMLException& e) {
        builder.Fail(E_FAIL, FromXerces(e.getMessage()));
    } catch (const xercesc::DOMException& e) {
        builder.Fail(E_FAIL, FromXerces(e.getMessage()));
    }
    if (builder.Failed() || !CheckSchemaReferences(builder.SchemaReferences()))
        return nullptr;

    auto tree = std::make_shared<CXmlTree>(builder.adoptDocument());
    DropWhiteSpaceText(tree->Dom());
    if (!builder.Declaration().empty()) {
        xercesc::DOMDocument* dom = tree->Dom();
        xercesc::DOMNode* declaration = dom->createProcessingInstruction(u"xml", builder.Declaration().c_str());
        dom->insertBefore(declaration, dom->getFirstChild());
    }
    return tree;
}

bool CXmlParser::CheckSchemaReferences(const std::vector<CSchemaReference>& references)
{
    for (const CSchemaReference& reference : references) {
        if (m_schemas && m_schemas->Contains(std::u16string(CXmlSchemaCollection::kScheme) + reference.name))
            continue;
        m_error.errorCode = INET_E_OBJECT_NOT_FOUND;
        m_error.reason = u"The system cannot locate the object specified.";
        m_error.url = reference.name;
        m_error.line = reference.line;
        m_error.linepos = reference.linepos;
        return false;
    }
    return true;
}

void CXmlParser::LocateError(std::u16string_view text)
{
    if (m_error.line <= 0)
        return;
    std::size_t lineStart = 0;
    m_error.srcText = std::u16string(LineOfText(text, static_cast<std::size_t>(m_error.line), lineStart));
    const std::size_t offset = lineStart + static_cast<std::size_t>(m_error.linepos > 0 ? m_error.linepos - 1 : 0);
    m_error.filepos = ClampToInt32(offset);
}

} // namespace plat
