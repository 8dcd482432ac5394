#pragma once
// CDDCommonSet: the keyed set behind the keyed collections of the object
// model. It holds copies of its elements, each under a unique key that the
// caller gives or that the key functor takes from the element, in one of two
// containers chosen per instance: an ordered map (integer keys, visited in
// ascending key order) or the text-keyed hash table whose fixed visiting
// order the binary and text forms carry (CDDHashTable, or a table that wraps
// one and says so through ddhash::IsHashTable).
//
// Binary form after the frame head: int32 count, then per entry in visiting
// order the key (int32, or the CStrPP form for text keys) and the element's
// own frame. Reading an ordered set replaces its content; reading a hash set
// adds to it. A read that fails keeps the entries read before the failure.
//
// Each element lives in a node of its own (the table maps keys to shared
// nodes): a pointer to an element stays valid while the element is in the
// set, and a node handle (getNode) keeps a removed or replaced element alive
// for whoever holds it (the automation wrappers of elements). Iterators show
// each entry as `first` (the key) and `second` (the element), as a map's do.
//
// CDDSetInstance below turns the template into a concrete collection class by
// fixing its class signature and its enclosing XML element.
#include "core/model/DDCollectionSupport.h"
#include "core/model/DDHashTable.h"
#include "core/model/DDOrderedTable.h"
#include "core/values/BinaryIO.h"
#include "core/values/DDPersistent.h"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <type_traits>
#include <utility>

// The container of a set unless its instance names one: integer keys get
// the ordered map, text keys the hash table.
template <class K, class T>
using CDDDefaultTable = std::conditional_t<std::is_same_v<K, CStrPP>, CDDHashTable<T>, CDDOrderedTable<K, T>>;

// Key functor of the sets whose keys come only from their callers: every
// operation that would take the key from an element is refused.
template <class K, class T>
struct CDDKeyFromCaller {
    [[noreturn]] K operator()(const T&) const { ddcollection::ThrowNoElementKey(); }
};

namespace ddset {

// The same kind of table holding `Node`s in place of its elements.
template <class Table, class Node>
struct SRebind;
template <template <class> class Table, class T, class Node>
struct SRebind<Table<T>, Node> {
    using Type = Table<Node>;
};
template <class K, class T, class Less, class Allocator, class Node>
struct SRebind<std::map<K, T, Less, Allocator>, Node> {
    using Type = std::map<K, Node, Less>;
};

} // namespace ddset

// An entry of a set as its iterators show it.
template <class K, class T>
struct CDDSetEntry {
    const K& first;
    T& second;
};

// Walks a table of nodes as entries of keys and elements.
template <class K, class T, class TableIterator>
class CDDSetIterator {
public:
    // Ordered tables walk both ways (std::prev of the end is the last entry); hashed ones forward only.
    using iterator_category =
        std::conditional_t<std::bidirectional_iterator<TableIterator>, std::bidirectional_iterator_tag, std::forward_iterator_tag>;
    using value_type = CDDSetEntry<K, T>;
    using difference_type = std::ptrdiff_t;
    using reference = CDDSetEntry<K, T>;
    struct pointer {
        CDDSetEntry<K, T> entry;
        const CDDSetEntry<K, T>* operator->() const { return &entry; }
    };

    CDDSetIterator() = default;
    explicit CDDSetIterator(TableIterator entry) : m_entry(entry) {}
    template <class Mutable, class MutableIterator>
        requires(std::is_const_v<T> && std::is_convertible_v<MutableIterator, TableIterator>)
    CDDSetIterator(const CDDSetIterator<K, Mutable, MutableIterator>& other) : m_entry(other.getTableIterator())
    {
    }

    reference operator*() const { return {m_entry->first, *m_entry->second}; }
    pointer operator->() const { return {**this}; }

    // The node of the element: holding it keeps the element alive after its
    // set removes or replaces it.
    std::shared_ptr<T> getNode() const { return m_entry->second; }
    TableIterator getTableIterator() const { return m_entry; }

    CDDSetIterator& operator++()
    {
        ++m_entry;
        return *this;
    }
    CDDSetIterator operator++(int) { return CDDSetIterator(m_entry++); }
    CDDSetIterator& operator--()
        requires std::bidirectional_iterator<TableIterator>
    {
        --m_entry;
        return *this;
    }
    CDDSetIterator operator--(int)
        requires std::bidirectional_iterator<TableIterator>
    {
        return CDDSetIterator(m_entry--);
    }

