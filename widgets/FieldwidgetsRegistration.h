#pragma once
// CFieldwidgetsRegistration: the library's class list registered in-process
// for as long as the object lives (plat::CInProcessRegistration).
#include "platform/com/InProcessRegistration.h"
#include "widgets/FieldwidgetsClasses.h"

class CFieldwidgetsRegistration : public plat::CInProcessRegistration {
public:
    CFieldwidgetsRegistration() : CInProcessRegistration(FieldwidgetsClassEntries()) {}
};
