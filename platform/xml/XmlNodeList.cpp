/*
 * Builds each item from the list's shared tree and its stored node pointer.
 */
#include "platform/xml/XmlNodeList.h"

namespace plat {

CXmlNode CXmlNodeList::Item(std::size_t index) const
{
    return index < m_nodes.size() ? CXmlNode(m_tree, m_nodes[index]) : CXmlNode();
}

} // namespace plat
