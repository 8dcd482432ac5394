#pragma once
// CDDHashTable: the chained hash table behind the text-keyed sets. The order
// in which it visits its entries is part of those sets' binary and text
// forms, so every step that decides it is fixed:
// - the bucket of a key is make_hash_id of the key modulo the bucket count,
//   and keys are equal when cmp_ltstr says so (byte for byte);
// - the bucket count is always a prime of one fixed list, 193 for a new table;
// - a new entry goes to the front of its bucket's chain;
// - before a new entry would make the entries outnumber the buckets, the
//   table grows to the smallest listed prime that holds them: the old buckets
//   are emptied in ascending order, each chain from its front, every entry
//   pushed onto the front of its new chain; the table never shrinks;
// - visiting runs through the buckets in ascending order and along each
//   chain from its front;
// - a copy has the source's bucket count and the same order in every chain.
// std::unordered_map fixes none of this, hence a table of our own. Chains are
// raw singly linked nodes, freed in loops, so that a long chain of colliding
// keys never recurses.
#include "core/values/StrPP.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace ddhash {

// The smallest prime of the fixed list that is not below `entries`, or the
// largest prime of the list when none is.
std::size_t BucketCountFor(std::size_t entries);

// A new table is sized for this many entries.
constexpr std::size_t kFirstSizeHint = 100;

// True for the tables that visit their entries in CDDHashTable's fixed order.
// A table that wraps one says so by specialising this.
template <class Table>
inline constexpr bool IsHashTable = false;

} // namespace ddhash

template <class T>
class CDDHashTable {
    struct Node;

public:
    using key_type = CStrPP;
    using mapped_type = T;
    using value_type = std::pair<const CStrPP, T>;
    using size_type = std::size_t;

    template <bool Const>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CDDHashTable::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;

        Iterator() = default;
        template <bool OtherConst>
            requires(Const && !OtherConst)
        Iterator(const Iterator<OtherConst>& other) : m_table(other.m_table), m_bucket(other.m_bucket), m_node(other.m_node)
        {
        }

        reference operator*() const { return m_node->value; }
        pointer operator->() const { return &m_node->value; }

        Iterator& operator++()
        {
            m_node = m_node->next;
            if (!m_node)
                *this = Iterator(m_table->FirstEntryFrom(m_bucket + 1));
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++*this;
            return before;
        }

        friend bool operator==(const Iterator& left, const Iterator& right) { return left.m_node == right.m_node; }

    private:
        friend class CDDHashTable;
        friend class Iterator<!Const>;

        Iterator(const CDDHashTable* table, size_type bucket, Node* node)
            : m_table(table), m_bucket(bucket), m_node(node)
        {
        }

        const CDDHashTable* m_table = nullptr;
        size_type m_bucket = 0;
        Node* m_node = nullptr;
    };

    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    CDDHashTable() = default;

    CDDHashTable(const CDDHashTable& other)
        : m_buckets(other.m_buckets.size(), nullptr), m_bucketCount(other.m_bucketCount)
    {
        try {
            CopyChainsOf(other);
        } catch (...) {
            clear();
            throw;
        }
    }

    CDDHashTable& operator=(const CDDHashTable& other)
    {
        if (this != &other) {
            CDDHashTable copy(other);
            swap(copy);
        }
        return *this;
    }

    ~CDDHashTable() { clear(); }

    void swap(CDDHashTable& other) noexcept
    {
        m_buckets.swap(other.m_buckets);
        std::swap(m_bucketCount, other.m_bucketCount);
        std::swap(m_count, other.m_count);
    }

    size_type size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    size_type bucket_count() const { return m_bucketCount; }

    iterator begin() { return FirstEntryFrom(0); }
    const_iterator begin() const { return FirstEntryFrom(0); }
    iterator end() { return FirstEntryFrom(m_buckets.size()); }
    const_iterator end() const { return FirstEntryFrom(m_buckets.size()); }

    iterator find(const CStrPP& key) { return EntryOf(key); }
    const_iterator find(const CStrPP& key) const { return EntryOf(key); }

    // Puts a new entry in unless the key is present; the element is built
    // before the table grows, so a failure leaves the table as it was.
    template <class... Args>
    std::pair<iterator, bool> try_emplace(const CStrPP& key, Args&&... args)
    {
        if (iterator present = find(key); present != end())
            return {present, false};
        auto node = std::make_unique<Node>(key, std::forward<Args>(args)...);
        AllocateBuckets();
        GrowFor(m_count + 1);
        const size_type bucket = BucketOf(key);
        node->next = m_buckets[bucket];
        m_buckets[bucket] = node.release();
        ++m_count;
        return {iterator(this, bucket, m_buckets[bucket]), true};
    }

    size_type erase(const CStrPP& key)
    {
        if (m_buckets.empty())
            return 0;
        for (Node** link = &m_buckets[BucketOf(key)]; *link; link = &(*link)->next) {
            if (cmp_ltstr()((*link)->value.first, key)) {
                Node* gone = *link;
                *link = gone->next;
                delete gone;
                --m_count;
                return 1;
            }
        }
        return 0;
    }

    void clear()
    {
        for (Node*& chain : m_buckets) {
            while (Node* node = chain) {
                chain = node->next;
                delete node;
            }
        }
        m_count = 0;
    }

