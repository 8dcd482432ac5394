/*
 * Checks the registry helpers against a test registry. A setting is looked up in the device's key,
 * then in a common settings key, then in the caller's default. Key texts must name the local
 * machine root, stored kinds come back as matching variants, and emulator values are null when
 * absent. The settings object reads only the device's own key. Set creates the key before writing
 * and stops the test if either step fails. Long reports a variant that does not hold a 32-bit
 * integer.
 */
#include "host/documents/RegUtil.h"

#include "host/documents/RegitrySettings.h"
#include "platform/com/SafeArray.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

namespace {

// The device key is this key followed by the device name.
constexpr char16_t kCommonPath[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";
constexpr char16_t kDevicePath[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27\\PT-Demo";

class RegUtilTest : public testing::Test {
protected:
    void Set(std::u16string_view path, std::u16string_view name, const plat::CRegistryValue& value)
    {
        ASSERT_EQ(m_store.CreateKey(path), plat::ERegistryResult::Ok);
        ASSERT_EQ(m_store.SetValue(path, name, value), plat::ERegistryResult::Ok);
    }
    static LONG Long(const plat::CVariant& value)
    {
        EXPECT_EQ(value.vt, VT_I4);
        return value.lVal;
    }

    CTestRegistry m_store;
    // No stored value equals -7, so getting -7 shows that the default was taken.
    const plat::CVariant m_default{INT{-7}};
};

} // namespace

TEST_F(RegUtilTest, TheDevicesKeyOverridesTheCommonKeyAndTheDefaultComesLast)
{
    // AutoReconnect exists only in the common key and Timeout in both, so together they show which
    // key wins.
    Set(kCommonPath, u"AutoReconnect", plat::CRegistryValue::FromDWord(1));
    Set(kCommonPath, u"Timeout", plat::CRegistryValue::FromDWord(60000));
    Set(kDevicePath, u"Timeout", plat::CRegistryValue::FromDWord(5000));
    EXPECT_EQ(Long(RegUtil_GetDtmSetting(u"PT-Demo", u"AutoReconnect", m_default)), 1) << "common key only";
    EXPECT_EQ(Long(RegUtil_GetDtmSetting(u"PT-Demo", u"Timeout", m_default)), 5000) << "both keys";
    EXPECT_EQ(Long(RegUtil_GetDtmSetting(u"PT-Demo", u"Missing", m_default)), -7) << "neither";
    // A device with no key of its own falls back to the common key.
    EXPECT_EQ(Long(RegUtil_GetDtmSetting(u"Other", u"Timeout", m_default)), 60000) << "no device key";
    // DeviceKey builds the device's key text, and the fallback lookup tries it before
    // kDtmSettingsKey, the same order GetDtmSetting uses.
    EXPECT_EQ(Long(RegUtil_GetRegValueWithFallback(RegUtil_DeviceKey(u"PT-Demo"), kDtmSettingsKey, u"Timeout",
                                                   m_default)),
              5000);
    const std::u16string deviceKey = RegUtil_DeviceKey(u"PT-Demo");
    // A key text built once can be reused for several lookups, with the same fallback to the
    // common key and then the default.
    EXPECT_EQ(Long(RegUtil_GetDeviceSetting(deviceKey, u"Timeout", m_default)), 5000) << "device key made once";
    EXPECT_EQ(Long(RegUtil_GetDeviceSetting(deviceKey, u"AutoReconnect", m_default)), 1) << "its common key";
    EXPECT_EQ(Long(RegUtil_GetDeviceSetting(deviceKey, u"Missing", m_default)), -7) << "its default";
}

TEST_F(RegUtilTest, KeyTextsNameTheLocalMachineInFull)
{
    Set(kCommonPath, u"Timeout", plat::CRegistryValue::FromDWord(42));
    // The root must be HKEY_LOCAL_MACHINE written in full, with or without a leading or trailing
    // backslash, in any case. Another root, a path with no root, or a root name with extra letters
    // all give the default.
    struct Case {
        const char16_t* key;
        LONG value;
    } cases[] = {
        {u"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Kavex\\PB\\DTMs\\X27", 42},
        {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Kavex\\PB\\DTMs\\X27", 42},
        {u"\\hkey_local_machine\\software\\kavex\\pb\\dtms\\x27\\", 42},
        {u"\\HKEY_CURRENT_USER\\SOFTWARE\\Kavex\\PB\\DTMs\\X27", -7},
        {u"SOFTWARE\\Kavex\\PB\\DTMs\\X27", -7},
        {u"\\HKEY_LOCAL_MACHINEX\\SOFTWARE\\Kavex\\PB\\DTMs\\X27", -7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Long(RegUtil_GetRegValue(c.key, u"Timeout", m_default)), c.value)
            << std::string(c.key, c.key + std::char_traits<char16_t>::length(c.key));
}

TEST_F(RegUtilTest, ValuesKeepTheirKind)
{
    Set(kCommonPath, u"Text", plat::CRegistryValue::FromString(u"demo"));
    Set(kCommonPath, u"All", plat::CRegistryValue::FromDWord(0xFFFFFFFF));
    Set(kCommonPath, u"Bytes", plat::CRegistryValue::FromBinary({1, 0xA0}));
    // A DWORD value holding only two bytes is not read as a number, so the 'Short' lookup gives
    // the default.
    Set(kCommonPath, u"Short", plat::CRegistryValue(plat::ERegistryType::DWord, {1, 2}));
    // The QWORD bytes are little-endian: 1,0,0,0 then 1,0,0,0 gives 0x100000001.
    Set(kCommonPath, u"Wide", plat::CRegistryValue(plat::ERegistryType::QWord, {1, 0, 0, 0, 1, 0, 0, 0}));

    const plat::CVariant text = RegUtil_GetRegValue(kDtmSettingsKey, u"Text", m_default);
    ASSERT_EQ(text.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(text.bstrVal), u"demo");
    // 0xFFFFFFFF comes back as -1 because the DWORD goes into a signed 32-bit variant.
    EXPECT_EQ(Long(RegUtil_GetRegValue(kDtmSettingsKey, u"All", m_default)), -1) << "a DWORD is a Long";
    const plat::CVariant bytes = RegUtil_GetRegValue(kDtmSettingsKey, u"Bytes", m_default);
    ASSERT_EQ(bytes.vt, VT_ARRAY | VT_UI1);
    LONG upper = -1;
    // An upper bound of 1 on the first dimension shows the array holds the two stored bytes.
    SafeArrayGetUBound(bytes.parray, 1, &upper);
    EXPECT_EQ(upper, 1) << "two bytes";
    EXPECT_EQ(Long(RegUtil_GetRegValue(kDtmSettingsKey, u"Short", m_default)), -7) << "a DWORD of two bytes";
    const plat::CVariant wide = RegUtil_GetRegValue(kDtmSettingsKey, u"Wide", m_default);
    ASSERT_EQ(wide.vt, VT_I8);
    EXPECT_EQ(wide.llVal, 0x100000001LL);
}

TEST_F(RegUtilTest, EmulatorValuesAreNullWhenMissing)
{
    // Emulator values come from their own key, and a missing key or a missing value gives VT_NULL
    // rather than a default.
    EXPECT_EQ(RegUtil_GetEmulatorValue(u"mode").vt, VT_NULL) << "no key";
    Set(u"SOFTWARE\\Kavex\\PB\\Emulator", u"mode", plat::CRegistryValue::FromDWord(2));
    EXPECT_EQ(Long(RegUtil_GetEmulatorValue(u"mode")), 2);
    EXPECT_EQ(RegUtil_GetEmulatorValue(u"other").vt, VT_NULL) << "no value";
}

TEST_F(RegUtilTest, RegistrySettingsReadTheDtmsOwnKeyOnly)
{
    Set(kCommonPath, u"WriteNotAvailableVariablesToDevice", plat::CRegistryValue::FromDWord(1));
    clsRegitrySettings settings;
    settings.Initialize(u"PT-Demo");
    EXPECT_FALSE(settings.WriteNotAvailableVariablesToDevice()) << "the common key does not count";

    // Any nonzero DWORD counts as true, and a string counts when it reads as a Boolean; other text
    // gives false.
    struct Case {
        const char* label;
        plat::CRegistryValue value;
        bool setting;
    } cases[] = {
        {"2", plat::CRegistryValue::FromDWord(2), true},
        {"0", plat::CRegistryValue::FromDWord(0), false},
        {"text True", plat::CRegistryValue::FromString(u"True"), true},
        {"text that is no Boolean", plat::CRegistryValue::FromString(u"maybe"), false},
    };
    for (const Case& c : cases) {
        Set(kDevicePath, u"WriteNotAvailableVariablesToDevice", c.value);
        // Each change is followed by RefreshValues before the setting is read.
        settings.RefreshValues();
        EXPECT_EQ(settings.WriteNotAvailableVariablesToDevice(), c.setting) << c.label;
    }

    Set(kDevicePath, u"WriteNotAvailableVariablesToDevice", plat::CRegistryValue::FromDWord(1));
    settings.RefreshValues();
    ASSERT_TRUE(settings.WriteNotAvailableVariablesToDevice());
    // Deleting the value makes the setting false again after a refresh.
    m_store.DeleteValue(kDevicePath, u"WriteNotAvailableVariablesToDevice");
    settings.RefreshValues();
    EXPECT_FALSE(settings.WriteNotAvailableVariablesToDevice()) << "removed";
}