    friend bool operator==(const CDDSetIterator& left, const CDDSetIterator& right) { return left.m_entry == right.m_entry; }

private:
    TableIterator m_entry{};
};

template <class K, class T, class KeyFn, class Table = CDDDefaultTable<K, T>>
class CDDCommonSet : public CDDPersistent {
    static_assert((std::integral<K> && sizeof(K) == 4) || std::is_same_v<K, CStrPP>, "set keys are 32-bit integers or texts");

    using Node = std::shared_ptr<T>;
    using Nodes = typename ddset::SRebind<Table, Node>::Type;

public:
    using iterator = CDDSetIterator<K, T, typename Nodes::iterator>;
    using const_iterator = CDDSetIterator<K, const T, typename Nodes::const_iterator>;
    static constexpr bool IsHashed = ddhash::IsHashTable<Table>;

    CDDCommonSet() = default;
    CDDCommonSet(const CDDCommonSet& other) : CDDPersistent(other), m_table(CopyOf(other.m_table)), m_makeKey(other.m_makeKey) {}
    ~CDDCommonSet() override = default;

    CDDCommonSet& operator=(const CDDCommonSet& other)
    {
        if (this != &other) {
            Nodes copy = CopyOf(other.m_table);
            CDDPersistent::operator=(other);
            m_table.swap(copy);
            m_makeKey = other.m_makeKey;
        }
        return *this;
    }

    void Add(const T& element) { Add(KeyOf(element), element); }
    void Add(T&& element)
    {
        const K key = KeyOf(element);
        Add(key, std::move(element));
    }
    void Add(const K& key, const T& element) { Emplace(key, element); }
    void Add(const K& key, T&& element) { Emplace(key, std::move(element)); }

    // The copies are taken first: `key` and `element` may belong to the very
    // entry replaced.
    void Insert(const T& element) { Insert(KeyOf(element), element); }
    void Insert(T&& element)
    {
        const K key = KeyOf(element);
        Insert(key, std::move(element));
    }
    void Insert(const K& key, const T& element) { Insert(key, T(element)); }
    void Insert(const K& key, T&& element)
    {
        const K keyCopy(key);
        Node node = std::make_shared<T>(std::move(element));
        m_table.erase(keyCopy);
        m_table.try_emplace(keyCopy, std::move(node));
    }

    void Remove(const K& key) { m_table.erase(key); }
    void Remove(const T& element) { Remove(KeyOf(element)); }

    bool IsInSet(const K& key) const { return m_table.find(key) != m_table.end(); }
    bool IsInSet(const T& element) const
        requires(!IsHashed)
    {
        return IsInSet(KeyOf(element));
    }

    T* getItem(const K& key)
    {
        const auto found = m_table.find(key);
        return found == m_table.end() ? nullptr : found->second.get();
    }
    const T* getcItem(const K& key) const
    {
        const auto found = m_table.find(key);
        return found == m_table.end() ? nullptr : found->second.get();
    }
    // The node of the element under `key`, null when there is none: holding
    // it keeps the element alive after the set removes or replaces it.
    std::shared_ptr<T> getNode(const K& key) const
    {
        const auto found = m_table.find(key);
        return found == m_table.end() ? nullptr : found->second;
    }

    std::int32_t getCount() const { return static_cast<std::int32_t>(m_table.size()); }

    iterator getBegin() { return iterator(m_table.begin()); }
    const_iterator getcBegin() const { return const_iterator(m_table.begin()); }
    iterator getEnd() { return iterator(m_table.end()); }
    const_iterator getcEnd() const { return const_iterator(m_table.end()); }

    // The first entry in visiting order whose element `element` equals, the
    // argument on the left of ==.
    iterator FindItem(const T& element) { return std::find_if(getBegin(), getEnd(), EqualTo(element)); }
    const_iterator FindItem(const T& element) const { return std::find_if(getcBegin(), getcEnd(), EqualTo(element)); }

    // Inserts each element of `other`, in its visiting order.
    void Union(const CDDCommonSet& other)
        requires IsHashed
    {
        if (&other == this) {
            const Nodes snapshot(m_table);
            InsertAll(snapshot);
        } else {
            InsertAll(other.m_table);
        }
    }

