#include "platform/xml/XmlTree.h"

#include "platform/xml/XercesMemory.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMImplementation.hpp>

namespace plat {

// Every document starts empty until one is loaded in its place: its blocks
// come from the parsers' memory, which keeps them for the next one.
CXmlTree::CXmlTree()
    : m_dom(xercesc::DOMImplementation::getImplementation()->createDocument(&CXercesMemory::Instance()))
{
}

CXmlTree::CXmlTree(xercesc::DOMDocument* dom) : m_dom(dom) {}

CXmlTree::~CXmlTree()
{
    m_dom->release();
}

} // namespace plat