private:
    struct Node {
        template <class... Args>
        explicit Node(const CStrPP& key, Args&&... args)
            : value(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(std::forward<Args>(args)...))
        {
        }
        explicit Node(const value_type& entry) : value(entry) {}

        value_type value;
        Node* next = nullptr;
    };

    size_type BucketOf(const CStrPP& key) const { return BucketOf(key, m_bucketCount); }
    static size_type BucketOf(const CStrPP& key, size_type bucketCount) { return make_hash_id()(key) % bucketCount; }

    // The constant and the plain iterators share these two look-ups; the
    // public members decide which kind the caller gets.
    iterator FirstEntryFrom(size_type bucket) const
    {
        for (; bucket < m_buckets.size(); ++bucket) {
            if (m_buckets[bucket])
                return iterator(this, bucket, m_buckets[bucket]);
        }
        return iterator(this, m_buckets.size(), nullptr);
    }

    iterator EntryOf(const CStrPP& key) const
    {
        if (m_buckets.empty())
            return iterator(this, 0, nullptr);
        const size_type bucket = BucketOf(key);
        for (Node* node = m_buckets[bucket]; node; node = node->next) {
            if (cmp_ltstr()(node->value.first, key))
                return iterator(this, bucket, node);
        }
        return iterator(this, m_buckets.size(), nullptr);
    }

    // Many tables stay empty (every type's option sets), so the buckets are
    // made when the first entry comes.
    void AllocateBuckets()
    {
        if (m_buckets.empty())
            m_buckets.assign(m_bucketCount, nullptr);
    }

    void GrowFor(size_type entries)
    {
        if (entries <= m_buckets.size())
            return;
        std::vector<Node*> grown(ddhash::BucketCountFor(entries), nullptr);
        for (Node*& chain : m_buckets) {
            while (Node* node = chain) {
                chain = node->next;
                Node*& target = grown[BucketOf(node->value.first, grown.size())];
                node->next = target;
                target = node;
            }
        }
        m_buckets.swap(grown);
        m_bucketCount = m_buckets.size();
    }

    // Each node is linked as soon as it exists, so clear() frees a partial
    // copy.
    void CopyChainsOf(const CDDHashTable& other)
    {
        for (size_type bucket = 0; bucket < other.m_buckets.size(); ++bucket) {
            Node** tail = &m_buckets[bucket];
            for (const Node* node = other.m_buckets[bucket]; node; node = node->next) {
                *tail = new Node(node->value);
                tail = &(*tail)->next;
                ++m_count;
            }
        }
    }

    // Empty until the first entry; then m_bucketCount long.
    std::vector<Node*> m_buckets;
    size_type m_bucketCount = ddhash::BucketCountFor(ddhash::kFirstSizeHint);
    size_type m_count = 0;
};

template <class T>
inline constexpr bool ddhash::IsHashTable<CDDHashTable<T>> = true;
