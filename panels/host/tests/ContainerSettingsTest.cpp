/*
 * Checks how the container reads its settings: registry values and modal GUI labels. Registry
 * values come from a test registry, where a device's subkey overrides the common DTM key, which in
 * turn overrides the caller's default. Modal GUI labels are looked up by function number in an
 * SDKConf.xml written into a temporary folder. Each label case rewrites that file before asking,
 * so no case sees another's entries.
 */
#include "panels/host/ContainerSettings.h"

#include "testsupport/platform/TempFolder.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The device key is the common key plus the device name, so GetDeviceRegValue(u"PT-Demo", ...)
// searches it before the common key.
constexpr char16_t kCommonPath[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";
constexpr char16_t kDevicePath[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27\\PT-Demo";

class ContainerSettingsTest : public testing::Test {
protected:
    // The key is created before the value is set, and either step failing stops the test.
    void Set(std::u16string_view path, std::u16string_view name, const plat::CRegistryValue& value)
    {
        ASSERT_EQ(m_store.CreateKey(path), plat::ERegistryResult::Ok);
        ASSERT_EQ(m_store.SetValue(path, name, value), plat::ERegistryResult::Ok);
    }
    // Overwrites SDKConf.xml with the given GUI entries wrapped in an SDK root element, then asks
    // for the label of functionId in that folder.
    std::optional<std::u16string> ModalLabel(const std::string& guis, std::int32_t functionId)
    {
        std::ofstream(m_data.Path() / "SDKConf.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SDK>" << guis << "</SDK>";
        return hostpanels::FileUtil_GetModalGuiLabel(PathUtf16(m_data.Path()), functionId);
    }
    // DWORD values and the default both come back as 4-byte integers; any other variant type fails
    // the check.
    static LONG Long(const plat::CVariant& value)
    {
        EXPECT_EQ(value.vt, VT_I4);
        return value.lVal;
    }

    CTestRegistry m_store;
    CTempFolder m_data{"container-settings"};
    // -7 is stored nowhere, so reading it back shows the default was used.
    const plat::CVariant m_default{INT{-7}};
};

TEST_F(ContainerSettingsTest, TheDeviceKeyOverridesTheDtmKey)
{
    Set(kCommonPath, u"BottomBarStyle", plat::CRegistryValue::FromDWord(1));
    Set(kCommonPath, u"UseConnectionMenu", plat::CRegistryValue::FromDWord(0));
    Set(kDevicePath, u"BottomBarStyle", plat::CRegistryValue::FromDWord(2));
    Set(kDevicePath, u"ShowOfflineUIsWhenOfflineOnly", plat::CRegistryValue::FromDWord(1));

    EXPECT_EQ(Long(hostpanels::GetDeviceRegValue(u"PT-Demo", u"BottomBarStyle", m_default)), 2) << "device value";
    EXPECT_EQ(Long(hostpanels::GetDeviceRegValue(u"PT-Demo", u"UseConnectionMenu", m_default)), 0)
        << "DTM value when the device has none";
    EXPECT_EQ(Long(hostpanels::GetDeviceRegValue(u"PT-Demo", u"Missing", m_default)), -7) << "default";
    // The DTM lookup reads only the common key, so a value set solely under the device key gives
    // the default.
    EXPECT_EQ(Long(hostpanels::GetDtmRegValue(u"BottomBarStyle", m_default)), 1) << "DTM key only";
    EXPECT_EQ(Long(hostpanels::GetDtmRegValue(u"ShowOfflineUIsWhenOfflineOnly", m_default)), -7)
        << "a device-only value is not a DTM value";
}

TEST_F(ContainerSettingsTest, ModalLabelsAreFoundByFunctionNumber)
{
    // Function numbers compare as numbers, so "007" and "7" both match 7 and the first entry in
    // document order wins; the entry with Modal 0 gives no label.
    const std::string two =
        R"(<GUI functionID="007"><Label value="First"/><Modal value="1"/></GUI>)"
        R"(<GUI functionID="7"><Label value="Second"/><Modal value="1"/></GUI>)"
        R"(<GUI functionID="8"><Label value="Modeless"/><Modal value="0"/></GUI>)";
    struct SCase {
        const char* name;
        std::string guis;
        std::int32_t functionId;
        std::optional<std::u16string> label;
    } cases[] = {
        {"007 matches 7, the first of two modal entries", two, 7, u"First"},
        {"not modal", two, 8, std::nullopt},
        {"no such function", two, 9, std::nullopt},
        {"an entry without functionID is passed over",
         R"(<GUI><Modal value="1"/></GUI><GUI functionID="5"><Label value="Five"/><Modal value="1"/></GUI>)", 5,
         u"Five"},
        {"a child without value is passed over",
         R"(<GUI functionID="5"><Label/><Label value="Five"/><Modal/><Modal value="1"/></GUI>)", 5, u"Five"},
        {"GUI elements anywhere", R"(<Group><GUI functionID="3"><Label value="Deep"/><Modal value="1"/></GUI></Group>)",
         3, u"Deep"},
        {"a document that does not load", "<GUI", 7, std::nullopt},
    };
    // Only a GUI entry whose Modal value is 1 yields its Label value. Entries or children lacking
    // the attribute are passed over, and a file that fails to parse gives no label.
    for (const SCase& test : cases)
        EXPECT_EQ(ModalLabel(test.guis, test.functionId), test.label) << test.name;
}

TEST_F(ContainerSettingsTest, AMissingFileGivesNoLabel)
{
    EXPECT_EQ(hostpanels::FileUtil_GetModalGuiLabel(PathUtf16(m_data.Path()), 7), std::nullopt) << "no file";
    // Neither a folder without the file nor an empty folder path fails the call; both give no
    // label.
    EXPECT_EQ(hostpanels::FileUtil_GetModalGuiLabel(u"", 7), std::nullopt) << "no folder";
}

} // namespace
