// The server module Fieldwidgets as an installation registers it, the same
// class list registered in-process, and a row made through the module and
// driven by name as a script drives it.
#include "widgets/FieldwidgetsClasses.h"
#include "widgets/FieldwidgetsRegistration.h"

#include "platform/com/ClassTable.h"
#include "platform/com/ServerRegistration.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/platform/ScriptClient.h"
#include "widgets/edit/FieldwidgetsLib.h"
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

TEST_F(FieldwidgetsModuleTest, ARowMadeByProgIdFromTheRegisteredModuleIsDrivenByName)
{
    CTestRegistry store;
    std::string error;
    ASSERT_EQ(plat::RegisterServerModule(FIELDWIDGETS_MODULE, error), S_OK) << error;
    plat::CTopLevelSite site;
    ASSERT_EQ(site.Create(u"Fieldwidgets.KVXEdit", 4500, 315), S_OK) << "made by its ProgID through the module";
    CScriptObject row(site.Object());
    ASSERT_FALSE(row.IsEmpty());

    EXPECT_EQ(row.Put(u"LabelText", plat::CVariant(u"Pressure")), S_OK);
    EXPECT_EQ(row.Put(u"UnitText", plat::CVariant(u"bar")), S_OK);
    EXPECT_EQ(row.Put(u"Value", plat::CVariant(u"12.5")), S_OK);
    EXPECT_EQ(plat::BstrView(row.Get(u"LabelText").value.bstrVal), u"Pressure");
    EXPECT_EQ(plat::BstrView(row.Get(u"ValueText").value.bstrVal), u"12.5");
    EXPECT_EQ(row.Get(u"ValueChanged").value.iVal, VARIANT_FALSE) << "the value shown is the baseline";
    EXPECT_EQ(row.Get(u"hwnd").value.vt, VT_I8) << "a pointer-sized handle";
    EXPECT_EQ(row.Get(u"ValueError").value.lVal, kvxErrorNone);
    EXPECT_EQ(row.Call(u"NoSuchMember").hr, DISP_E_UNKNOWNNAME);
    site.Show();
    EXPECT_EQ(row.Get(u"Redraw").value.iVal, VARIANT_TRUE) << "shown: laid out from now on";
    site.Destroy();
}
