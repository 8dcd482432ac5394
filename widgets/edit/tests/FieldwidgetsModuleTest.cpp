// The server module Fieldwidgets as an installation registers it, and the
// same class list registered in-process.
#include "widgets/FieldwidgetsClasses.h"
#include "widgets/FieldwidgetsRegistration.h"

#include "platform/com/ClassTable.h"
#include "platform/com/ServerRegistration.h"
#include "platform/ui/Picture.h"
#include "platform/ui/ole/OlePicture.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/ScriptClient.h"
#include "testsupport/platform/TestRegistry.h"
#include "widgets/edit/FieldwidgetsLib.h"

#include <gtest/gtest.h>

#include <string>

using FieldwidgetsModuleTest = CComTest;

TEST_F(FieldwidgetsModuleTest, TheModuleLoadsAndRegistersItselfAndCarriesTheBuiltInImages)
{
    CTestRegistry store;
    std::string error;
    ASSERT_EQ(plat::RegisterServerModule(FIELDWIDGETS_MODULE, error), S_OK) << error;

    const CScriptObject images = CScriptObject::Create(u"Fieldwidgets.KVXImageList");
    ASSERT_FALSE(images.IsEmpty()) << "made by the module";
    const SScriptResult question = images.Get(u"Image", {plat::CVariant(static_cast<INT>(kvxImageQuestion))});
    ASSERT_EQ(question.value.vt, VT_DISPATCH) << "a picture";
    plat::CComPtr<IPicture> picture;
    ASSERT_EQ(question.value.pdispVal->QueryInterface(IPicture::kIid, picture.OutVoid()), S_OK);
    ASSERT_NE(picture->Pixels(), nullptr) << "from the module's own resources";
    EXPECT_EQ(picture->Pixels()->Width(), 32) << "a message icon";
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
