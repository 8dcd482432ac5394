#pragma once
// CHostpanelsRegistration: the library's class list registered in-process
// for as long as the object lives (plat::CInProcessRegistration).
#include "panels/HostpanelsClasses.h"
#include "platform/com/InProcessRegistration.h"

class CHostpanelsRegistration : public plat::CInProcessRegistration {
public:
    CHostpanelsRegistration() : CInProcessRegistration(HostpanelsClassEntries()) {}
};