    // Equal counts, and every element of `other` equals (on the left of ==)
    // some element of this set; keys and visiting orders do not matter.
    bool operator==(const CDDCommonSet& other) const
    {
        return getCount() == other.getCount()
            && std::all_of(other.getcBegin(), other.getcEnd(), [this](const auto& theirs) {
                   return std::any_of(getcBegin(), getcEnd(), EqualTo(theirs.second));
               });
    }

    // The elements' XML in visiting order; the level is not used.
    void SetToXML(std::ostream& stream, int) const
    {
        for (const auto& entry : m_table)
            entry.second->ToXML(stream);
    }

    CStrPP ToString(int level) const override
    {
        return ddcollection::Text("SET", "map", getCount(), level, getcBegin(), getcEnd(),
                                  [](const auto& entry) -> const T& { return entry.second; });
    }

    void FromString(const CStrPP&) override { ddcollection::ThrowNotImplemented("CDDCommonSet.FromString"); }

protected:
    // For instances whose table offers more than the set passes on; the
    // table holds the elements' nodes.
    Nodes& getTable() { return m_table; }
    const Nodes& getcTable() const { return m_table; }

    void Write(std::ostream& stream) const override
    {
        binio::WriteInt32(stream, getCount());
        for (const auto& entry : m_table) {
            WriteKey(stream, entry.first);
            entry.second->Serialize(stream);
        }
    }

    void Read(std::istream& stream) override
    {
        if constexpr (!IsHashed)
            m_table.clear();
        const std::int32_t count = binio::ReadInt32(stream);
        if (count < 0)
            ddcollection::ThrowNegativeCount(kReadError);
        for (std::int32_t i = 0; i < count; ++i) {
            const K key = ReadKey(stream);
            Node element = std::make_shared<T>();
            CDDPersistent::ReadExpected(stream, *element, "Deserialize", kReadError);
            if (!m_table.try_emplace(key, std::move(element)).second)
                ddcollection::ThrowDuplicateKey();
        }
    }

private:
    static constexpr const char* kReadError = "CDDCommonSet::Read(istream& stream)";

    K KeyOf(const T& element) const { return K(m_makeKey(element)); }

    template <class Element>
    void Emplace(const K& key, Element&& element)
    {
        if (IsInSet(key))
            ddcollection::ThrowDuplicateKey();
        m_table.try_emplace(key, std::make_shared<T>(std::forward<Element>(element)));
    }

    void InsertAll(const Nodes& entries)
    {
        for (const auto& entry : entries)
            Insert(*entry.second);
    }

    // A copy of the same shape (a hash table keeps its buckets and chain
    // order) whose nodes hold copies of the elements.
    static Nodes CopyOf(const Nodes& nodes)
    {
        Nodes copy(nodes);
        for (auto& entry : copy)
            entry.second = std::make_shared<T>(std::as_const(*entry.second));
        return copy;
    }

    static auto EqualTo(const T& element)
    {
        return [&element](const auto& entry) { return element == entry.second; };
    }

    static void WriteKey(std::ostream& stream, const K& key)
    {
        if constexpr (std::integral<K>)
            binio::WriteInt32(stream, static_cast<std::int32_t>(key));
        else
            key.Serialize(stream);
    }

    static K ReadKey(std::istream& stream)
    {
        if constexpr (std::integral<K>) {
            return static_cast<K>(binio::ReadInt32(stream));
        } else {
            K key;
            key.Deserialize(stream);
            return key;
        }
    }

    Nodes m_table;
    // A key functor may keep state of its own (a counter), even in a const set.
    mutable KeyFn m_makeKey;
};

// A concrete keyed set: the template with its class signature and the XML
// element that encloses its elements ("" for none). An instance is declared as
//   class CDDEnumeratorSet : public CDDSetInstance<std::int32_t, CDDEnumerator,
//       CDDEnumerator_makeKey, enumDDEnumeratorSetSign, "ENUMERATORS"> {};
template <class K, class T, class KeyFn, enumSignatureClassType Signature, CDDXmlElementName Element,
          class Table = CDDDefaultTable<K, T>>
class CDDSetInstance : public CDDCommonSet<K, T, KeyFn, Table> {
public:
    static constexpr enumSignatureClassType ClassType = Signature;

    void ToXML(std::ostream& stream) const override
    {
        ddcollection::WriteStartTag(stream, Element.text);
        this->SetToXML(stream, 1);
        ddcollection::WriteEndTag(stream, Element.text);
    }

protected:
    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return ddcollection::kObjectVersion; }
};
