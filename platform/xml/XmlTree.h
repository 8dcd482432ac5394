#pragma once
// One DOM tree of the parser library, owned. Documents and node handles share
// it, so a node stays valid while any handle to it lives, also after its
// document has loaded another text.
//
// An empty tree makes its DOM document only when someone first asks for it:
// most document objects load a text right after they are made, and an empty
// DOM document (its string pool, its first blocks) costs about as much as
// parsing a short text.
#include "platform/xml/XercesPlatform.h"

#include <xercesc/util/XercesDefs.hpp>

#include <mutex>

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

    // Never null; an empty tree's document is made on the first call (once,
    // also when several threads ask at the same time).
    xercesc::DOMDocument* Dom() const;

private:
    // Declared first: the library outlives the tree.
    CXercesPlatform m_platform;
    mutable std::once_flag m_made;
    mutable xercesc::DOMDocument* m_dom;
};

} // namespace plat
