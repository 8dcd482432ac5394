#pragma once
// A handle to one node of a document, like a node reference of a DOM: cheap
// to copy, null when it names no node, and keeping the node's tree alive.
// Like a pointer, its members are const even where they change the tree.
// Names are qualified names as written in the document, prefix included;
// texts are UTF-16. Calls that cannot be carried out (on a null handle, with
// an invalid name or character, an unsupported query, a node that cannot go
// where it is put) throw CXmlException.
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace plat {

// The DOM library's node behind a handle: opaque outside the XML layer's
// sources (XmlDomHandle.h).
class CXmlDomNode;
class CXmlElement;
class CXmlNodeList;
class CXmlQuery;
class CXmlTree;

// The numbers of the DOM node types.
enum class EXmlNodeType {
    Element = 1,
    Attribute = 2,
    Text = 3,
    CDataSection = 4,
    EntityReference = 5,
    Entity = 6,
    ProcessingInstruction = 7,
    Comment = 8,
    Document = 9,
    DocumentType = 10,
    DocumentFragment = 11,
    Notation = 12,
};

class CXmlNode {
public:
    CXmlNode() = default;

    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const CXmlNode& other) const { return m_node == other.m_node; }

    EXmlNodeType NodeType() const;
    // Elements and attributes: the qualified name; processing instructions:
    // the target; other nodes "#text", "#comment", "#document" and so on.
    std::u16string NodeName() const;
    // Elements and attributes: the parts of the name before and after ":".
    std::u16string Prefix() const;
    std::u16string BaseName() const;
    // The namespace the parser resolved the prefix to; empty for nodes built
    // through this layer.
    std::u16string NamespaceURI() const;

    // Elements and documents: the text of all text and CDATA descendants in
    // document order. Other nodes: their value.
    std::u16string Text() const;
    // Elements: the children are replaced by one text node (none for an
    // empty text). Other nodes take it as their value; a document refuses.
    void SetText(std::u16string_view text) const;
    // The node and its descendants as XML text.
    std::u16string Xml() const;

    CXmlNode ParentNode() const;
    CXmlNode FirstChild() const;
    CXmlNode LastChild() const;
    CXmlNode PreviousSibling() const;
    CXmlNode NextSibling() const;
    CXmlNodeList ChildNodes() const;
    bool HasChildNodes() const;
    // The document node; null for a document itself.
    CXmlNode OwnerDocument() const;

    // A child of the same document; a node that has a parent moves. Each
    // returns the child.
    CXmlNode AppendChild(const CXmlNode& child) const;
    // A null `before` appends.
    CXmlNode InsertBefore(const CXmlNode& child, const CXmlNode& before) const;
    CXmlNode RemoveChild(const CXmlNode& child) const;

    // The query language is described in XmlQuery.h: element steps by
    // qualified name or "*", "/" between them, a leading "/", "//", ".//".
    // Nodes come in document order; a list is a snapshot of the moment.
    CXmlNodeList SelectNodes(std::u16string_view query) const;
    // The first node SelectNodes would give, or null.
    CXmlNode SelectSingleNode(std::u16string_view query) const;

    // The node as an element; null when it is none.
    CXmlElement AsElement() const;

protected:
    CXmlNode(std::shared_ptr<CXmlTree> tree, CXmlDomNode* node) : m_tree(std::move(tree)), m_node(node) {}

    // The node; throws for a null handle.
    CXmlDomNode* Node() const;
    // A handle to another node of the same tree (null for null).
    CXmlNode Wrap(CXmlDomNode* node) const { return node ? CXmlNode(m_tree, node) : CXmlNode(); }
    CXmlNodeList Collect(CXmlDomNode* context, const CXmlQuery& query) const;
    // Throws unless `node` is a node of this handle's tree.
    CXmlDomNode* NodeOfSameTree(const CXmlNode& node) const;

    friend class CXmlDocument;
    friend class CXmlNodeList;

    std::shared_ptr<CXmlTree> m_tree;
    CXmlDomNode* m_node = nullptr;
};

} // namespace plat
