#pragma once
// CObjectRegistry: keeps the owners of wrapped objects alive. A wrapper
// counts its owner here while it lives (the wrapped object itself when it is
// a fresh object, else the top object it belongs to); the owner is deleted
// when the last wrapper that counts it goes.
//
// A registry is made by a Context, a GUI marshaler or a communication
// adaptor made on its own. A Context closes its registry when it goes: the
// registry deletes itself at once when empty, else with its last entry.
// Holders that are not wrappers (a GUI marshaler's queued work) keep a
// closed registry alive with Hold/Unhold: it goes when empty and unheld.
//
// One apartment uses a registry: nothing is locked.
#include "core/values/DDPersistent.h"

#include <cstdint>
#include <map>
#include <memory>

class CObjectRegistryEntry {
public:
    explicit CObjectRegistryEntry(CDDPersistent* object) : m_object(object) {}
    virtual ~CObjectRegistryEntry() = default;
    CObjectRegistryEntry(const CObjectRegistryEntry&) = delete;
    CObjectRegistryEntry& operator=(const CObjectRegistryEntry&) = delete;
    CObjectRegistryEntry(CObjectRegistryEntry&&) noexcept = default;
    CObjectRegistryEntry& operator=(CObjectRegistryEntry&&) noexcept = default;

    std::int32_t getCount() const { return m_count; }
    void Increment() { ++m_count; }
    // Deletes the object when the count falls to 0; true then.
    bool Decrement();

private:
    std::int32_t m_count = 0;
    CDDPersistent* m_object;
};

class CObjectRegistry {
public:
    CObjectRegistry() = default;
    // Deletes neither the registered objects nor the wrappers bound to it.
    virtual ~CObjectRegistry() = default;
    CObjectRegistry(const CObjectRegistry&) = delete;
    CObjectRegistry& operator=(const CObjectRegistry&) = delete;

    // One more user of `object` (null: nothing).
    void AddObject(CDDPersistent* object);
    // One user fewer: at 0 the object is deleted. A closed registry that is
    // left empty and unheld deletes itself.
    void ReleaseObject(CDDPersistent* object);
    // True when the registry deleted itself at once (it was empty and
    // unheld); else it lives on until emptied and unheld.
    bool Close();

    void Hold() { ++m_holds; }
    // A closed registry left empty by the last Unhold deletes itself.
    void Unhold();

    // The users counted for `object`, 0 when it has no entry.
    std::int32_t getCount(const CDDPersistent* object) const;
    std::size_t getSize() const { return m_entries.size(); }
    bool IsClosing() const { return m_closing; }

private:
    bool DeleteIfDone();

    // The entries lie in the map's nodes: registering an owner allocates
    // one node.
    std::map<const CDDPersistent*, CObjectRegistryEntry> m_entries;
    bool m_closing = false;
    std::int32_t m_holds = 0;
};
