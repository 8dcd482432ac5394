// The module Popuplens registered as an installation does registers the
// display dialog with its control keys and type library.
#include "display/containers/PopuplensLib.h"
#include "platform/base/CodePage.h"
#include "platform/com/Guid.h"
#include "platform/registry/Registry.h"
#include "testsupport/RegisteredDevlore.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PopuplensModule, RegistersTheDisplayDialogAsAnInstallationDoes)
{
    // Registration writes under the machine hive, where every later check reads the keys back; the
    // test registry is set up before the module registers.
    CTestRegistry registry;
    std::string error;
    // A null module means registration failed, and the assertion prints the reason that Register
    // wrote into error.
    const auto module = CRegisteredDevlore::Register(POPUPLENS_MODULE, error);
    ASSERT_TRUE(module) << error;
    const std::u16string key =
        u"SOFTWARE\\Classes\\CLSID\\" + plat::GuidToString(popuplens::CLSID_DisplayDlgControl);
    // These three subkeys only have to exist under the class key; their values are not compared.
    for (const char16_t* sub : {u"\\Control", u"\\Insertable", u"\\Programmable"})
        EXPECT_TRUE(plat::CRegistry::Machine().KeyExists(key + sub)) << plat::Utf16ToUtf8(sub);
    struct SValue {
        const char16_t* sub;
        std::u16string text;
    };
    // Each row pairs a subkey of the class key with its expected default text; the empty subkey
    // checks the class key itself.
    const SValue values[] = {
        {u"", u"X27DTM.DisplayDlgControl Class"},
        {u"\\MiscStatus\\1", u"131473"},
        {u"\\Version", u"1.0"},
        {u"\\ToolboxBitmap32", plat::Utf8ToUtf16(POPUPLENS_MODULE) + u", 101"},
        {u"\\TypeLib", plat::GuidToString(popuplens::LIBID_POPUPLENSLib)},
        {u"\\ProgID", u"X27Gui.DisplayDlgControl.1"},
    };
    for (const SValue& v : values)
        EXPECT_EQ(DefaultText(key + v.sub), v.text) << plat::Utf16ToUtf8(v.sub);
    EXPECT_EQ(DefaultText(u"SOFTWARE\\Classes\\X27Gui.DisplayDlgControl\\CurVer"), u"X27Gui.DisplayDlgControl.1")
        << "CurVer";
    // CanUnloadNow answers S_OK because this test created no object through the module.
    EXPECT_EQ(module->CanUnloadNow(), S_OK) << "nothing created";
}

} // namespace
