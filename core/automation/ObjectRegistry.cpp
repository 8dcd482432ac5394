/*
 * Counts the wrappers using each registered owner and deletes the owner when its count reaches
 * zero. AddObject makes an entry on first use and raises its count. ReleaseObject lowers it; at
 * the last user it moves the entry out of the map before deleting the owner. A pointer with no
 * entry changes nothing. Close, Unhold and ReleaseObject each end in DeleteIfDone, which deletes
 * the registry once it is closed, empty and unheld.
 */
#include "core/automation/ObjectRegistry.h"

bool CObjectRegistryEntry::Decrement()
{
    if (--m_count > 0)
        return false;
    delete m_object;
    m_object = nullptr;
    return true;
}

void CObjectRegistry::AddObject(CDDPersistent* object)
{
    if (!object)
        return;
    const auto entry = m_entries.try_emplace(object, object).first;
    entry->second.Increment();
}

void CObjectRegistry::ReleaseObject(CDDPersistent* object)
{
    if (!object)
        return;
    const auto found = m_entries.find(object);
    if (found != m_entries.end() && found->second.getCount() <= 1) {
        // The entry leaves the map before the owner goes: an owner's
        // destructor may release wrappers of its own.
        CObjectRegistryEntry entry = std::move(found->second);
        m_entries.erase(found);
        entry.Decrement();
    } else if (found != m_entries.end()) {
        found->second.Decrement();
    }
    DeleteIfDone();
}

bool CObjectRegistry::Close()
{
    m_closing = true;
    return DeleteIfDone();
}

void CObjectRegistry::Unhold()
{
    if (m_holds > 0)
        --m_holds;
    DeleteIfDone();
}

std::int32_t CObjectRegistry::getCount(const CDDPersistent* object) const
{
    const auto found = m_entries.find(object);
    return found == m_entries.end() ? 0 : found->second.getCount();
}

bool CObjectRegistry::DeleteIfDone()
{
    if (!m_closing || !m_entries.empty() || m_holds > 0)
        return false;
    // Nothing may touch the registry after this; each caller of DeleteIfDone returns straight
    // after it.
    delete this;
    return true;
}
