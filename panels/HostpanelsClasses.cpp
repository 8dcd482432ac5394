#include "panels/HostpanelsClasses.h"

#include "panels/pages/ModalMessage.h"

std::vector<plat::SClassEntry> HostpanelsClassEntries()
{
    return {ModalMessageClassEntry()};
}
