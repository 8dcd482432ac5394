/*
 * Tests the class table that turns ProgIDs and class identifiers into objects. The in-process test
 * server registers itself into a test registry, and the tests then create objects by name and by
 * identifier and watch the server load and unload. They also check the errors for unknown names,
 * missing modules and missing creators. Registrations made in process, singly through a cookie or
 * as a list held by CInProcessRegistration, are looked up before the registry. CDouble is the
 * class used there, and its fixed value 1234 tells it apart from the server's counter, which
 * starts at 0.
 */
#include "platform/com/ClassTable.h"

#include "platform/base/DynamicLibrary.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/InProcessRegistration.h"
#include "testsupport/platform/ComTest.h"
#include "platform/com/tests/TestInterfaces.h"
#include "platform/registry/Registry.h"
#include "testsupport/platform/TestRegistry.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Asks the class table, not the system loader, whether a module path is among the servers it keeps
// loaded.
bool IsLoaded(const std::string& path)
{
    const auto loaded = plat::CClassTable::LoadedServers();
    return std::find(loaded.begin(), loaded.end(), path) != loaded.end();
}

class ClassTableTest : public CComTest {
protected:
    // m_store is a member and so is built before SetUp runs. A CTestRegistry is the registry that
    // lookups read while it lives (see the end of LookupsFollowTheRegistryAsItChanges), so
    // DllRegisterServer writes into this test's own store.
    void SetUp() override
    {
        CComTest::SetUp();
        std::string error;
        auto module = plat::CDynamicLibrary::Open(COM_TEST_SERVER, error);
        ASSERT_TRUE(module) << error;
        auto registerServer = module->Function<HRESULT (*)()>("DllRegisterServer");
        ASSERT_NE(registerServer, nullptr);
        ASSERT_EQ(registerServer(), S_OK);
    }
    void TearDown() override
    {
        // Unloads servers left without objects before the base tear-down.
        CoFreeUnusedLibraries();
        CComTest::TearDown();
    }

    CTestRegistry m_store;
};

} // namespace

TEST_F(ClassTableTest, RegistrationWritesTheInProcessServerKeys)
{
    plat::CRegistryValue value;
    // CurVer points the version-independent name at the versioned one; the test that deletes
    // ComTest.Counter\CLSID relies on it.
    ASSERT_EQ(m_store.GetValue(u"SOFTWARE\\Classes\\ComTest.Counter\\CurVer", u"", value), plat::ERegistryResult::Ok);
    EXPECT_EQ(value.Text(), u"ComTest.Counter.1");
    const std::u16string clsidKey = u"SOFTWARE\\Classes\\CLSID\\" + plat::GuidToString(CLSID_TestCounter);
    ASSERT_EQ(m_store.GetValue(clsidKey + u"\\InprocServer32", u"ThreadingModel", value), plat::ERegistryResult::Ok);
    EXPECT_EQ(value.Text(), u"Apartment");
    ASSERT_EQ(m_store.GetValue(clsidKey + u"\\InprocServer32", u"", value), plat::ERegistryResult::Ok);
    // Each byte of the path becomes one UTF-16 character before the comparison.
    const std::string_view server = COM_TEST_SERVER;
    EXPECT_EQ(value.Text(), std::u16string(server.begin(), server.end()));
    EXPECT_TRUE(m_store.KeyExists(clsidKey + u"\\Programmable"));

    LPOLESTR progId = nullptr;
    ASSERT_EQ(ProgIDFromCLSID(CLSID_TestCounter, &progId), S_OK);
    EXPECT_EQ(std::u16string(progId), u"ComTest.Counter.1");
    CoTaskMemFree(progId);
}

