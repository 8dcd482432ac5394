#pragma once
// CDDCommonList: the list behind the ordered collections of the object model.
// It holds copies of its elements in order and reaches them by position
// (counted from 0, except the positions `Add` takes, which count from 1).
// Each element lives in a node of its own, which no insertion or removal
// moves: a pointer to an element stays valid while the element is in the
// list, and a node handle (getNode) keeps a removed or replaced element
// alive for whoever holds it (the automation wrappers of elements).
//
// Binary form after the frame head: int32 count, then each element's own
// frame in list order. Reading replaces the content; a read that fails keeps
// the elements read before the failure.
//
// CDDListInstance below turns the template into a concrete collection class
// by fixing its class signature and its enclosing XML element.
#include "core/model/DDCollectionSupport.h"
#include "core/values/BinaryIO.h"
#include "core/values/CommonException.h"
#include "core/values/DDPersistent.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <ostream>
#include <type_traits>
#include <vector>

// Walks list nodes as their elements.
template <class T, class NodeIterator>
class CDDNodeIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::remove_const_t<T>;
    using difference_type = std::ptrdiff_t;
    using pointer = T*;
    using reference = T&;

    CDDNodeIterator() = default;
    explicit CDDNodeIterator(NodeIterator node) : m_node(node) {}

    T& operator*() const { return **m_node; }
    T* operator->() const { return m_node->get(); }
    T& operator[](difference_type offset) const { return *m_node[offset]; }
    CDDNodeIterator& operator++()
    {
        ++m_node;
        return *this;
    }
    CDDNodeIterator operator++(int) { return CDDNodeIterator(m_node++); }
    CDDNodeIterator& operator--()
    {
        --m_node;
        return *this;
    }
    CDDNodeIterator operator--(int) { return CDDNodeIterator(m_node--); }
    CDDNodeIterator& operator+=(difference_type offset)
    {
        m_node += offset;
        return *this;
    }
    CDDNodeIterator& operator-=(difference_type offset)
    {
        m_node -= offset;
        return *this;
    }
    friend CDDNodeIterator operator+(CDDNodeIterator it, difference_type offset) { return it += offset; }
    friend CDDNodeIterator operator+(difference_type offset, CDDNodeIterator it) { return it += offset; }
    friend CDDNodeIterator operator-(CDDNodeIterator it, difference_type offset) { return it -= offset; }
    friend difference_type operator-(const CDDNodeIterator& left, const CDDNodeIterator& right)
    {
        return left.m_node - right.m_node;
    }
    friend bool operator==(const CDDNodeIterator& left, const CDDNodeIterator& right) = default;
    friend auto operator<=>(const CDDNodeIterator& left, const CDDNodeIterator& right) = default;

private:
    NodeIterator m_node{};
};

template <class T>
class CDDCommonList : public CDDPersistent {
    using Node = std::shared_ptr<T>;
    using Nodes = std::vector<Node>;

public:
    using iterator = CDDNodeIterator<T, typename Nodes::iterator>;
    using const_iterator = CDDNodeIterator<const T, typename Nodes::const_iterator>;

    CDDCommonList() = default;
    CDDCommonList(const CDDCommonList& other) : CDDPersistent(other), m_elements(CopyOf(other.m_elements)) {}
    ~CDDCommonList() override = default;

    CDDCommonList& operator=(const CDDCommonList& other)
    {
        if (this != &other) {
            Nodes copy = CopyOf(other.m_elements);
            CDDPersistent::operator=(other);
            m_elements.swap(copy);
        }
        return *this;
    }

    // Inserts a copy so that it takes position `before` (from 1), or else
    // follows position `after` (from 1, 0 for the front); appends when both
    // are -1.
    void Add(const T& element, std::int32_t before = -1, std::int32_t after = -1)
    {
        m_elements.insert(m_elements.begin() + AddPosition(before, after), std::make_shared<T>(element));
    }
    void Add(T&& element, std::int32_t before = -1, std::int32_t after = -1)
    {
        m_elements.insert(m_elements.begin() + AddPosition(before, after), std::make_shared<T>(std::move(element)));
    }

    void Remove(std::int32_t index)
    {
        CheckPosition(index, getCount());
        m_elements.erase(m_elements.begin() + index);
    }

    void Remove(const T& element)
    {
        const std::int32_t index = FindFirst(element, -1);
        if (index != -1)
            Remove(index);
    }

    // Position of the first element at or after `start` (-1 for the front)
    // that equals `element`, the stored element on the left of ==; -1 when
    // there is none or when a comparison fails.
    std::int32_t FindFirst(const T& element, std::int32_t start = -1) const
    {
        try {
            for (std::int32_t i = std::max(start, 0); i < getCount(); ++i) {
                if (*m_elements[i] == element)
                    return i;
            }
        } catch (const ECommonException&) {
        }
        return -1;
    }

    std::int32_t getCount() const { return static_cast<std::int32_t>(m_elements.size()); }

