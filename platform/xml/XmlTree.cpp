#include "platform/xml/XmlTree.h"

#include "platform/xml/XercesMemory.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMImplementation.hpp>

namespace plat {

CXmlTree::CXmlTree() : m_dom(nullptr) {}

CXmlTree::CXmlTree(xercesc::DOMDocument* dom) : m_dom(dom)
{
    std::call_once(m_made, [] {});
}

CXmlTree::~CXmlTree()
{
    if (m_dom)
        m_dom->release();
}

// The empty document's blocks come from the parsers' memory, which keeps
// them for the next document.
xercesc::DOMDocument* CXmlTree::Dom() const
{
    std::call_once(m_made, [this] {
        m_dom = xercesc::DOMImplementation::getImplementation()->createDocument(&CXercesMemory::Instance());
    });
    return m_dom;
}

} // namespace plat
