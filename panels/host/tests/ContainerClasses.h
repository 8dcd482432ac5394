#pragma once
// CContainerClasses: what a panel container needs registered to be made, for
// as long as the object lives: the panel library's classes in-process, the
// page library's in-place message box (and none of its pages, which a test
// may stand in for) and the asynchronizer module of the container's timers,
// into the registry store in force (a test's store is made first).
#include "panels/HostpanelsRegistration.h"
#include "platform/com/InProcessRegistration.h"

class CContainerClasses {
public:
    // std::runtime_error when the asynchronizer module cannot be registered.
    CContainerClasses();

private:
    CHostpanelsRegistration m_panels;
    plat::CInProcessRegistration m_msgBox;
};
