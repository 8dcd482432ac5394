#pragma once
// ServiceRing: the round-robin order in which the observer manager serves
// its slots, a double-ended queue of (definition ID, access type) pairs.
// One cycle marker stands among them and separates one pass over all slots
// from the next: the manager serves the front pair and sends it to the
// back, and a cycle is complete when the marker reaches the front. The
// constructor puts the marker in and nothing takes it out; only its access
// type (-1) tells it apart, its ID is one that no definition uses.
//
// The ring knows nothing of the records behind its pairs; ObserverQueue
// drops the pairs whose record is gone.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>

struct SServicePair {
    std::int32_t id = 0;
    std::int32_t access = 0;

    bool operator==(const SServicePair&) const = default;
};

class ServiceRing {
public:
    static constexpr std::int32_t kOnline = 0;
    static constexpr std::int32_t kOffline = 1;
    static constexpr std::int32_t kMarkerAccessType = -1;
    static constexpr std::int32_t kMarkerId = std::numeric_limits<std::int32_t>::min();
    static constexpr SServicePair kMarker{kMarkerId, kMarkerAccessType};

    ServiceRing();
    virtual ~ServiceRing() = default;

    // Only online and offline pairs enter the ring, so the marker stays the
    // only pair of its access type.
    static bool IsServiceAccess(std::int32_t access) { return access == kOnline || access == kOffline; }

    // Appends the pair at the back unless it stands anywhere in the ring
    // (its place is then kept). False when it was not appended.
    bool Append(SServicePair pair);
    // Takes the pair out of its place and puts it at the front; false when
    // the ring does not hold it (nothing changes). The marker is no pair a
    // caller moves.
    bool MoveToFront(SServicePair pair);
    // The first pair of that access type in front of the marker goes to
    // the front (a front pair of that type stays where it is); false when
    // no such pair precedes the marker.
    bool PullToFront(std::int32_t access);

    const SServicePair& Front() const { return m_pairs.front(); }
    bool MarkerAtFront() const { return m_pairs.front().access == kMarkerAccessType; }
    // The front pair, the marker too, goes to the back.
    void RotateFront();
    // Removes the front pair; the marker stays.
    void DropFront();

    bool Contains(SServicePair pair) const;
    // Nothing but the marker.
    bool IsIdle() const { return m_pairs.size() == 1; }
    std::size_t Size() const { return m_pairs.size(); }

    using CPairs = std::deque<SServicePair>;
    CPairs::const_iterator begin() const { return m_pairs.begin(); }
    CPairs::const_iterator end() const { return m_pairs.end(); }

private:
    CPairs m_pairs;
};
