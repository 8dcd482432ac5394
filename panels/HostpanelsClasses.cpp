/*
 * Builds a new vector on each call from each panel's own entry function: nine entries, the message
 * entry from a free function and the rest from static ClassEntry members. The server module and
 * the in-process registration both take this list.
 */
#include "panels/HostpanelsClasses.h"

#include "panels/host/BottomBarControl.h"
#include "panels/host/DTMStatus.h"
#include "panels/host/GUIContainer.h"
#include "panels/pages/AboutPage.h"
#include "panels/pages/CompareGrid.h"
#include "panels/pages/ComparePage.h"
#include "panels/pages/CompareRow.h"
#include "panels/pages/Diagnosis.h"
#include "panels/pages/ModalMessage.h"

std::vector<plat::SClassEntry> HostpanelsClassEntries()
{
    return {ModalMessageClassEntry(), ctrlDTMStatus::ClassEntry(), BottomBarControl::ClassEntry(), ctrlGUIContainer::ClassEntry(),
            ctrlGrid::ClassEntry(),
            ctrlRow::ClassEntry(), ctrlAbout::ClassEntry(), ctrlCompare::ClassEntry(),
            hostpanels::clsDiagnosis::ClassEntry()};
}
