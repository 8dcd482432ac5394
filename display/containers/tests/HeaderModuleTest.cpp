// The header's face IHeaderControl at its slots with its dispatch entries,
// and the module Bannerlens registered as an installation registers it.
#include "display/containers/HeaderControl.h"
#include "platform/base/CodePage.h"
#include "platform/com/Guid.h"
#include "platform/joinery/testing/FaceNames.h"
#include "platform/joinery/testing/InterfaceSlots.h"
#include "platform/registry/Registry.h"
#include "testsupport/RegisteredDevlore.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a member case for IHeaderControl from its name and expected slot. The dispatch id is
// expected to be the slot minus 6, so Initialize at slot 7 has id 1. `u## #fn` turns the member
// into a UTF-16 name such as u"Initialize".
#define MEMBER(fn, slot) JOINERY_MEMBER(IHeaderControl, fn, slot, u## #fn, slot - 6)

TEST(HeaderControlFaceTest, EveryMemberSitsAtItsSlotWithItsDispatchEntry)
{
    const joinery::SMemberCase cases[] = {
        MEMBER(Initialize, 7),       MEMBER(SetOnline, 8),  MEMBER(SetOffline, 9),
        MEMBER(Disconnect, 10),      MEMBER(SetResourceInstance, 11),
        MEMBER(OnLanguageIDChange, 12), MEMBER(Connect, 13), MEMBER(GetNeededHeight, 14),
        MEMBER(LockGUI, 15),         MEMBER(UnlockGUI, 16),
    };
    // Each member must sit at its listed slot and have a dispatch entry that carries both its name
    // and its id.
    for (const joinery::SMemberCase& c : cases) {
        EXPECT_EQ(c.slot, c.expectedSlot) << c.member;
        EXPECT_TRUE(c.dispatched) << c.member << " has no dispatch entry with its name and id";
    }
}

TEST(HeaderControlFaceTest, EachDualFaceAnswersItsOwnMemberNames)
{
    // Creates a real header object, so the names are looked up on the object as it is built, not
    // on a double.
    const auto header = plat::CreateComObject<CHeaderControl>();
    IUnknown* object = static_cast<IHeaderControl*>(header.Get());
    // An empty string means that the face answered every member name of the interface.
    EXPECT_EQ(joinery::NamesTheFaceMisses<IHeaderControl>(object), "") << "IHeaderControl";
    EXPECT_EQ(joinery::NamesTheFaceMisses<IBaseDisplayDlg>(object), "") << "IBaseDisplayDlg";
}

TEST(BannerlensModule, RegistersTheHeaderAsAnInstallationDoes)
{
    // The registration below writes into this test registry, and the keys are read back from it.
    CTestRegistry registry;
    std::string error;
    // Registers the module as an installation would. On failure, `error` holds the reason and the
    // test stops.
    const auto module = CRegisteredDevlore::Register(BANNERLENS_MODULE, error);
    ASSERT_TRUE(module) << error;
    const std::u16string key = u"SOFTWARE\\Classes\\CLSID\\" + plat::GuidToString(bannerlens::CLSID_HeaderControl);
    // The class key must carry the Control, Insertable and Programmable subkeys, which are checked
    // only for their presence.
    for (const char16_t* sub : {u"\\Control", u"\\Insertable", u"\\Programmable"})
        EXPECT_TRUE(plat::CRegistry::Machine().KeyExists(key + sub)) << plat::Utf16ToUtf8(sub);
    struct SValue {
        const char16_t* sub;
        std::u16string text;
    };
    // The expected default values under the class key. An empty subkey stands for the class key
    // itself. The toolbox bitmap names the module file with resource 101.
    const SValue values[] = {
        {u"", u"X27DTM.HeaderControl Class"},
        {u"\\MiscStatus\\1", u"131473"},
        {u"\\Version", u"1.0"},
        {u"\\ToolboxBitmap32", plat::Utf8ToUtf16(BANNERLENS_MODULE) + u", 101"},
        {u"\\TypeLib", plat::GuidToString(bannerlens::LIBID_BANNERLENSLib)},
        {u"\\ProgID", u"X27Gui.HeaderControl.1"},
    };
    for (const SValue& v : values)
        EXPECT_EQ(DefaultText(key + v.sub), v.text) << plat::Utf16ToUtf8(v.sub);
    // The version-independent ProgID points through CurVer at the versioned one.
    EXPECT_EQ(DefaultText(u"SOFTWARE\\Classes\\X27Gui.HeaderControl\\CurVer"), u"X27Gui.HeaderControl.1") << "CurVer";
    // No object was created, so the module reports that it can be unloaded.
    EXPECT_EQ(module->CanUnloadNow(), S_OK) << "nothing created";
}

} // namespace
