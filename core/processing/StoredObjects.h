#pragma once
// CStoredObjects: the objects of a data store, one entry per definition ID,
// visited in ascending ID order as an object set's entries are (`first` the
// ID, `second` the object pointer).
//
// A store holds every object of the description, in each of its two access
// modes, for every instance: the entries lie in blocks of their own and the
// ID order is an array of their addresses beside them, so that the few
// hundred entries of a description take a handful of allocations instead of
// a tree node and a pointer block each. An entry keeps its address until
// the table is cleared (the store's indexes hold it); IDs are never removed
// one by one.
//
// IDs mostly come in ascending order, and the ones that do not come in a
// group (the core's reserved objects, after the description's): such an ID
// waits in a short tail of the order, which is sorted into the rest at the
// next walk or lookup, instead of moving every address after its place.
// So a walk or lookup may sort the tail even on a const table: like the
// store that holds it, a table is not read from two threads at once.
//
// The binary form is the object set's (CDDObjectSet), so that a state saved
// from a store reads back as a set.
#include "core/model/DDObjectPtr.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <vector>

class CDDObjectSet;
class CSharedStoreRun;

class CStoredObjects {
public:
    struct SEntry {
        std::int32_t first = 0;
        CDDObjectPtr second;
    };

    // Walks the entries in ascending ID order.
    template <class Entry>
    class CIterator {
    public:
        using Order = std::vector<SEntry*>::const_iterator;
        explicit CIterator(Order at) : m_at(at) {}
        Entry& operator*() const { return **m_at; }
        Entry* operator->() const { return *m_at; }
        CIterator& operator++()
        {
            ++m_at;
            return *this;
        }
        friend bool operator==(const CIterator& left, const CIterator& right) { return left.m_at == right.m_at; }

    private:
        Order m_at;
    };
    using iterator = CIterator<SEntry>;
    using const_iterator = CIterator<const SEntry>;

    CStoredObjects() = default;
    CStoredObjects(const CStoredObjects&) = delete;
    CStoredObjects& operator=(const CStoredObjects&) = delete;

    // The entry of a new ID, holding the object; an ID held already throws
    // as an object set's Add does (ECommonException E_INVALIDARG), with the
    // table unchanged.
    CDDObjectPtr& Add(std::int32_t id, CDDObjectPtr object);
    // The same for an object shared with others: the entry shares it.
    CDDObjectPtr& AddShared(std::int32_t id, std::shared_ptr<const CDDObject> object);
    // The same for a shared object that the caller keeps alive, unchanged,
    // for as long as the table holds the entry: the entry reads it as a
    // shared one without holding a count of it (IsShared answers true, the
    // first change copies it, and getShared hands out a pointer that holds
    // no count either).
    CDDObjectPtr& AddBorrowed(std::int32_t id, const CDDObject& object);
    // An empty table takes the run's objects as AddBorrowed takes each, in
    // one pass: the run's IDs ascend, so each entry goes at the end of the
    // ID order, all in one block of their number (or in the room
    // reserved). Answers the new entries in the run's order; a table that
    // holds entries takes nothing and answers none.
    std::span<SEntry> AddBorrowedRun(const CSharedStoreRun& run);
    // Room for `count` entries in all, so that adding up to them moves no
    // list of addresses and takes no further block: the entries still to
    // come get one block of their number.
    void Reserve(std::size_t count);
    // Empties the table and takes every entry of the set in its order.
    void TakeAll(CDDObjectSet&& objects);

    std::int32_t getCount() const { return static_cast<std::int32_t>(m_order.size()); }
    // The entry of the ID, or null.
    const CDDObjectPtr* getcItem(std::int32_t id) const;

    iterator getBegin() { return iterator(Order().begin()); }
    iterator getEnd() { return iterator(Order().end()); }
    const_iterator getcBegin() const { return const_iterator(Order().begin()); }
    const_iterator getcEnd() const { return const_iterator(Order().end()); }

    // The object set's complete frame.
    void Serialize(std::ostream& stream) const;

private:
    static constexpr std::size_t kBlockSize = 32;
    // The longest tail of IDs out of order: each new ID is looked for in it
    // one by one.
    static constexpr std::size_t kLongestTail = 64;

    // The entry reads the object without holding a count of it.
    static void Borrow(CDDObjectPtr& entry, const CDDObject& object);
    // The empty entry of a new ID in its place; throws as Add does.
    SEntry& PlaceNew(std::int32_t id);
    // A place for a new entry, in the last block or a new one.
    SEntry& NewEntry();
    // Makes the last block one of `count` new entries; what the previous
    // last block had left stays unused.
    void NewBlock(std::size_t count);
    // Whether the table holds the ID.
    bool Holds(std::int32_t id) const;
    // The order with its tail sorted in.
    const std::vector<SEntry*>& Order() const;

    std::vector<std::unique_ptr<SEntry[]>> m_blocks;
    // The next free entry of the last block, and how many it has left.
    SEntry* m_free = nullptr;
    std::size_t m_room = 0;
    // The addresses of the entries in ascending ID order up to m_sorted, in
    // the order added after it (the tail).
    mutable std::vector<SEntry*> m_order;
    mutable std::size_t m_sorted = 0;
    // The lowest and highest ID of the tail, while it has any.
    std::int32_t m_tailLowest = 0;
    std::int32_t m_tailHighest = 0;
};
