#include "core/processing/StoredObjects.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDObjectSet.h"
#include "core/processing/SharedStoreRun.h"
#include "core/values/BinaryIO.h"

#include <algorithm>
#include <utility>

namespace {

// Where the ID is, or would go, among entries in ascending ID order.
template <class Iterator>
Iterator PlaceOfId(Iterator first, Iterator last, std::int32_t id)
{
    return std::lower_bound(first, last, id,
                            [](const CStoredObjects::SEntry* entry, std::int32_t key) { return entry->first < key; });
}

} // namespace

CDDObjectPtr& CStoredObjects::Add(std::int32_t id, CDDObjectPtr object)
{
    CDDObjectPtr& entry = PlaceNew(id).second;
    entry = std::move(object);
    return entry;
}

CDDObjectPtr& CStoredObjects::AddShared(std::int32_t id, std::shared_ptr<const CDDObject> object)
{
    CDDObjectPtr& entry = PlaceNew(id).second;
    entry.Share(std::move(object));
    return entry;
}

// The entry holds no count: an empty owner with the object's address.
CDDObjectPtr& CStoredObjects::AddBorrowed(std::int32_t id, const CDDObject& object)
{
    CDDObjectPtr& entry = PlaceNew(id).second;
    Borrow(entry, object);
    return entry;
}

void CStoredObjects::Borrow(CDDObjectPtr& entry, const CDDObject& object)
{
    entry.Share(std::shared_ptr<const CDDObject>(std::shared_ptr<const CDDObject>(), &object));
}

// The description delivers its objects in ascending ID order: a new ID
// mostly goes at the end.
CStoredObjects::SEntry& CStoredObjects::PlaceNew(std::int32_t id)
{
    const bool inOrder = m_sorted == m_order.size() && (m_order.empty() || m_order.back()->first < id);
    if (!inOrder) {
        if (m_order.size() - m_sorted >= kLongestTail)
            Order();
        if (Holds(id))
            ddcollection::ThrowDuplicateKey();
    }
    // A failure to list the new place leaves a blank place behind, no entry.
    SEntry& entry = NewEntry();
    m_order.push_back(&entry);
    entry.first = id;
    if (inOrder) {
        m_sorted = m_order.size();
    } else if (m_order.size() - m_sorted == 1) {
        m_tailLowest = id;
        m_tailHighest = id;
    } else {
        m_tailLowest = std::min(m_tailLowest, id);
        m_tailHighest = std::max(m_tailHighest, id);
    }
    return entry;
}

std::span<CStoredObjects::SEntry> CStoredObjects::AddBorrowedRun(const CSharedStoreRun& run)
{
    const std::vector<CSharedStoreRun::SEntry>& objects = run.Entries();
    const std::size_t count = objects.size();
    if (!m_order.empty() || count == 0)
        return {};
    m_order.reserve(count);
    if (count > m_room)
        NewBlock(count);
    const std::span<SEntry> added(m_free, count);
    m_free += count;
    m_room -= count;
    for (std::size_t n = 0; n < count; ++n) {
        added[n].first = objects[n].id;
        Borrow(added[n].second, *objects[n].object);
        m_order.push_back(&added[n]);
    }
    m_sorted = m_order.size();
    return added;
}

// An ID below the sorted part, as the reserved ones are, is looked for in
// the tail alone, and there only between the tail's lowest and highest.
bool CStoredObjects::Holds(std::int32_t id) const
{
    const auto head = m_order.begin() + static_cast<std::ptrdiff_t>(m_sorted);
    if (m_sorted > 0 && id >= m_order.front()->first) {
        const auto found = PlaceOfId(m_order.begin(), head, id);
        if (found != head && (*found)->first == id)
            return true;
    }
    if (head == m_order.end() || id < m_tailLowest || id > m_tailHighest)
        return false;
    return std::any_of(head, m_order.end(), [id](const SEntry* entry) { return entry->first == id; });
}

const std::vector<CStoredObjects::SEntry*>& CStoredObjects::Order() const
{
    if (m_sorted == m_order.size())
        return m_order;
    const auto byId = [](const SEntry* left, const SEntry* right) { return left->first < right->first; };
    const auto head = m_order.begin() + static_cast<std::ptrdiff_t>(m_sorted);
    std::sort(head, m_order.end(), byId);
    std::inplace_merge(m_order.begin(), head, m_order.end(), byId);
    m_sorted = m_order.size();
    return m_order;
}

// A store reserves for the whole description at once: its entries then lie
// in one allocation instead of a block of 32 each, the last one part empty.
void CStoredObjects::Reserve(std::size_t count)
{
    m_order.reserve(count);
    const std::size_t coming = count > m_order.size() ? count - m_order.size() : 0;
    if (coming > m_room)
        NewBlock(coming);
}

void CStoredObjects::TakeAll(CDDObjectSet&& objects)
{
    m_order.clear();
    m_sorted = 0;
    m_blocks.clear();
    m_free = nullptr;
    m_room = 0;
    Reserve(static_cast<std::size_t>(objects.getCount()));
    for (auto entry = objects.getBegin(); entry != objects.getEnd(); ++entry) {
        SEntry& taken = NewEntry();
        taken.first = entry->first;
        taken.second = std::move(entry->second);
        m_order.push_back(&taken);
    }
    m_sorted = m_order.size();
}

const CDDObjectPtr* CStoredObjects::getcItem(std::int32_t id) const
{
    const std::vector<SEntry*>& order = Order();
    const auto found = PlaceOfId(order.begin(), order.end(), id);
    return found != order.end() && (*found)->first == id ? &(*found)->second : nullptr;
}

void CStoredObjects::Serialize(std::ostream& stream) const
{
    binio::WriteInt32(stream, CDDObjectSet::ClassType);
    binio::WriteInt32(stream, ddcollection::kObjectVersion);
    binio::WriteInt32(stream, getCount());
    for (const SEntry* entry : Order()) {
        binio::WriteInt32(stream, entry->first);
        entry->second.Serialize(stream);
    }
}

CStoredObjects::SEntry& CStoredObjects::NewEntry()
{
    if (m_room == 0)
        NewBlock(kBlockSize);
    --m_room;
    return *m_free++;
}

void CStoredObjects::NewBlock(std::size_t count)
{
    m_blocks.push_back(std::make_unique<SEntry[]>(count));
    m_free = m_blocks.back().get();
    m_room = count;
}
