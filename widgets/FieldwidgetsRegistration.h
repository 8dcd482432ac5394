#pragma once
// CFieldwidgetsRegistration: the library's classes registered in-process
// (the code linked into the test, scene or bench, not the module) for as
// long as the object lives, so that they are created by ProgID and class id
// as the other deliverables create them.
#include "platform/com/WinTypes.h"

#include <vector>

class CFieldwidgetsRegistration {
public:
    CFieldwidgetsRegistration();
    ~CFieldwidgetsRegistration();
    CFieldwidgetsRegistration(const CFieldwidgetsRegistration&) = delete;
    CFieldwidgetsRegistration& operator=(const CFieldwidgetsRegistration&) = delete;

private:
    std::vector<DWORD> m_cookies;
};