TEST_F(ClassTableTest, AControlsRegistrationAddsTheControlKeys)
{
    const CLSID control = plat::MakeGuid("00000000-0000-0000-0000-0000000000CC");
    // Only a control entry gets the Control, Insertable, ToolboxBitmap32, MiscStatus and Version
    // keys; the last check shows the counter class gets none.
    plat::SClassEntry entry{.clsid = control, .progId = u"Test.Control", .description = u"Test control"};
    entry.control = true;
    entry.toolboxBitmap = 101;
    entry.miscStatusContent = u"131473";
    entry.version = u"1.0";
    // The module path is written as given, with no check that it exists; ToolboxBitmap32 joins it
    // with the resource number as "path, 101".
    ASSERT_EQ(plat::RegisterClassEntry(entry, "/modules/Test.so"), S_OK);
    const std::u16string clsidKey = u"SOFTWARE\\Classes\\CLSID\\" + plat::GuidToString(control);
    EXPECT_TRUE(m_store.KeyExists(clsidKey + u"\\Control")) << "Control";
    EXPECT_TRUE(m_store.KeyExists(clsidKey + u"\\Insertable")) << "Insertable";
    // MiscStatus itself holds 0, and the given content goes under the subkey for aspect 1.
    const struct {
        const char* label;
        std::u16string key;
        std::u16string text;
    } values[] = {{"the toolbox bitmap", clsidKey + u"\\ToolboxBitmap32", u"/modules/Test.so, 101"},
                  {"MiscStatus", clsidKey + u"\\MiscStatus", u"0"},
                  {"MiscStatus of aspect 1", clsidKey + u"\\MiscStatus\\1", u"131473"},
                  {"the version", clsidKey + u"\\Version", u"1.0"}};
    for (const auto& v : values) {
        plat::CRegistryValue value;
        ASSERT_EQ(m_store.GetValue(v.key, u"", value), plat::ERegistryResult::Ok) << v.label;
        EXPECT_EQ(value.Text(), v.text) << v.label;
    }
    const std::u16string counterKey = u"SOFTWARE\\Classes\\CLSID\\" + plat::GuidToString(CLSID_TestCounter);
    EXPECT_FALSE(m_store.KeyExists(counterKey + u"\\Control")) << "no control keys for other classes";
}

TEST_F(ClassTableTest, CreatesByVersionedAndVersionIndependentNameAndUnloadsWhenUnused)
{
    CLSID clsid;
    // The lowercase name resolves too, so ProgID lookup ignores case.
    ASSERT_EQ(CLSIDFromProgID(u"comtest.counter.1", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TestCounter);
    // A version-independent name that only names its current version still resolves.
    m_store.DeleteKey(u"SOFTWARE\\Classes\\ComTest.Counter\\CLSID");
    ASSERT_EQ(CLSIDFromProgID(u"ComTest.Counter", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TestCounter);

    plat::CComPtr<ICounter> counter;
    // Two objects from the same server, one made by name and one by class identifier; each keeps
    // its own count, so incrementing the first leaves the second at 0.
    ASSERT_EQ(plat::CreateInstanceByName(u"ComTest.Counter", ICounter::kIid, counter.OutVoid()), S_OK);
    plat::CComPtr<ICounter> second;
    ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, ICounter::kIid, second.OutVoid()), S_OK);
    counter->Increment();
    LONG value = 0;
    counter->get_Value(&value);
    EXPECT_EQ(value, 1);
    second->get_Value(&value);
    EXPECT_EQ(value, 0);

    ASSERT_TRUE(IsLoaded(COM_TEST_SERVER));
    std::string error;
    auto module = plat::CDynamicLibrary::Open(COM_TEST_SERVER, error);
    // The server's own lock count reports both live objects.
    const auto lockCount = module->Function<LONG (*)()>("TestServerLockCount");
    EXPECT_EQ(lockCount(), 2);
    // Drops the handle this test opened itself before the unload checks below.
    module.reset();

    counter.Reset();
    // CoFreeUnusedLibraries unloads a server only when it holds no objects: with one object left
    // it stays, and after the second is released it goes.
    CoFreeUnusedLibraries();
    EXPECT_TRUE(IsLoaded(COM_TEST_SERVER)) << "one object is still alive";
    second.Reset();
    CoFreeUnusedLibraries();
    EXPECT_FALSE(IsLoaded(COM_TEST_SERVER));
}

