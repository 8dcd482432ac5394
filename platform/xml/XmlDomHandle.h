#pragma once
// Inside the XML layer only: the DOM library's nodes behind the opaque
// CXmlDomNode pointers that the public handles hold, so that no public
// header names a type of the DOM library.
#include "platform/xml/XmlNode.h"

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>

namespace plat {

inline xercesc::DOMNode* DomNode(CXmlDomNode* node)
{
    return reinterpret_cast<xercesc::DOMNode*>(node);
}

// The node as an element; the caller knows that it is one.
inline xercesc::DOMElement* DomElement(CXmlDomNode* node)
{
    return static_cast<xercesc::DOMElement*>(DomNode(node));
}

inline CXmlDomNode* DomHandle(xercesc::DOMNode* node)
{
    return reinterpret_cast<CXmlDomNode*>(node);
}

} // namespace plat
