#pragma once
// ObserverQueue: the observer manager's records (ObserverEntry, one per
// observed definition, under the definition's ID in ascending order) and
// the ServiceRing that orders their slots.
//
// An entry may be erased while its pairs stand in the ring; such a pair is
// stale and goes when it reaches the front (Advance, FrontEntry and
// FirstEntryOfAccess drop it), so that erasing never searches the ring.
// An entry whose pair for an access type is missing has that slot never
// served.
//
// Entries found are handed out as pointers into the queue: they stay
// valid until that entry is erased or the queue goes.
#include "sdk/ObserverEntry.h"
#include "sdk/ServiceRing.h"

#include <cstddef>
#include <cstdint>
#include <map>

class ObserverQueue {
public:
    using CEntries = std::map<std::int32_t, ObserverEntry>;

    virtual ~ObserverQueue() = default;

    // Adds a copy of the entry under the ID unless an entry for the ID
    // exists (that one is kept unchanged), then appends the pair (ID,
    // access) at the back of the ring unless the ring holds it already.
    // False, with nothing changed, for an access type other than online (0)
    // or offline (1).
    bool Insert(std::int32_t id, const ObserverEntry& entry, std::int32_t access);
    // Puts the pair at the front when the ring holds it; otherwise nothing.
    void MoveToFront(std::int32_t id, std::int32_t access);
    // The front pair goes to the back, the marker too; a stale front pair
    // is dropped instead.
    void Advance();
    // The entry of the front pair, stale front pairs dropped first; null
    // when the marker reaches the front.
    ObserverEntry* FrontEntry();
    // The first pair of that access type in front of the marker comes to
    // the front (a front pair of that type stays), stale ones dropped on
    // the way; its entry, or null when no live pair of that type precedes
    // the marker.
    ObserverEntry* FirstEntryOfAccess(std::int32_t access);
    // The ring holds nothing but the marker.
    bool IsIdle() const { return m_ring.IsIdle(); }
    // No entry, or exactly one entry while the marker is at the front.
    bool HasNothingToServe() const;

    const SServicePair& FrontPair() const { return m_ring.Front(); }
    bool MarkerAtFront() const { return m_ring.MarkerAtFront(); }
    const ServiceRing& Ring() const { return m_ring; }

    ObserverEntry* Find(std::int32_t id);
    const ObserverEntry* Find(std::int32_t id) const;
    // The entry goes; its pairs stay in the ring until they reach the front.
    bool Erase(std::int32_t id);
    CEntries::iterator Erase(CEntries::iterator position) { return m_entries.erase(position); }
    std::size_t EntryCount() const { return m_entries.size(); }

    CEntries::iterator begin() { return m_entries.begin(); }
    CEntries::iterator end() { return m_entries.end(); }
    CEntries::const_iterator begin() const { return m_entries.begin(); }
    CEntries::const_iterator end() const { return m_entries.end(); }

private:
    CEntries m_entries;
    ServiceRing m_ring;
};
