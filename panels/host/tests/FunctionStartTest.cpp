// The function start's readers: the id of a function-call document, the
// settings that depend on it, and the function's GUI entry in a device's
// "SDKConf.xml".
#include "panels/host/FunctionStart.h"

#include "platform/com/Bstr.h"
#include "testsupport/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using hostpanels::EFunctionId;

// Wraps the given attribute text in a minimal function-call document, on the FDTFunctionCall
// element.
std::u16string Call(std::u16string_view attribute)
{
    return u"<?xml version=\"1.0\"?><FDT xmlns:func=\"x-schema:DTMFunctionsSchema.xml\"><FDTFunctionCall "
           + std::u16string(attribute) + u"/></FDT>";
}

// Either quote style and blanks around "=" are accepted. The attribute name is case-sensitive. A
// present but non-numeric value is Read with id 0, while an empty value counts as Missing. Leading
// digits are read up to the first non-digit. Halves round to even (2.5 → 2, 3.5 → 4). 4294967296,
// which is 2^32, is an Overflow. When the attribute appears twice, the first one counts.
TEST(FunctionIdFromCallTest, TheIdIsTheNumberAtTheStartOfTheFirstValue)
{
    struct SCase {
        const char* name;
        std::u16string call;
        EFunctionId state;
        std::int32_t id;
    } cases[] = {
        {"double quotes", Call(u"func:functionId=\"2\""), EFunctionId::Read, 2},
        {"apostrophes", Call(u"func:functionId='2'"), EFunctionId::Read, 2},
        {"blanks around the equals sign", Call(u"func:functionId = \"10007\""), EFunctionId::Read, 10007},
        {"no id attribute", Call(u"func:other=\"2\""), EFunctionId::Missing, 0},
        {"an empty value", Call(u"func:functionId=\"\""), EFunctionId::Missing, 0},
        {"no text at all", u"", EFunctionId::Missing, 0},
        {"the case counts", Call(u"func:FunctionId=\"2\""), EFunctionId::Missing, 0},
        {"digits, then text", Call(u"func:functionId=\"12abc\""), EFunctionId::Read, 12},
        {"no digit leads", Call(u"func:functionId=\"abc\""), EFunctionId::Read, 0},
        {"leading zeros", Call(u"func:functionId=\"007\""), EFunctionId::Read, 7},
        {"a half rounds to even", Call(u"func:functionId=\"2.5\""), EFunctionId::Read, 2},
        {"and up to even", Call(u"func:functionId=\"3.5\""), EFunctionId::Read, 4},
        {"negative", Call(u"func:functionId=\"-5\""), EFunctionId::Read, -5},
        {"the largest id", Call(u"func:functionId=\"2147483647\""), EFunctionId::Read, 2147483647},
        {"beyond 32 bits", Call(u"func:functionId=\"4294967296\""), EFunctionId::Overflow, 0},
        {"the first occurrence counts", Call(u"func:functionId=\"6\" func:functionId=\"7\""), EFunctionId::Read, 6},
    };
    for (const SCase& test : cases) {
        const hostpanels::SFunctionId id = hostpanels::FunctionIdFromCall(test.call);
        EXPECT_EQ(id.state, test.state) << test.name;
        EXPECT_EQ(id.id, test.id) << test.name;
    }
}

// A number is set when it is non-zero. A text is judged by its leading number, so "1 (on)" is set,
// and "yes" and "" have none and are not set.
TEST(FunctionSettingsTest, FlagsAreNotZeroAndTextsCountByTheirLeadingNumber)
{
    struct SCase {
        const char* name;
        plat::CVariant value;
        bool set;
    } cases[] = {
        {"number 0", plat::CVariant(INT{0}), false},
        {"number 1", plat::CVariant(INT{1}), true},
        {"text 0", plat::CVariant(u"0"), false},
        {"text 2", plat::CVariant(u"2"), true},
        {"text without a number", plat::CVariant(u"yes"), false},
        {"text with a leading number", plat::CVariant(u"1 (on)"), true},
        {"empty text", plat::CVariant(u""), false},
    };
    for (const SCase& test : cases)
        EXPECT_EQ(hostpanels::SettingIsSet(test.value), test.set) << test.name;
}

// The setting is a semicolon-separated list whose parts are compared as whole numbers. So "04"
// equals 4, a part after a blank still counts, and "4;5" does not name 45. A non-numeric part
// matches no function, not even 0, and the search goes on past it. A numeric setting is compared
// directly.
TEST(FunctionSettingsTest, PrintIsDisabledForTheFunctionsNamed)
{
    struct SCase {
        const char* name;
        plat::CVariant setting;
        std::int32_t functionId;
        bool disabled;
    } cases[] = {
        {"4;5 names 4", plat::CVariant(u"4;5"), 4, true},
        {"4;5 names 5", plat::CVariant(u"4;5"), 5, true},
        {"4;5 does not name 6", plat::CVariant(u"4;5"), 6, false},
        {"4;5 does not name 45", plat::CVariant(u"4;5"), 45, false},
        {"parts are numbers", plat::CVariant(u"04; 10007"), 10007, true},
        {"a part that is no number names none", plat::CVariant(u"x;7"), 0, false},
        {"and does not stop the search", plat::CVariant(u"x;7"), 7, true},
        {"a number setting", plat::CVariant(INT{7}), 7, true},
        {"the default", plat::CVariant(u""), 0, false},
    };
    for (const SCase& test : cases)
        EXPECT_EQ(hostpanels::PrintDisabledForFunction(test.setting, test.functionId), test.disabled) << test.name;
}

