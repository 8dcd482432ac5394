/*
 * Builds the one class list that both the server module and the in-process registration use, and
 * the helper each page uses to fill its entry.
 */
#include "pages/PlotwidgetsClasses.h"

#include "pages/stdparam/MsgBox.h"
#include "pages/stdparam/StdParam.h"
#include "pages/trend/StdTrend.h"

#include <utility>

std::vector<plat::SClassEntry> PlotwidgetsClassEntries()
{
    // The list's order is trend page, standard page, message box.
    return {ctrlStdTrend::ClassEntry(), ctrlStdParam::ClassEntry(), clsMsgBox::ClassEntry()};
}

plat::SClassEntry PageClassEntry(REFCLSID clsid, std::u16string_view progId, std::u16string description,
                                 plat::CreateInstanceFn create)
{
    plat::SClassEntry entry;
    entry.clsid = clsid;
    entry.progId = progId;
    // The versioned ID appends ".1" to the ProgID, so "Plotwidgets.Page" becomes
    // "Plotwidgets.Page.1".
    entry.versionedProgId = std::u16string(progId) + u".1";
    entry.description = std::move(description);
    entry.create = create;
    return entry;
}
