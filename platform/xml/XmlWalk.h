#pragma once
// Steps through a subtree in document order without recursion, so that the
// depth of a document is no limit.
#include <xercesc/dom/DOMNode.hpp>

#include <cstddef>

namespace plat {

// The node after `node` in document order inside the subtree of `root`
// (which `node` lies in), or null at its end. `depth` counts 1 for the
// children of `root` and follows the move. With `descend` false the children
// of `node` are passed over.
inline xercesc::DOMNode* NextInSubtree(xercesc::DOMNode* node, const xercesc::DOMNode* root, std::size_t& depth,
                                       bool descend = true)
{
    if (descend) {
        if (xercesc::DOMNode* child = node->getFirstChild()) {
            ++depth;
            return child;
        }
    }
    while (node != root) {
        if (xercesc::DOMNode* sibling = node->getNextSibling())
            return sibling;
        node = node->getParentNode();
        --depth;
    }
    return nullptr;
}

} // namespace plat
