#include "core/processing/StoredObjects.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDObjectSet.h"
#include "core/values/BinaryIO.h"

#include <algorithm>
#include <utility>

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

CStoredObjects::SEntry& CStoredObjects::PlaceNew(std::int32_t id)
{
    bool held = false;
    const auto place = PlaceOf(id, held);
    if (held)
        ddcollection::ThrowDuplicateKey();
    // A failure to list the new place leaves a blank place behind, no entry.
    SEntry& entry = NewEntry();
    m_order.insert(place, &entry);
    entry.first = id;
    return entry;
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
}

const CDDObjectPtr* CStoredObjects::getcItem(std::int32_t id) const
{
    const auto found = std::lower_bound(m_order.begin(), m_order.end(), id,
                                        [](const SEntry* entry, std::int32_t key) { return entry->first < key; });
    return found != m_order.end() && (*found)->first == id ? &(*found)->second : nullptr;
}

void CStoredObjects::Serialize(std::ostream& stream) const
{
    binio::WriteInt32(stream, CDDObjectSet::ClassType);
    binio::WriteInt32(stream, ddcollection::kObjectVersion);
    binio::WriteInt32(stream, getCount());
    for (const SEntry* entry : m_order) {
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

// The description delivers its objects in ascending ID order: a new ID
// mostly belongs at the end.
std::vector<CStoredObjects::SEntry*>::iterator CStoredObjects::PlaceOf(std::int32_t id, bool& held)
{
    if (m_order.empty() || m_order.back()->first < id) {
        held = false;
        return m_order.end();
    }
    const auto place = std::lower_bound(m_order.begin(), m_order.end(), id,
                                        [](const SEntry* entry, std::int32_t key) { return entry->first < key; });
    held = place != m_order.end() && (*place)->first == id;
    return place;
}
