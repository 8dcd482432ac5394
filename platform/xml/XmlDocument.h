#pragma once
// An XML document: loads text or a file, tells why a load failed, and builds
// and writes documents. The document node itself is reached as AsNode(); the
// members that readers use most are repeated here.
//
// Loading:
// - namespaces are processed, but queries and lookups go by the qualified
//   names as written;
// - text nodes of white space only are dropped (except below
//   xml:space="preserve"), so that "the first child" of an element is its
//   first element even where documents put line breaks and tabs between them;
// - the XML declaration stays as the first child, a processing instruction
//   "xml" holding the version (and standalone), not the encoding;
// - entity references are expanded (no more than 1000 of those a DTD
//   defines); external entities and DTDs are never loaded, nothing is
//   fetched from a network, and a document that needs an external entity
//   fails with E_ACCESSDENIED;
// - elements may nest 256 levels deep, no deeper;
// - attributes are kept in the order of their names;
// - every "x-schema:" namespace the document declares must be in the
//   attached schema collection, else the load fails with
//   INET_E_OBJECT_NOT_FOUND (see XmlSchemaCollection.h). Documents are not
//   validated against schemas.
// A failed load leaves the document empty. Node handles taken before a load
// stay valid and keep the old tree, which no longer belongs to the document.
#include "platform/xml/XmlElement.h"
#include "platform/xml/XmlNode.h"
#include "platform/xml/XmlNodeList.h"
#include "platform/xml/XmlParseError.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace plat {

class CXmlSchemaCollection;
class CXmlTree;

class CXmlDocument {
public:
    CXmlDocument();
    ~CXmlDocument();
    CXmlDocument(CXmlDocument&& other) noexcept;
    CXmlDocument& operator=(CXmlDocument&& other) noexcept;
    CXmlDocument(const CXmlDocument&) = delete;
    CXmlDocument& operator=(const CXmlDocument&) = delete;

    // Text that is already decoded, UTF-16 or 8-bit Windows-1252 text; an
    // encoding that its declaration names does not apply. True when it
    // loaded; ParseError() tells why not.
    bool LoadXml(std::u16string_view text);
    bool LoadXml(std::string_view ansiText);
    // A file in the encoding its byte-order mark or declaration gives
    // (UTF-8 without either); the parse error's url is the file.
    bool Load(const std::filesystem::path& file);
    const CXmlParseError& ParseError() const { return m_parseError; }

    // The collection that "x-schema:" namespaces are looked up in; none
    // attached means that no such namespace is known.
    void SetSchemas(std::shared_ptr<CXmlSchemaCollection> schemas) { m_schemas = std::move(schemas); }
    const std::shared_ptr<CXmlSchemaCollection>& Schemas() const { return m_schemas; }

    CXmlNode AsNode() const;
    // Null when the document has no root element.
    CXmlElement DocumentElement() const;
    CXmlNodeList ChildNodes() const { return AsNode().ChildNodes(); }
    CXmlNodeList SelectNodes(std::u16string_view query) const { return AsNode().SelectNodes(query); }
    CXmlNode SelectSingleNode(std::u16string_view query) const { return AsNode().SelectSingleNode(query); }
    // All elements of that name ("*": all of them), in document order.
    CXmlNodeList GetElementsByTagName(std::u16string_view name) const;
    CXmlNode AppendChild(const CXmlNode& child) const { return AsNode().AppendChild(child); }
    std::u16string Xml() const { return AsNode().Xml(); }

    // New nodes of this document, not yet in its tree. Invalid names and
    // characters throw CXmlException.
    CXmlElement CreateElement(std::u16string_view tagName) const;
    CXmlNode CreateTextNode(std::u16string_view text) const;
    CXmlNode CreateProcessingInstruction(std::u16string_view target, std::u16string_view data) const;

private:
    const std::shared_ptr<CXmlTree>& Tree() const;
    bool Install(std::shared_ptr<CXmlTree> tree, const CXmlParseError& error);

    std::shared_ptr<CXmlTree> m_tree;
    std::shared_ptr<CXmlSchemaCollection> m_schemas;
    CXmlParseError m_parseError;
};

} // namespace plat
