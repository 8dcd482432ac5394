// The server module Fieldwidgets as an installation registers it, and the
// same class list registered in-process.
#include "widgets/FieldwidgetsClasses.h"
#include "widgets/FieldwidgetsRegistration.h"

#include "platform/com/ClassTable.h"
#include "platform/com/ServerRegistration.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <string>

using FieldwidgetsModuleTest = CComTest;

TEST_F(FieldwidgetsModuleTest, TheModuleLoadsAndRegistersItself)
{
    CTestRegistry store;
    std::string error;
    EXPECT_EQ(plat::RegisterServerModule(FIELDWIDGETS_MODULE, error), S_OK) << error;
}

TEST_F(FieldwidgetsModuleTest, TheRegistrationMakesEveryClassOfTheListCreatableByItsProgId)
{
    CFieldwidgetsRegistration registration;
    for (const plat::SClassEntry& entry : FieldwidgetsClassEntries()) {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(entry.progId.c_str(), &clsid), S_OK) << "registered";
        EXPECT_EQ(clsid, entry.clsid) << "under its class id";
    }
}
