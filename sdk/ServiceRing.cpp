/*
 * Keeps the ring's pairs in a deque that the constructor seeds with the marker. Append,
 * MoveToFront and PullToFront add pairs or reorder them, and RotateFront and DropFront act only on
 * the front. No member removes the marker: DropFront skips it and IsServiceAccess keeps out its
 * access type.
 */
#include "sdk/ServiceRing.h"

#include <algorithm>

ServiceRing::ServiceRing()
{
    m_pairs.push_back(kMarker);
}

bool ServiceRing::Append(SServicePair pair)
{
    if (!IsServiceAccess(pair.access) || Contains(pair))
        return false;
    m_pairs.push_back(pair);
    return true;
}

bool ServiceRing::MoveToFront(SServicePair pair)
{
    if (!IsServiceAccess(pair.access))
        return false;
    const auto found = std::find(m_pairs.begin(), m_pairs.end(), pair);
    if (found == m_pairs.end())
        return false;
    if (found != m_pairs.begin()) {
        m_pairs.erase(found);
        m_pairs.push_front(pair);
    }
    return true;
}

bool ServiceRing::PullToFront(std::int32_t access)
{
    // The search stops at the marker, which always stands in the ring, so found never reaches end;
    // a pair of that access type behind the marker is not pulled.
    const auto found = std::find_if(m_pairs.begin(), m_pairs.end(), [access](const SServicePair& pair) {
        return pair.access == access || pair.access == kMarkerAccessType;
    });
    if (found->access == kMarkerAccessType)
        return false;
    if (found != m_pairs.begin()) {
        const SServicePair pair = *found;
        m_pairs.erase(found);
        m_pairs.push_front(pair);
    }
    return true;
}

void ServiceRing::RotateFront()
{
    m_pairs.push_back(m_pairs.front());
    m_pairs.pop_front();
}

void ServiceRing::DropFront()
{
    if (!MarkerAtFront())
        m_pairs.pop_front();
}

bool ServiceRing::Contains(SServicePair pair) const
{
    return std::find(m_pairs.begin(), m_pairs.end(), pair) != m_pairs.end();
}
