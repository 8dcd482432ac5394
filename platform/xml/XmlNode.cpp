/*
 * Implements node handles over the DOM library. Each call turns the handle into a DOM node through
 * Node(), which throws for a null handle, and wraps any node it reaches with Wrap, so the result
 * shares this handle's tree. Changes run through GuardDom, and inserting or removing a node
 * requires both handles to hold the same CXmlTree. Queries are parsed by CXmlQuery and run with a
 * callback that either collects every match or stops at the first.
 */
#include "platform/xml/XmlNode.h"

#include "platform/base/HResult.h"
#include "platform/xml/XmlDomGuard.h"
#include "platform/xml/XmlDomHandle.h"
#include "platform/xml/XmlElement.h"
#include "platform/xml/XmlException.h"
#include "platform/xml/XmlNodeList.h"
#include "platform/xml/XmlQuery.h"
#include "platform/xml/XmlText.h"
#include "platform/xml/XmlTree.h"
#include "platform/xml/XmlWalk.h"
#include "platform/xml/XmlWriter.h"

#include <xercesc/dom/DOM.hpp>

#include <vector>

namespace plat {

namespace {

// Only elements and attributes have a qualified name to split; a processing instruction's name is
// its target and gets no prefix.
bool HasQualifiedName(const xercesc::DOMNode* node)
{
    const auto type = node->getNodeType();
    return type == xercesc::DOMNode::ELEMENT_NODE || type == xercesc::DOMNode::ATTRIBUTE_NODE;
}

// Text and CDATA of the subtree in document order.
std::u16string DescendantText(xercesc::DOMNode* root)
{
    std::u16string text;
    // The walk starts one level below root, at its first child, and NextInSubtree is given root
    // and this depth to go on from; a root without children gives empty text.
    std::size_t depth = 1;
    for (xercesc::DOMNode* node = root->getFirstChild(); node; node = NextInSubtree(node, root, depth)) {
        const auto type = node->getNodeType();
        if (type == xercesc::DOMNode::TEXT_NODE || type == xercesc::DOMNode::CDATA_SECTION_NODE)
            text += node->getNodeValue();
    }
    return text;
}

// Data that would end the node early when written out.
void RequireWritableData(const xercesc::DOMNode* node, std::u16string_view text)
{
    const auto type = node->getNodeType();
    // A comment cannot hold "--" or end in "-": written out, "a-" would become "<!--a--->", where
    // "--" comes before the closing ">".
    const bool endsComment = type == xercesc::DOMNode::COMMENT_NODE &&
                             (text.find(u"--") != std::u16string_view::npos || text.ends_with(u'-'));
    const bool endsInstruction =
        type == xercesc::DOMNode::PROCESSING_INSTRUCTION_NODE && text.find(u"?>") != std::u16string_view::npos;
    if (endsComment || endsInstruction)
        throw CXmlException(E_INVALIDARG, "text cannot be written inside this node");
}

} // namespace

CXmlDomNode* CXmlNode::Node() const
{
    if (!m_node)
        throw CXmlException(E_POINTER, "null XML node");
    return m_node;
}

EXmlNodeType CXmlNode::NodeType() const
{
    // The enum's numbers are the DOM's node type codes, so the cast maps one to one.
    return static_cast<EXmlNodeType>(DomNode(Node())->getNodeType());
}

std::u16string CXmlNode::NodeName() const
{
    return FromXerces(DomNode(Node())->getNodeName());
}

std::u16string CXmlNode::Prefix() const
{
    if (!HasQualifiedName(DomNode(Node())))
        return {};
    const std::u16string name = NodeName();
    const std::size_t colon = name.find(u':');
    return colon == std::u16string::npos ? std::u16string() : name.substr(0, colon);
}

std::u16string CXmlNode::BaseName() const
{
    if (!HasQualifiedName(DomNode(Node())))
        return {};
    const std::u16string name = NodeName();
    // For "x:item" this gives "item". Without a colon, find returns npos and npos + 1 wraps to 0,
    // so "item" is its own base name.
    return name.substr(name.find(u':') + 1);
}

std::u16string CXmlNode::NamespaceURI() const
{
    return FromXerces(DomNode(Node())->getNamespaceURI());
}

std::u16string CXmlNode::Text() const
{
    xercesc::DOMNode* node = DomNode(Node());
    const auto type = node->getNodeType();
    // Containers have no value of their own in the DOM, so their text is gathered from their
    // descendants.
    if (type == xercesc::DOMNode::ELEMENT_NODE || type == xercesc::DOMNode::DOCUMENT_NODE ||
        type == xercesc::DOMNode::DOCUMENT_FRAGMENT_NODE)
        return DescendantText(node);
    return FromXerces(node->getNodeValue());
}

void CXmlNode::SetText(std::u16string_view text) const
{
    xercesc::DOMNode* node = DomNode(Node());
    RequireXmlText(text);
    const std::u16string value(text);
    switch (node->getNodeType()) {
    case xercesc::DOMNode::DOCUMENT_NODE:
    case xercesc::DOMNode::DOCUMENT_TYPE_NODE:
        throw CXmlException(E_FAIL, "this node has no text of its own");
    case xercesc::DOMNode::ELEMENT_NODE:
        GuardDom([&] {
            // Every child is removed, elements included, and an empty text adds no node, so
            // SetText("") leaves the element with no children.
            while (xercesc::DOMNode* child = node->getFirstChild())
                node->removeChild(child);
            if (!value.empty())
                node->appendChild(node->getOwnerDocument()->createTextNode(value.c_str()));
        });
        break;
    default:
        RequireWritableData(node, text);
        GuardDom([&] { node->setNodeValue(value.c_str()); });
        break;
    }
}

std::u16string CXmlNode::Xml() const
{
    std::u16string xml;
    CXmlWriter::Write(DomNode(Node()), xml);
    return xml;
}

CXmlNode CXmlNode::ParentNode() const
{
    return Wrap(DomHandle(DomNode(Node())->getParentNode()));
}

CXmlNode CXmlNode::FirstChild() const
{
    return Wrap(DomHandle(DomNode(Node())->getFirstChild()));
}

CXmlNode CXmlNode::LastChild() const
{
    return Wrap(DomHandle(DomNode(Node())->getLastChild()));
}

CXmlNode CXmlNode::PreviousSibling() const
{
    return Wrap(DomHandle(DomNode(Node())->getPreviousSibling()));
}

CXmlNode CXmlNode::NextSibling() const
{
    return Wrap(DomHandle(DomNode(Node())->getNextSibling()));
}

CXmlNodeList CXmlNode::ChildNodes() const
{
    std::vector<CXmlDomNode*> children;
    for (xercesc::DOMNode* child = DomNode(Node())->getFirstChild(); child; child = child->getNextSibling())
        children.push_back(DomHandle(child));
    return CXmlNodeList(m_tree, std::move(children));
}

bool CXmlNode::HasChildNodes() const
{
    return DomNode(Node())->hasChildNodes();
}

CXmlNode CXmlNode::OwnerDocument() const
{
    return Wrap(DomHandle(DomNode(Node())->getOwnerDocument()));
}

CXmlDomNode* CXmlNode::NodeOfSameTree(const CXmlNode& node) const
{
    CXmlDomNode* dom = node.Node();
    // Node() runs first, so a null handle throws E_POINTER before this check. The check compares
    // trees, so a node from a tree an earlier load left behind is refused too.
    if (node.m_tree != m_tree)
        throw CXmlException(E_INVALIDARG, "the node belongs to another document");
    return dom;
}

CXmlNode CXmlNode::AppendChild(const CXmlNode& child) const
{
    return InsertBefore(child, CXmlNode());
}

CXmlNode CXmlNode::InsertBefore(const CXmlNode& child, const CXmlNode& before) const
{
    xercesc::DOMNode* parent = DomNode(Node());
    xercesc::DOMNode* newChild = DomNode(NodeOfSameTree(child));
    // The reference is checked only when one is given; a null reference makes insertBefore append.
    xercesc::DOMNode* reference = before ? DomNode(NodeOfSameTree(before)) : nullptr;
    return Wrap(DomHandle(GuardDom([&] { return parent->insertBefore(newChild, reference); })));
}

CXmlNode CXmlNode::RemoveChild(const CXmlNode& child) const
{
    xercesc::DOMNode* parent = DomNode(Node());
    xercesc::DOMNode* oldChild = DomNode(NodeOfSameTree(child));
    return Wrap(DomHandle(GuardDom([&] { return parent->removeChild(oldChild); })));
}

CXmlNodeList CXmlNode::Collect(CXmlDomNode* context, const CXmlQuery& query) const
{
    std::vector<CXmlDomNode*> nodes;
    // Returning true keeps the walk going, so every match is collected in document order.
    query.Run(DomNode(context), [&](xercesc::DOMNode* node) {
        nodes.push_back(DomHandle(node));
        return true;
    });
    return CXmlNodeList(m_tree, std::move(nodes));
}

CXmlNodeList CXmlNode::SelectNodes(std::u16string_view query) const
{
    return Collect(Node(), CXmlQuery::Parse(query));
}

CXmlNode CXmlNode::SelectSingleNode(std::u16string_view query) const
{
    xercesc::DOMNode* context = DomNode(Node());
    xercesc::DOMNode* found = nullptr;
    // Returning false stops the walk after the first match. With no match, found stays null and a
    // null handle comes back.
    CXmlQuery::Parse(query).Run(context, [&](xercesc::DOMNode* node) {
        found = node;
        return false;
    });
    return Wrap(DomHandle(found));
}

CXmlElement CXmlNode::AsElement() const
{
    // This reads m_node directly instead of calling Node(), so a null handle gives a null element
    // instead of throwing.
    if (!m_node || DomNode(m_node)->getNodeType() != xercesc::DOMNode::ELEMENT_NODE)
        return CXmlElement();
    return CXmlElement(m_tree, m_node);
}

} // namespace plat
