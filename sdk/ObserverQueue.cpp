/*
 * Implements the queue on its ID-keyed entry map and the service ring; ring pairs whose entry was
 * erased are dropped only when they reach the front.
 */
#include "sdk/ObserverQueue.h"

bool ObserverQueue::Insert(std::int32_t id, const ObserverEntry& entry, std::int32_t access)
{
    // Other access types are refused before the map or ring changes.
    if (!ServiceRing::IsServiceAccess(access))
        return false;
    // try_emplace leaves an existing entry for the ID untouched.
    m_entries.try_emplace(id, entry);
    m_ring.Append({id, access});
    return true;
}

void ObserverQueue::MoveToFront(std::int32_t id, std::int32_t access)
{
    m_ring.MoveToFront({id, access});
}

void ObserverQueue::Advance()
{
    // The marker is rotated, never dropped; a live pair rotates to the back.
    if (m_ring.MarkerAtFront() || Find(m_ring.Front().id))
        m_ring.RotateFront();
    else
        m_ring.DropFront();
}

ObserverEntry* ObserverQueue::FrontEntry()
{
    while (!m_ring.MarkerAtFront()) {
        if (ObserverEntry* entry = Find(m_ring.Front().id))
            return entry;
        m_ring.DropFront();
    }
    return nullptr;
}

ObserverEntry* ObserverQueue::FirstEntryOfAccess(std::int32_t access)
{
    while (m_ring.PullToFront(access)) {
        if (ObserverEntry* entry = Find(m_ring.Front().id))
            return entry;
        m_ring.DropFront();
    }
    return nullptr;
}

bool ObserverQueue::HasNothingToServe() const
{
    switch (m_entries.size()) {
    case 0:
        return true;
    case 1:
        // With one entry, nothing remains to serve only while the marker leads.
        return m_ring.MarkerAtFront();
    default:
        return false;
    }
}

ObserverEntry* ObserverQueue::Find(std::int32_t id)
{
    const auto found = m_entries.find(id);
    return found == m_entries.end() ? nullptr : &found->second;
}

const ObserverEntry* ObserverQueue::Find(std::int32_t id) const
{
    const auto found = m_entries.find(id);
    return found == m_entries.end() ? nullptr : &found->second;
}

bool ObserverQueue::Erase(std::int32_t id)
{
    return m_entries.erase(id) > 0;
}
