#pragma once
// CObjectLock: the token of a data store's logical lock on one definition.
// Locks refuse rather than wait; destroying the token hands the lock back to
// the store that issued it, on every path out of the holder's scope.
#include "core/model/DDDefinition.h"

#include <cstdint>
#include <functional>

class CObjectLock {
public:
    // Called with the definition's ID when the token is destroyed.
    using Release = std::function<void(std::int32_t id)>;

    CObjectLock(const CDDDefinition& definition, Release release);
    virtual ~CObjectLock();

    CObjectLock(const CObjectLock&) = delete;
    CObjectLock& operator=(const CObjectLock&) = delete;

    // The ID of the locked definition.
    std::int32_t getID() const { return m_id; }

private:
    std::int32_t m_id;
    Release m_release;
};
