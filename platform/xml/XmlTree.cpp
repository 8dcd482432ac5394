#include "platform/xml/XmlTree.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMImplementation.hpp>

namespace plat {

CXmlTree::CXmlTree() : m_dom(xercesc::DOMImplementation::getImplementation()->createDocument()) {}

CXmlTree::CXmlTree(xercesc::DOMDocument* dom) : m_dom(dom) {}

CXmlTree::~CXmlTree()
{
    m_dom->release();
}

} // namespace plat
