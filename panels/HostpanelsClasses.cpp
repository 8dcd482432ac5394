#include "panels/HostpanelsClasses.h"

#include "panels/pages/CompareGrid.h"
#include "panels/pages/CompareRow.h"
#include "panels/pages/ModalMessage.h"

std::vector<plat::SClassEntry> HostpanelsClassEntries()
{
    return {ModalMessageClassEntry(), ctrlGrid::ClassEntry(), ctrlRow::ClassEntry()};
}
