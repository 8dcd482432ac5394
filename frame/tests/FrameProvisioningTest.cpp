// What the frame's build leaves beside dtm_frame: the registry file, which
// the registry store reads and through which the DTM is created by name,
// and the folder of FDT schemas that the host's documents name.
#include "frame/FrameRegistry.h"

#include "platform/base/CodePage.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ComPtr.h"
#include "platform/fdt/Dtm.h"
#include "platform/registry/Registry.h"
#include "platform/xml/XmlSchemaCollection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// Reads the whole file through its stream buffer. It is used to scan the template texts.
std::string FileText(const std::filesystem::path& path)
{
    std::ifstream stream(path);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Each test loads the registry file that the build wrote. m_loaded is true only when the load
// succeeded with no line errors, so every test asserts it first.
class FrameRegistryFileTest : public testing::Test {
protected:
    FrameRegistryFileTest()
    {
        std::vector<plat::SRegistryLoadError> lineErrors;
        std::string error;
        m_loaded = m_store.LoadFile(FRAME_REGISTRY_FILE, lineErrors, error) && lineErrors.empty();
    }

    // GetValue's result is ignored, so a missing key or name gives a default-constructed value,
    // which then fails the comparison.
    plat::CRegistryValue Value(const std::u16string& key, std::u16string_view name) const
    {
        plat::CRegistryValue value;
        m_store.GetValue(key, name, value);
        return value;
    }
    // The module registered for the class of that ProgID; empty when none is.
    std::filesystem::path ModuleOf(std::u16string_view progId) const
    {
        // The lookup takes two steps: the ProgID's CLSID value, then the module path under that
        // class's InprocServer32 key.
        const std::u16string clsid = Value(u"SOFTWARE\\Classes\\" + std::u16string(progId) + u"\\CLSID", u"").Text();
        // Without a CLSID the path is empty. The callers' filename and emptiness checks then fail.
        if (clsid.empty())
            return {};
        return plat::Utf16ToUtf8(Value(u"SOFTWARE\\Classes\\CLSID\\" + clsid + u"\\InprocServer32", u"").Text());
    }

    plat::CRegistryStore m_store;
    bool m_loaded = false;
};

TEST_F(FrameRegistryFileTest, HoldsTheSampleDeviceAndTheDeviceLibraryFolder)
{
    ASSERT_TRUE(m_loaded) << FRAME_REGISTRY_FILE;
    const std::u16string device = CFrameRegistry::SampleDeviceKey();
    EXPECT_EQ(plat::Utf16ToUtf8(device), "SOFTWARE\\Kavex\\PB\\DTMs\\X27\\PA Pressure Demo");
    struct SCase {
        const char* label;
        std::u16string key;
        std::u16string name;
        plat::CRegistryValue expected;
    };
    // The device entries must name the library "demo", communication mode 3 and exported variables
    // on. The library folder must be the demo device folder the build passed in.
    const SCase cases[] = {
        {"device library", device, u"DLLPATH", plat::CRegistryValue::FromString(u"demo")},
        {"communicate", device, u"CommunicationMode", plat::CRegistryValue::FromDWord(3)},
        {"exported variables", device, u"GetExportedVariables", plat::CRegistryValue::FromDWord(1)},
        {"device-library folder", u"SOFTWARE\\Kavex\\EDD", u"DeviceLibraryPath",
         plat::CRegistryValue::FromString(plat::Utf8ToUtf16(DEMO_DEVICE_FOLDER))},
    };
    for (const SCase& test : cases)
        EXPECT_EQ(Value(test.key, test.name), test.expected) << test.label;

    std::vector<std::u16string> deviceTypes;
    // Exactly the sample device type may sit under the DTM key. A second type fails the
    // comparison.
    m_store.EnumSubKeys(CFrameRegistry::kDtmKey, deviceTypes);
    EXPECT_EQ(deviceTypes, std::vector<std::u16string>{CFrameRegistry::kSampleDeviceType}) << "one device type";
}

TEST_F(FrameRegistryFileTest, EveryServerRegisteredItsClassesWithItsModulesPath)
{
    ASSERT_TRUE(m_loaded) << FRAME_REGISTRY_FILE;
    struct SCase {
        const char16_t* progId;
        const char* module;
    };
    const SCase cases[] = {
        {u"Devlore.Context", "libDevlore.so"},
        {u"Hostlink.clsFDT12BusinessObject", "libHostlink.so"},
        {u"Hostlink.clsFDT12Channel", "libHostlink.so"},
        {u"Hostkit.KVXPBXMLProcessor", "Hostkit.so"},
        {u"Hostpanels.clsModalMessage", "Hostpanels.so"},
        {u"Journalpanel.ctrlLogbook", "Journalpanel.so"},
        {u"Sidecar.SDKManager", "Sidecar.so"},
        {u"KVXAsynchronizer.KVXAsynchronizer", "KVXAsynchronizer.so"},
        {u"TraceSink.File", "TraceSink.so"},
    };
    for (const SCase& test : cases) {
        const std::string label = plat::Utf16ToUtf8(test.progId);
        const std::filesystem::path module = ModuleOf(test.progId);
        // Each ProgID must resolve to the expected file name, and that path must be absolute and
        // exist on disk.
        EXPECT_EQ(module.filename(), test.module) << label;
        EXPECT_TRUE(module.is_absolute() && std::filesystem::exists(module)) << label << ": " << module;
    }
}

// The host reads its templates from the folder "Hostlink" beside the
// module the registry names.
TEST_F(FrameRegistryFileTest, TheHostsTemplatesLieBesideTheRegisteredHostlinkModule)
{
    ASSERT_TRUE(m_loaded) << FRAME_REGISTRY_FILE;
    const std::filesystem::path module = ModuleOf(u"Hostlink.clsFDT12BusinessObject");
    ASSERT_FALSE(module.empty());
    // The three templates must sit in the "Hostlink" folder next to the module's own folder.
    for (const char* name : {"DtmInformation.XML", "DtmDeviceType.XML", "fdtpb_variable.xml"})
        EXPECT_TRUE(std::filesystem::exists(module.parent_path() / "Hostlink" / name)) << name;
}

TEST_F(FrameRegistryFileTest, TheFrameCreatesTheDtmByItsProgId)
{
    ASSERT_TRUE(m_loaded) << FRAME_REGISTRY_FILE;
    // While scope lives, m_store is the registry through which CreateInstanceByName finds the
    // ProgID.
    const plat::CScopedRegistry scope(m_store);
    plat::CComPtr<IDtm> dtm;
    EXPECT_EQ(plat::CreateInstanceByName(u"Hostlink.clsFDT12BusinessObject", IDtm::kIid, dtm.OutVoid()), S_OK);
    EXPECT_TRUE(dtm);
}

TEST(FrameRegistryTest, AModuleThatDoesNotRegisterStopsTheProvisioningAndIsNamed)
{
    struct SCase {
        const char* label;
        std::string module;
        std::string reason;
    };
    // A path in the temporary folder with no file behind it.
    const std::string missing = (std::filesystem::temp_directory_path() / "no-such-module.so").string();
    // This library exists but exports no DllRegisterServer.
    const std::string deviceLibrary = std::string(DEMO_DEVICE_FOLDER) + "/demo.so";
    const SCase cases[] = {
        {"no such file", missing, "cannot register the server module " + missing},
        {"no server: a device library", deviceLibrary, deviceLibrary + " has no DllRegisterServer"},
    };
    for (const SCase& test : cases) {
        // A fresh store for each case, so the final check sees only this case's attempt.
        plat::CRegistryStore store;
        try {
            CFrameRegistry::Provision(store, {test.module}, DEMO_DEVICE_FOLDER);
            // Reached only when Provision did not throw.
            ADD_FAILURE() << test.label << ": provisioned";
        } catch (const std::runtime_error& error) {
            EXPECT_THAT(error.what(), HasSubstr(test.reason)) << test.label;
        }
        // A failed provisioning must leave no sample device key behind.
        EXPECT_FALSE(store.KeyExists(CFrameRegistry::SampleDeviceKey())) << test.label << ": nothing after the failure";
    }
}

// Every "x-schema:" name that the host's templates write is a schema of
// the frame's folder, so that the documents made from them load.
TEST(FrameSchemaFolderTest, HoldsASchemaForEveryFdtSchemaTheHostsTemplatesName)
{
    // A set, so that each schema is checked once, however many templates name it.
    std::set<std::string> named;
    // Captures the file name after "x-schema:". Only letters and digits followed by ".xml" match,
    // so "x-schema:Abc1.xml" gives "Abc1.xml".
    const std::regex schemaName("x-schema:([A-Za-z0-9]+\\.xml)");
    for (const auto& entry : std::filesystem::directory_iterator(HOSTLINK_TEMPLATE_FOLDER)) {
        const std::string text = FileText(entry.path());
        for (auto match = std::sregex_iterator(text.begin(), text.end(), schemaName); match != std::sregex_iterator();
             ++match)
            named.insert((*match)[1]);
    }
    // Guards against a pattern that matches nothing, which would let the loop below pass without
    // checking anything.
    ASSERT_GE(named.size(), 5u) << "the templates name the FDT schemas";
    plat::CXmlSchemaCollection schemas;
    // S_OK means the schema of that name was found in the frame's folder and loaded.
    for (const std::string& name : named)
        EXPECT_EQ(schemas.Add(u"x-schema:" + plat::Utf8ToUtf16(name), FRAME_SCHEMA_FOLDER), S_OK) << name;
}

} // namespace
