/*
 * Loads documents by running a CXmlParser with the attached schema collection and installing the
 * tree it returns. It also makes new nodes in the current tree. Every handle it gives out shares
 * m_tree, so a later load replaces the document's tree while older handles keep the old one alive.
 * The creation methods check names and text first and run the DOM call through GuardDom, so both
 * kinds of failure reach the caller as CXmlException.
 */
#include "platform/xml/XmlDocument.h"

#include "platform/base/CodePage.h"
#include "platform/base/HResult.h"
#include "platform/xml/XmlDomGuard.h"
#include "platform/xml/XmlDomHandle.h"
#include "platform/xml/XmlException.h"
#include "platform/xml/XmlParser.h"
#include "platform/xml/XmlQuery.h"
#include "platform/xml/XmlSchemaCollection.h"
#include "platform/xml/XmlText.h"
#include "platform/xml/XmlTree.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMProcessingInstruction.hpp>
#include <xercesc/dom/DOMText.hpp>

namespace plat {

CXmlDocument::CXmlDocument() : m_tree(std::make_shared<CXmlTree>()) {}

CXmlDocument::~CXmlDocument() = default;
CXmlDocument::CXmlDocument(CXmlDocument&& other) noexcept = default;
CXmlDocument& CXmlDocument::operator=(CXmlDocument&& other) noexcept = default;

const std::shared_ptr<CXmlTree>& CXmlDocument::Tree() const
{
    // m_tree is null only in a document whose contents were moved to another; the constructor and
    // Install always leave a tree.
    if (!m_tree)
        throw CXmlException(E_POINTER, "the XML document was moved away");
    return m_tree;
}

bool CXmlDocument::Install(std::shared_ptr<CXmlTree> tree, const CXmlParseError& error)
{
    m_parseError = error;
    // The error is stored whatever happens, and when the parser gives no tree the document still
    // gets an empty one, so DocumentElement and the other members keep working after a failed
    // load.
    m_tree = tree ? std::move(tree) : std::make_shared<CXmlTree>();
    return m_parseError.errorCode == S_OK;
}

bool CXmlDocument::LoadXml(std::u16string_view text)
{
    CXmlParser parser(m_schemas.get());
    auto tree = parser.ParseText(text);
    return Install(std::move(tree), parser.Error());
}

bool CXmlDocument::LoadXml(std::string_view ansiText)
{
    // The 8-bit text is widened from Windows-1252 to UTF-16 first, so both overloads end in the
    // same parse.
    return LoadXml(Cp1252ToUtf16(ansiText));
}

bool CXmlDocument::Load(const std::filesystem::path& file)
{
    CXmlParser parser(m_schemas.get());
    auto tree = parser.ParseFile(file);
    return Install(std::move(tree), parser.Error());
}

CXmlNode CXmlDocument::AsNode() const
{
    return CXmlNode(Tree(), DomHandle(Tree()->Dom()));
}

CXmlElement CXmlDocument::DocumentElement() const
{
    xercesc::DOMElement* root = Tree()->Dom()->getDocumentElement();
    // A document without a root, such as a fresh one, gives a null element rather than throwing.
    return root ? CXmlElement(m_tree, DomHandle(root)) : CXmlElement();
}

CXmlNodeList CXmlDocument::GetElementsByTagName(std::u16string_view name) const
{
    const CXmlNode document = AsNode();
    return document.Collect(document.m_node, CXmlQuery::DescendantsNamed(name));
}

CXmlElement CXmlDocument::CreateElement(std::u16string_view tagName) const
{
    RequireQualifiedName(tagName);
    xercesc::DOMDocument* dom = Tree()->Dom();
    return CXmlElement(m_tree, DomHandle(GuardDom([&] { return dom->createElement(std::u16string(tagName).c_str()); })));
}

CXmlNode CXmlDocument::CreateTextNode(std::u16string_view text) const
{
    RequireXmlText(text);
    xercesc::DOMDocument* dom = Tree()->Dom();
    return CXmlNode(m_tree, DomHandle(GuardDom([&] { return dom->createTextNode(std::u16string(text).c_str()); })));
}

CXmlNode CXmlDocument::CreateProcessingInstruction(std::u16string_view target, std::u16string_view data) const
{
    RequireNonColonName(target);
    RequireXmlText(data);
    // Written out, "?>" would end the instruction early, so data such as "a?>b" is refused before
    // the DOM call.
    if (data.find(u"?>") != std::u16string_view::npos)
        throw CXmlException(E_INVALIDARG, "processing instruction data cannot hold \"?>\"");
    xercesc::DOMDocument* dom = Tree()->Dom();
    return CXmlNode(m_tree, DomHandle(GuardDom([&] {
                        return dom->createProcessingInstruction(std::u16string(target).c_str(),
                                                                std::u16string(data).c_str());
                    })));
}

} // namespace plat