TEST_F(ClassTableTest, UnknownNamesAndClassesFailCleanly)
{
    CLSID clsid;
    // Unknown, empty and path-like names all fail the same way, as a bad class string.
    EXPECT_EQ(CLSIDFromProgID(u"No.Such.Class", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID(u"", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID(u"CLSID\\..", &clsid), CO_E_CLASSSTRING);
    // A non-null start value shows that a failed creation clears the out pointer.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(plat::CreateInstanceByName(u"No.Such.Class", IID_IUnknown, &object), CO_E_CLASSSTRING);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(CoCreateInstance(plat::MakeGuid("00000000-0000-0000-0000-0000000000AA"), nullptr, CLSCTX_ALL, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);

    const CLSID missing = plat::MakeGuid("00000000-0000-0000-0000-0000000000BB");
    plat::SClassEntry entry{.clsid = missing, .progId = u"Gone.Module", .description = u"Gone"};
    // Registering a class whose module does not exist succeeds; the missing file shows only when
    // an object is made, as CO_E_DLLNOTFOUND.
    ASSERT_EQ(plat::RegisterClassEntry(entry, "/nonexistent/Gone.so"), S_OK);
    EXPECT_EQ(plat::CreateInstanceByName(u"Gone.Module", IID_IUnknown, &object), CO_E_DLLNOTFOUND);

    plat::CComPtr<ICounter> counter;
    // Asking for an interface the counter does not have fails with E_NOINTERFACE.
    EXPECT_EQ(plat::CreateInstanceByName(u"ComTest.Counter", IID_IClassFactory, counter.OutVoid()), E_NOINTERFACE);
}

// Names and classes are read from the registry once and kept: every change
// of the registry, and another registry installed, is seen by the next lookup.
TEST_F(ClassTableTest, LookupsFollowTheRegistryAsItChanges)
{
    const std::u16string nameKey = u"SOFTWARE\\Classes\\ComTest.Counter.1\\CLSID";
    const std::u16string serverKey =
        u"SOFTWARE\\Classes\\CLSID\\" + plat::GuidToString(CLSID_TestCounter) + u"\\InprocServer32";
    const CLSID other = plat::MakeGuid("{00000000-0000-0000-0000-0000000000CC}");
    const auto clsidOf = [](const char16_t* name) {
        CLSID clsid = GUID_NULL;
        return CLSIDFromProgID(name, &clsid) == S_OK ? clsid : GUID_NULL;
    };
    const auto create = [] {
        plat::CComPtr<ICounter> counter;
        return CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, ICounter::kIid, counter.OutVoid());
    };
    const std::string_view server = COM_TEST_SERVER;
    const std::u16string serverPath(server.begin(), server.end());

    // The second read of each pair must give the same answer as the first, whatever the table
    // keeps between them.
    EXPECT_EQ(clsidOf(u"ComTest.Counter.1"), CLSID_TestCounter) << "first read";
    EXPECT_EQ(clsidOf(u"ComTest.Counter.1"), CLSID_TestCounter) << "kept";
    EXPECT_EQ(create(), S_OK) << "first read";
    EXPECT_EQ(create(), S_OK) << "kept";

    m_store.SetValue(nameKey, u"", plat::CRegistryValue::FromString(plat::GuidToString(other)));
    EXPECT_EQ(clsidOf(u"ComTest.Counter.1"), other) << "name pointed elsewhere";
    m_store.DeleteKey(nameKey);
    EXPECT_EQ(clsidOf(u"ComTest.Counter.1"), GUID_NULL) << "name's class removed";
    m_store.CreateKey(nameKey);
    m_store.SetValue(nameKey, u"", plat::CRegistryValue::FromString(plat::GuidToString(CLSID_TestCounter)));
    EXPECT_EQ(clsidOf(u"ComTest.Counter.1"), CLSID_TestCounter) << "name registered again";

    // A server path that names no file and an empty path both give CO_E_DLLNOTFOUND; only removing
    // the value makes the class unregistered.
    m_store.SetValue(serverKey, u"", plat::CRegistryValue::FromString(u"/nonexistent/Moved.so"));
    EXPECT_EQ(create(), CO_E_DLLNOTFOUND) << "server moved away";
    m_store.SetValue(serverKey, u"", plat::CRegistryValue::FromString(u""));
    EXPECT_EQ(create(), CO_E_DLLNOTFOUND) << "no server path";
    m_store.DeleteValue(serverKey, u"");
    EXPECT_EQ(create(), REGDB_E_CLASSNOTREG) << "server path removed";
    m_store.SetValue(serverKey, u"", plat::CRegistryValue::FromString(serverPath));
    EXPECT_EQ(create(), S_OK) << "server path back";

    {
        // While this empty registry lives, lookups read it instead of m_store; they return to
        // m_store when it goes out of scope.
        CTestRegistry empty;
        EXPECT_EQ(clsidOf(u"ComTest.Counter.1"), GUID_NULL) << "another registry";
        EXPECT_EQ(create(), REGDB_E_CLASSNOTREG) << "another registry";
    }
    EXPECT_EQ(clsidOf(u"ComTest.Counter.1"), CLSID_TestCounter) << "registry back";
    EXPECT_EQ(create(), S_OK) << "registry back";
}

namespace {

// Implements only the counter methods. Value always answers 1234, which a fresh counter from the
// test server, starting at 0, does not give.
class CDouble final : public plat::CComObject<plat::CPlainRefCount, ICounter> {
public:
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
    HRESULT get_Value(LONG* value) override { return *value = 1234, S_OK; }
    HRESULT Increment() override { return S_OK; }
};

} // namespace

TEST_F(ClassTableTest, ARegistrationServesItsWholeListForItsLifetime)
{
    constexpr CLSID kSecond = plat::MakeGuid("{3C1B2A09-8F7E-4D6C-9B5A-4F3E2D1C0B9A}");
    const std::vector<plat::SClassEntry> entries{
        {.clsid = CLSID_TestCounter, .progId = u"ComTest.Counter", .create = &plat::CreateInstanceOf<CDouble>},
        {.clsid = kSecond, .progId = u"ComTest.Second", .create = &plat::CreateInstanceOf<CDouble>}};
    {
        // The registration serves every entry for its scope and revokes them when destroyed.
        // Afterwards only ComTest.Second is checked, because ComTest.Counter would still resolve
        // through the registry.
        const plat::CInProcessRegistration registration(entries);
        for (const plat::SClassEntry& entry : entries) {
            plat::CComPtr<ICounter> counter;
            EXPECT_EQ(plat::CreateInstanceByName(entry.progId.c_str(), ICounter::kIid, counter.OutVoid()), S_OK)
                << "by ProgID while registered";
            EXPECT_EQ(CoCreateInstance(entry.clsid, nullptr, CLSCTX_INPROC_SERVER, ICounter::kIid, counter.OutVoid()),
                      S_OK)
                << "by class id while registered";
        }
    }
    plat::CComPtr<ICounter> counter;
    EXPECT_NE(plat::CreateInstanceByName(u"ComTest.Second", ICounter::kIid, counter.OutVoid()), S_OK)
        << "revoked with the registration";
}

TEST_F(ClassTableTest, InProcessDoublesComeFirstAndCanBeRevoked)
{
    // The returned cookie identifies this registration for RevokeInProcess.
    const DWORD cookie = plat::CClassTable::RegisterInProcess({.clsid = CLSID_TestCounter,
                                                              .progId = u"ComTest.Counter",
                                                              .description = u"double",
                                                              .create = &plat::CreateInstanceOf<CDouble>});
    plat::CComPtr<ICounter> counter;
    ASSERT_EQ(plat::CreateInstanceByName(u"ComTest.Counter", ICounter::kIid, counter.OutVoid()), S_OK);
    LONG value = 0;
    counter->get_Value(&value);
    EXPECT_EQ(value, 1234);
    // The double answered, so the registered server was never loaded.
    EXPECT_FALSE(IsLoaded(COM_TEST_SERVER));
    plat::CClassTable::RevokeInProcess(cookie);
    counter.Reset();
    // After revoking, the same name reaches the registry's server again, whose fresh counter reads
    // 0.
    ASSERT_EQ(plat::CreateInstanceByName(u"ComTest.Counter", ICounter::kIid, counter.OutVoid()), S_OK);
    counter->get_Value(&value);
    EXPECT_EQ(value, 0);
}

// CoCreateInstance makes an in-process class without its class object: each
// answer is still the one the class object gives.
TEST_F(ClassTableTest, InProcessCreationAnswersAsTheClassObjectDoes)
{
    constexpr CLSID kNoCreator = plat::MakeGuid("{3C1B2A09-8F7E-4D6C-9B5A-4F3E2D1C0BAA}");
    const std::vector<plat::SClassEntry> entries{
        {.clsid = CLSID_TestCounter, .progId = u"ComTest.Counter", .create = &plat::CreateInstanceOf<CDouble>},
        {.clsid = kNoCreator, .progId = u"ComTest.NoCreator"}};
    // ComTest.NoCreator is registered without a create function.
    const plat::CInProcessRegistration registration(entries);
    plat::CComPtr<ICounter> outer;
    ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_ALL, ICounter::kIid, outer.OutVoid()), S_OK);
    const struct {
        const char* label;
        CLSID clsid;
        IUnknown* outer;
        DWORD context;
        IID iid;
    } cases[] = {
        {"made", CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, ICounter::kIid},
        {"as a handler", CLSID_TestCounter, nullptr, CLSCTX_INPROC_HANDLER, ICounter::kIid},
        {"aggregated", CLSID_TestCounter, outer.Get(), CLSCTX_ALL, ICounter::kIid},
        {"another interface", CLSID_TestCounter, nullptr, CLSCTX_ALL, IID_IClassFactory},
        {"no creator", kNoCreator, nullptr, CLSCTX_ALL, IID_IUnknown},
        {"out of process only", CLSID_TestCounter, nullptr, CLSCTX_LOCAL_SERVER, ICounter::kIid},
    };
    for (const auto& c : cases) {
        plat::CComPtr<IClassFactory> factory;
        // The expected answer is built the long way, class object then CreateInstance;
        // CoCreateInstance must give the same code and the same presence of an object in each
        // case.
        HRESULT byClassObject = CoGetClassObject(c.clsid, c.context, nullptr, IID_IClassFactory, factory.OutVoid());
        plat::CComPtr<IUnknown> viaFactory;
        if (SUCCEEDED(byClassObject))
            byClassObject = factory->CreateInstance(c.outer, c.iid, viaFactory.OutVoid());
        plat::CComPtr<IUnknown> made;
        EXPECT_EQ(CoCreateInstance(c.clsid, c.outer, c.context, c.iid, made.OutVoid()), byClassObject) << c.label;
        EXPECT_EQ(made.Get() != nullptr, viaFactory.Get() != nullptr) << c.label;
    }
    void* object = reinterpret_cast<void*>(1);
    // A null out pointer gives E_POINTER.
    EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_ALL, ICounter::kIid, nullptr), E_POINTER) << "no out";
    // A class without a creator gives E_UNEXPECTED and still clears the out pointer set to 1
    // above.
    EXPECT_EQ(CoCreateInstance(kNoCreator, nullptr, CLSCTX_ALL, IID_IUnknown, &object), E_UNEXPECTED) << "no creator";
    EXPECT_EQ(object, nullptr) << "cleared on failure";
}

// A name is read up to its first zero character, as the C string it stands for.
TEST_F(ClassTableTest, ANameEndsAtItsFirstZeroCharacter)
{
    plat::CComPtr<ICounter> counter;
    // The view's 20 characters include "\0junk"; the name stops at the zero and reads as
    // ComTest.Counter.
    EXPECT_EQ(plat::CreateInstanceByName(std::u16string_view(u"ComTest.Counter\0junk", 20), ICounter::kIid,
                                         counter.OutVoid()),
              S_OK);
    // A zero first character leaves an empty name, which fails as the empty name does in
    // UnknownNamesAndClassesFailCleanly.
    EXPECT_EQ(plat::CreateInstanceByName(std::u16string_view(u"\0ComTest.Counter", 16), ICounter::kIid,
                                         counter.OutVoid()),
              CO_E_CLASSSTRING);
}
