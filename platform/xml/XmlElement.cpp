#include "platform/xml/XmlElement.h"

#include "platform/xml/XmlDomGuard.h"
#include "platform/xml/XmlNodeList.h"
#include "platform/xml/XmlQuery.h"
#include "platform/xml/XmlText.h"
#include "platform/xml/XmlTree.h"

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>

#include <vector>

namespace plat {

CXmlElement::CXmlElement(std::shared_ptr<CXmlTree> tree, xercesc::DOMElement* element)
    : CXmlNode(std::move(tree), element)
{
}

xercesc::DOMElement* CXmlElement::Element() const
{
    return static_cast<xercesc::DOMElement*>(Dom());
}

std::optional<std::u16string> CXmlElement::GetAttribute(std::u16string_view name) const
{
    const xercesc::DOMAttr* attribute = Element()->getAttributeNode(std::u16string(name).c_str());
    if (!attribute)
        return std::nullopt;
    return FromXerces(attribute->getValue());
}

void CXmlElement::SetAttribute(std::u16string_view name, std::u16string_view value) const
{
    xercesc::DOMElement* element = Element();
    RequireQualifiedName(name);
    RequireXmlText(value);
    GuardDom([&] { element->setAttribute(std::u16string(name).c_str(), std::u16string(value).c_str()); });
}

void CXmlElement::RemoveAttribute(std::u16string_view name) const
{
    xercesc::DOMElement* element = Element();
    GuardDom([&] { element->removeAttribute(std::u16string(name).c_str()); });
}

CXmlNodeList CXmlElement::Attributes() const
{
    const xercesc::DOMNamedNodeMap* map = Element()->getAttributes();
    std::vector<xercesc::DOMNode*> attributes;
    attributes.reserve(map->getLength());
    for (XMLSize_t i = 0; i < map->getLength(); ++i)
        attributes.push_back(map->item(i));
    return CXmlNodeList(m_tree, std::move(attributes));
}

CXmlNodeList CXmlElement::GetElementsByTagName(std::u16string_view name) const
{
    return Collect(Element(), CXmlQuery::DescendantsNamed(name));
}

} // namespace plat
