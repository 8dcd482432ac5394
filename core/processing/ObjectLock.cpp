#include "core/processing/ObjectLock.h"

#include <utility>

CObjectLock::CObjectLock(const CDDDefinition& definition, Release release)
    : m_id(definition.getID()), m_release(std::move(release))
{
}

CObjectLock::~CObjectLock()
{
    // A store that cannot take the lock back must not turn the holder's
    // unwinding into a termination.
    try {
        if (m_release)
            m_release(m_id);
    } catch (...) {
    }
}
