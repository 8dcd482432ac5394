#include "panels/HostpanelsClasses.h"

#include "panels/host/BottomBarControl.h"
#include "panels/host/DTMStatus.h"
#include "panels/pages/ModalMessage.h"

std::vector<plat::SClassEntry> HostpanelsClassEntries()
{
    return {ModalMessageClassEntry(), ctrlDTMStatus::ClassEntry(), BottomBarControl::ClassEntry()};
}
