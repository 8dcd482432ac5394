/*
 * Registers each class entry in-process on construction, keeping the returned cookies, and revokes
 * every cookie on destruction in registration order.
 */
#include "platform/com/InProcessRegistration.h"

#include "platform/com/ClassTable.h"

namespace plat {

CInProcessRegistration::CInProcessRegistration(const std::vector<SClassEntry>& entries)
{
    m_cookies.reserve(entries.size());
    for (const SClassEntry& entry : entries)
        m_cookies.push_back(CClassTable::RegisterInProcess(entry));
}

CInProcessRegistration::~CInProcessRegistration()
{
    for (const DWORD cookie : m_cookies)
        CClassTable::RevokeInProcess(cookie);
}

} // namespace plat
