// Devlore as a COM server module: what its DllRegisterServer writes for the
// four classes of its object map (and leaves out for the classes that are
// not in it), and its lock count, which keeps it loaded while one of its
// objects lives, also in a program that has class objects of its own.
#include "platform/com/ClassFactory.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ComPtr.h"
#include "testsupport/RegisteredDevloreTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr const char16_t* kDevloreTypeLibraryText = u"{AD355C88-322C-410B-AE76-9FCED7EF8634}";

class DevloreServerTest : public CRegisteredDevloreTest {
protected:
    // The default text of a key, empty when it has none.
    std::u16string KeyText(const std::u16string& key, const std::u16string& name = u"") const
    {
        plat::CRegistryValue value;
        return m_registry.GetValue(u"SOFTWARE\\Classes\\" + key, name, value) == plat::ERegistryResult::Ok ? value.Text()
                                                                                                         : u"";
    }
    bool KeyExists(const std::u16string& key) const { return m_registry.KeyExists(u"SOFTWARE\\Classes\\" + key); }
};

TEST_F(DevloreServerTest, RegistersTheFourClassesOfItsObjectMap)
{
    const struct {
        std::u16string progId;
        std::u16string clsid;
        std::u16string description;
        std::u16string threadingModel;
        bool currentVersionAndProgrammable;
    } classes[] = {
        {u"Devlore.Context", u"{A85602E3-F910-4906-A153-1EBC52FDF0F7}", u"Context Class", u"Apartment", true},
        {u"Devlore.DDGUIMarshaler", u"{8FB8EBB2-EF2F-4041-ABC1-26BFFB3D9CFB}", u"DDGUIMarshaler Class", u"Apartment",
         true},
        {u"Devlore.CommSimConnector", u"{F035A64B-D9FD-4EEA-8103-9F8414C80D88}", u"CommSimConnector Class",
         u"Apartment", true},
        {u"Devlore.ResourceProvider", u"{BF195AD4-A023-4568-B958-DE837C28E1DA}", u"Devlore.ResourceProvider-Klasse",
         u"both", false},
    };
    for (const auto& c : classes) {
        const std::string label(c.progId.begin(), c.progId.end());
        const std::u16string clsidKey = u"CLSID\\" + c.clsid;
        EXPECT_EQ(KeyText(c.progId + u"\\CLSID"), c.clsid) << label;
        EXPECT_EQ(KeyText(c.progId + u".1\\CLSID"), c.clsid) << label;
        EXPECT_EQ(KeyText(c.progId), c.description) << label;
        EXPECT_EQ(KeyText(clsidKey), c.description) << label;
        EXPECT_EQ(KeyText(clsidKey + u"\\ProgID"), c.progId + u".1") << label;
        EXPECT_EQ(KeyText(clsidKey + u"\\VersionIndependentProgID"), c.progId) << label;
        EXPECT_EQ(KeyText(clsidKey + u"\\InprocServer32", u"ThreadingModel"), c.threadingModel) << label;
        EXPECT_EQ(KeyText(clsidKey + u"\\TypeLib"), kDevloreTypeLibraryText) << label;
        EXPECT_EQ(KeyExists(c.progId + u"\\CurVer"), c.currentVersionAndProgrammable) << label;
        EXPECT_EQ(KeyExists(clsidKey + u"\\Programmable"), c.currentVersionAndProgrammable) << label;
    }

    const struct {
        const char* label;
        std::u16string key;
    } unregistered[] = {
        {"the types factory by name", u"Devlore.KVXPBTypesFactory"},
        {"the types factory by class id", u"CLSID\\{C9587613-B701-4995-B9A8-263F670EBCAC}"},
        {"the trace connector", u"CLSID\\{2D5CC511-F250-40C1-BE2D-6E655275CF6E}"},
        {"the callback sink", u"Devlore.AsyncCallBack"},
    };
    for (const auto& u : unregistered)
        EXPECT_FALSE(KeyExists(u.key)) << u.label;
}

TEST_F(DevloreServerTest, StaysLoadedWhileOneOfItsObjectsLivesAndUnregisters)
{
    ASSERT_EQ(m_devlore->CanUnloadNow(), S_OK);
    plat::CComPtr<IUnknown> provider;
    ASSERT_EQ(plat::CreateInstanceByName(u"Devlore.ResourceProvider", IUnknown::kIid, provider.OutVoid()), S_OK);
    EXPECT_EQ(m_devlore->CanUnloadNow(), S_FALSE);
    provider.Reset();
    EXPECT_EQ(m_devlore->CanUnloadNow(), S_OK);

    EXPECT_EQ(m_devlore->Unregister(), S_OK);
    EXPECT_FALSE(KeyExists(u"Devlore.Context")) << "unregistered";
}

// A program (or a module loaded before Devlore) with class objects of its
// own: the class objects Devlore hands out must still be Devlore's, counted
// and uncounted in its lock, not take the program's code for theirs.
TEST_F(DevloreServerTest, ItsClassObjectsCountInItsOwnLockBesideAProgramsClassObjects)
{
    const plat::CComPtr<plat::CClassFactory> programs = plat::CreateComObject<plat::CClassFactory>(nullptr);
    ASSERT_EQ(m_devlore->CanUnloadNow(), S_OK);
    for (const char16_t* progId : {u"Devlore.ResourceProvider", u"Devlore.Context"}) {
        const std::string label(progId, progId + std::char_traits<char16_t>::length(progId));
        plat::CComPtr<IUnknown> object;
        ASSERT_EQ(plat::CreateInstanceByName(progId, IUnknown::kIid, object.OutVoid()), S_OK) << label;
        EXPECT_EQ(m_devlore->CanUnloadNow(), S_FALSE) << label << " lives";
        object.Reset();
        EXPECT_EQ(m_devlore->CanUnloadNow(), S_OK) << label << " and its class object are gone";
    }
}

} // namespace