// Writes SDKConf.xml into the temporary folder, with the declaration and root element around the
// body, and searches it. The last argument, 1, is the current bottom-bar style, which an entry
// without BottomBarStyle keeps.
class SdkGuiEntryTest : public testing::Test {
protected:
    std::optional<hostpanels::SSdkGuiEntry> Find(const std::string& body, std::int32_t functionId,
                                                 const std::string& declaration = R"(<?xml version="1.0"?>)")
    {
        m_data.Write("SDKConf.xml", declaration + "<SDKConfiguration>" + body + "</SDKConfiguration>");
        return hostpanels::FindSdkGuiEntry(PathUtf16(m_data.Path()), functionId, 1);
    }

    CTempFolder m_data{"sdk-gui-entry"};
};

// functionID is compared as text, so "007" does not match 7. Only GUI elements directly under the
// root are read, and the first matching one is used. Within an entry, a later child of the same
// name wins. A missing RequiresOnline means online is required, and "no" has no leading digits, so
// it reads as 0. BottomBarStyle 2.5 rounds to 2. 1E+20 exceeds 32 bits and is skipped, leaving the
// earlier 0. A ProgID without a value is skipped too.
TEST_F(SdkGuiEntryTest, TheFirstEntryDirectlyBelowTheRootWithTheIdsTextIsRead)
{
    struct SCase {
        const char* name;
        std::string body;
        std::int32_t functionId;
        std::optional<std::u16string> progId;
        bool requiresOnline;
        std::int32_t style;
    } cases[] = {
        {"an entry with every value",
         R"(<GUI functionID="2"><ProgID value="Test.Panel"/><IsOnline value="0"/><RequiresOnline value="0"/>)"
         R"(<BottomBarStyle value="2"/></GUI>)",
         2, u"Test.Panel", false, 2},
        {"an entry without values keeps the current style and requires online", R"(<GUI functionID="2"/>)", 2, u"",
         true, 1},
        {"the first entry of the id",
         R"(<GUI functionID="2"><ProgID value="A"/></GUI><GUI functionID="2"><ProgID value="B"/></GUI>)", 2, u"A", true,
         1},
        {"a later child of a name wins",
         R"(<GUI functionID="2"><ProgID value="A"/><ProgID value="B"/><RequiresOnline value="0"/><RequiresOnline value="1"/></GUI>)",
         2, u"B", true, 1},
        {"007 is not 7", R"(<GUI functionID="007"><ProgID value="A"/></GUI>)", 7, std::nullopt, false, 0},
        {"an entry nested deeper is not read", R"(<Group><GUI functionID="7"><ProgID value="A"/></GUI></Group>)", 7,
         std::nullopt, false, 0},
        {"a negative id", R"(<GUI functionID="-3"><ProgID value="A"/></GUI>)", -3, u"A", true, 1},
        {"numbers by their leading digits; a style rounds to even",
         R"(<GUI functionID="2"><RequiresOnline value="no"/><BottomBarStyle value="2.5"/></GUI>)", 2, u"", false, 2},
        {"a style beyond 32 bits and a child without value are passed over",
         R"(<GUI functionID="2"><BottomBarStyle value="0"/><BottomBarStyle value="1E+20"/><ProgID/></GUI>)", 2, u"",
         true, 0},
        {"an entry without functionID is passed over", R"(<GUI><ProgID value="A"/></GUI>)", 0, std::nullopt, false, 0},
        {"a file that does not load", R"(<GUI functionID="2">)", 2, std::nullopt, false, 0},
    };
    for (const SCase& test : cases) {
        const auto entry = Find(test.body, test.functionId);
        // Presence is compared first. When no entry is expected, the other fields of the case
        // carry no meaning and are skipped.
        ASSERT_EQ(entry.has_value(), test.progId.has_value()) << test.name;
        if (!entry)
            continue;
        EXPECT_EQ(entry->progId, *test.progId) << test.name;
        EXPECT_EQ(entry->requiresOnline, test.requiresOnline) << test.name;
        EXPECT_EQ(entry->bottomBarStyle, test.style) << test.name;
    }
}

TEST_F(SdkGuiEntryTest, TheFileIsReadInTheEncodingItNames)
{
    // The literal is split after \xFC because a following "f" would otherwise extend the hex
    // escape. That one byte is ü in Latin-1, while the UTF-8 case below spells ü as the two bytes
    // C3 BC.
    const auto entry = Find("<GUI functionID=\"2\"><ProgID value=\"Pr\xFC"
                            "f.Panel\"/></GUI>",
                            2, R"(<?xml version="1.0" encoding="ISO-8859-1"?>)");
    ASSERT_TRUE(entry) << "found";
    EXPECT_EQ(entry->progId, u"Pr\u00FCf.Panel") << "Latin-1 read as such";
    const auto utf8 = Find("<GUI functionID=\"2\"><ProgID value=\"Pr\xC3\xBC"
                           "f.Panel\"/></GUI>",
                           2);
    ASSERT_TRUE(utf8) << "found";
    EXPECT_EQ(utf8->progId, u"Pr\u00FCf.Panel") << "UTF-8 without a declared encoding";
}

// The folder exists but holds no SDKConf.xml, and an empty folder path finds nothing either.
TEST_F(SdkGuiEntryTest, NoFolderOrNoFileGivesNoEntry)
{
    EXPECT_EQ(hostpanels::FindSdkGuiEntry(PathUtf16(m_data.Path()), 2, 1), std::nullopt) << "no file";
    EXPECT_EQ(hostpanels::FindSdkGuiEntry(u"", 2, 1), std::nullopt) << "no folder";
}

} // namespace
