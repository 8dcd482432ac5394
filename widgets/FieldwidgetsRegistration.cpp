/*
 * Registers every entry of the library's class list in-process on construction and keeps each
 * returned cookie, so the destructor can revoke exactly those registrations.
 */
#include "widgets/FieldwidgetsRegistration.h"

#include "platform/com/ClassTable.h"
#include "widgets/FieldwidgetsClasses.h"

CFieldwidgetsRegistration::CFieldwidgetsRegistration()
{
    for (const plat::SClassEntry& entry : FieldwidgetsClassEntries())
        m_cookies.push_back(plat::CClassTable::RegisterInProcess(entry));
}

CFieldwidgetsRegistration::~CFieldwidgetsRegistration()
{
    for (DWORD cookie : m_cookies)
        plat::CClassTable::RevokeInProcess(cookie);
}
