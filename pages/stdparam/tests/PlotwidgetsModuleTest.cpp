// The server module Plotwidgets as an installation registers it, and the
// same class list registered in-process.
#include "pages/PlotwidgetsClasses.h"
#include "pages/PlotwidgetsRegistration.h"

#include "platform/com/ClassTable.h"
#include "platform/com/ServerRegistration.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <string>

using PlotwidgetsModuleTest = CComTest;

// The test registry object lives for the whole test, so it covers the registration call;
// CoFreeUnusedLibraries then asks COM to unload any library no longer in use.
TEST_F(PlotwidgetsModuleTest, TheModuleLoadsAndRegistersItself)
{
    CTestRegistry store;
    std::string error;
    EXPECT_EQ(plat::RegisterServerModule(PLOTWIDGETS_MODULE, error), S_OK) << error;
    CoFreeUnusedLibraries();
}

// In-process registration lasts while the registration object is in scope. Each entry's ProgID
// must resolve, and it must resolve to exactly the class id the list gives it.
TEST_F(PlotwidgetsModuleTest, TheRegistrationMakesEveryClassOfTheListCreatableByItsProgId)
{
    CPlotwidgetsRegistration registration;
    for (const plat::SClassEntry& entry : PlotwidgetsClassEntries()) {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(entry.progId.c_str(), &clsid), S_OK) << "registered";
        EXPECT_EQ(clsid, entry.clsid) << "under its class id";
    }
}
