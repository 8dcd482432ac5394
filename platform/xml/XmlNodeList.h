#pragma once
// Nodes picked from one document, in document order: the result of a query
// or the children or attributes of a node as they were when it was made.
#include "platform/xml/XmlNode.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace plat {

class CXmlNodeList {
public:
    class CIterator {
    public:
        CIterator(const CXmlNodeList& list, std::size_t index) : m_list(&list), m_index(index) {}
        CXmlNode operator*() const { return m_list->Item(m_index); }
        CIterator& operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const CIterator& other) const { return m_index == other.m_index; }

    private:
        const CXmlNodeList* m_list;
        std::size_t m_index;
    };

    CXmlNodeList() = default;

    std::size_t Length() const { return m_nodes.size(); }
    // Null past the end.
    CXmlNode Item(std::size_t index) const;

    CIterator begin() const { return CIterator(*this, 0); }
    CIterator end() const { return CIterator(*this, m_nodes.size()); }

private:
    friend class CXmlNode;
    friend class CXmlElement;

    CXmlNodeList(std::shared_ptr<CXmlTree> tree, std::vector<CXmlDomNode*> nodes)
        : m_tree(std::move(tree)), m_nodes(std::move(nodes))
    {
    }

    std::shared_ptr<CXmlTree> m_tree;
    std::vector<CXmlDomNode*> m_nodes;
};

} // namespace plat
