/*
 * Reads and changes an element's attributes through the DOM library's element, and finds
 * descendant elements through the shared query walker. Each method reaches the node through
 * Node(), which throws for a null handle, and the lists it returns share the element's tree.
 */
#include "platform/xml/XmlElement.h"

#include "platform/xml/XmlDomGuard.h"
#include "platform/xml/XmlDomHandle.h"
#include "platform/xml/XmlNodeList.h"
#include "platform/xml/XmlQuery.h"
#include "platform/xml/XmlText.h"
#include "platform/xml/XmlTree.h"

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>

#include <vector>

namespace plat {

CXmlElement::CXmlElement(std::shared_ptr<CXmlTree> tree, CXmlDomNode* element)
    : CXmlNode(std::move(tree), element)
{
}

std::optional<std::u16string> CXmlElement::GetAttribute(std::u16string_view name) const
{
    // The attribute node is fetched rather than its value, so a missing attribute (null here) can
    // be told apart from one whose value is empty.
    const xercesc::DOMAttr* attribute = DomElement(Node())->getAttributeNode(std::u16string(name).c_str());
    if (!attribute)
        return std::nullopt;
    return FromXerces(attribute->getValue());
}

void CXmlElement::SetAttribute(std::u16string_view name, std::u16string_view value) const
{
    xercesc::DOMElement* element = DomElement(Node());
    // Name and value are checked before the DOM call, so an invalid one throws CXmlException
    // without touching the element.
    RequireQualifiedName(name);
    RequireXmlText(value);
    GuardDom([&] { element->setAttribute(std::u16string(name).c_str(), std::u16string(value).c_str()); });
}

void CXmlElement::RemoveAttribute(std::u16string_view name) const
{
    xercesc::DOMElement* element = DomElement(Node());
    GuardDom([&] { element->removeAttribute(std::u16string(name).c_str()); });
}

CXmlNodeList CXmlElement::Attributes() const
{
    const xercesc::DOMNamedNodeMap* map = DomElement(Node())->getAttributes();
    std::vector<CXmlDomNode*> attributes;
    // Each attribute node is copied into a snapshot list, so later changes to the element do not
    // alter the returned list.
    attributes.reserve(map->getLength());
    for (XMLSize_t i = 0; i < map->getLength(); ++i)
        attributes.push_back(DomHandle(map->item(i)));
    return CXmlNodeList(m_tree, std::move(attributes));
}

CXmlNodeList CXmlElement::GetElementsByTagName(std::u16string_view name) const
{
    return Collect(Node(), CXmlQuery::DescendantsNamed(name));
}

} // namespace plat
