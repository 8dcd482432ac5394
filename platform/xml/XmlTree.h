#pragma once
// One DOM tree of the parser library, owned. Documents and node handles share
// it, so a node stays valid while any handle to it lives, also after its
// document has loaded another text.
#include "platform/xml/XercesPlatform.h"

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
XERCES_CPP_NAMESPACE_END

namespace plat {

class CXmlTree {
public:
    // An empty document.
    CXmlTree();
    // Takes ownership of a parsed document.
    explicit CXmlTree(xercesc::DOMDocument* dom);
    ~CXmlTree();
    CXmlTree(const CXmlTree&) = delete;
    CXmlTree& operator=(const CXmlTree&) = delete;

    xercesc::DOMDocument* Dom() const { return m_dom; }

private:
    // Declared first: the library outlives the tree.
    CXercesPlatform m_platform;
    xercesc::DOMDocument* m_dom;
};

} // namespace plat