    // Keeps the first `count` elements, or appends default elements up to it.
    void resize(std::int32_t count)
    {
        if (count < 0)
            ddcollection::ThrowOutOfRange();
        while (getCount() > count)
            m_elements.pop_back();
        while (getCount() < count)
            m_elements.push_back(std::make_shared<T>());
    }

    T* getItem(std::int32_t index) { return IsPosition(index) ? m_elements[index].get() : nullptr; }
    const T* getcItem(std::int32_t index) const { return IsPosition(index) ? m_elements[index].get() : nullptr; }
    // The node of the element at `index`, null outside the list: holding it
    // keeps the element alive after the list removes or replaces it.
    std::shared_ptr<T> getNode(std::int32_t index) const { return IsPosition(index) ? m_elements[index] : nullptr; }

    // Replaces the element with a copy of `element` in a node of its own.
    void putItem(std::int32_t index, const T& element)
    {
        if (IsPosition(index))
            m_elements[index] = std::make_shared<T>(element);
    }

    T* operator[](std::int32_t index)
    {
        CheckPosition(index, getCount());
        return m_elements[index].get();
    }
    const T* operator[](std::int32_t index) const
    {
        CheckPosition(index, getCount());
        return m_elements[index].get();
    }

    iterator getBegin() { return iterator(m_elements.begin()); }
    const_iterator getcBegin() const { return const_iterator(m_elements.cbegin()); }
    iterator getEnd() { return iterator(m_elements.end()); }
    const_iterator getcEnd() const { return const_iterator(m_elements.cend()); }

    // Equal counts and equal elements position by position, this list's
    // element on the left of ==.
    bool operator==(const CDDCommonList& other) const
    {
        return getCount() == other.getCount() && std::equal(getcBegin(), getcEnd(), other.getcBegin());
    }

    // Lists are ordered by their counts alone.
    bool operator<(const CDDCommonList& other) const { return getCount() < other.getCount(); }

    CStrPP ToString(int level) const override
    {
        return ddcollection::Text("LIST", "vector", getCount(), level, getcBegin(), getcEnd(),
                                  [](const T& element) -> const T& { return element; });
    }

    void FromString(const CStrPP&) override { ddcollection::ThrowNotImplemented("CDDCommonList.FromString"); }

    // The elements' XML in list order.
    virtual void ListToXML(std::ostream& stream) const
    {
        for (const Node& element : m_elements)
            element->ToXML(stream);
    }

protected:
    void Write(std::ostream& stream) const override
    {
        binio::WriteInt32(stream, getCount());
        for (const Node& element : m_elements)
            element->Serialize(stream);
    }

    void Read(std::istream& stream) override
    {
        m_elements.clear();
        const std::int32_t count = binio::ReadInt32(stream);
        if (count < 0)
            ddcollection::ThrowNegativeCount(kReadError);
        for (std::int32_t i = 0; i < count; ++i) {
            auto element = std::make_shared<T>();
            CDDPersistent::ReadExpected(stream, *element, "Deserialize", kReadError);
            m_elements.push_back(std::move(element));
        }
    }

private:
    static constexpr const char* kReadError = "CDDCommonList::Read(istream& stream)";

    // The copies live side by side in one block that their nodes share: a
    // copied list makes a few allocations, not one per element. A node
    // handed out keeps the block alive as it would its own element.
    static Nodes CopyOf(const Nodes& nodes)
    {
        Nodes copy;
        if (nodes.empty())
            return copy;
        auto block = std::make_shared<std::vector<T>>();
        block->reserve(nodes.size());
        for (const Node& node : nodes)
            block->push_back(*node);
        copy.reserve(nodes.size());
        for (T& element : *block)
            copy.emplace_back(block, &element);
        return copy;
    }

    bool IsPosition(std::int32_t index) const { return index >= 0 && index < getCount(); }

    std::int64_t AddPosition(std::int32_t before, std::int32_t after) const
    {
        const std::int64_t index = before != -1 ? std::int64_t{before} - 1 : after != -1 ? after : getCount();
        CheckPosition(index, getCount() + 1);
        return index;
    }

    // A position outside [0, end) raises the standard range error "vector".
    static void CheckPosition(std::int64_t index, std::int64_t end)
    {
        if (index < 0 || index >= end)
            ddcollection::ThrowOutOfRange();
    }

    Nodes m_elements;
};

// A concrete list: the template with its class signature and the XML element
// that encloses its elements ("" for none). An instance is declared as
//   class CDDArgumentList : public CDDListInstance<CDDArgument, enumDDArgumentListSign,
//       "ARGUMENTS"> {};
template <class T, enumSignatureClassType Signature, CDDXmlElementName Element>
class CDDListInstance : public CDDCommonList<T> {
public:
    static constexpr enumSignatureClassType ClassType = Signature;

    void ToXML(std::ostream& stream) const override
    {
        ddcollection::WriteStartTag(stream, Element.text);
        this->ListToXML(stream);
        ddcollection::WriteEndTag(stream, Element.text);
    }

protected:
    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return ddcollection::kObjectVersion; }
};
