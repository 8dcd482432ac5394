/*
 * Takes the section, then the flag; a nested try by the holder fails at the flag.
 */
#include "sdk/ProcessingLock.h"

bool CProcessingLock::TryEnter()
{
    m_section.lock();
    if (m_busy.load()) {
        m_section.unlock();
        return false;
    }
    m_busy.store(true);
    return true;
}

void CProcessingLock::Leave()
{
    m_busy.store(false);
    m_section.unlock();
}
