/*
 * Checks the template helpers of FDT12Utils and the library's own facts. It covers reading
 * template text from a given or default folder, parsing upper-case hexadecimal into a 32-bit
 * value, and the version, description, company and file date that CHostModule reports. Folder
 * cases use CTempFolder so nothing outside it is touched.
 */
#include "host/documents/FDT12Utils.h"

#include "host/documents/HostError.h"
#include "host/documents/HostModule.h"
#include "platform/base/CodePage.h"
#include "platform/com/ComErrors.h"

#include "testsupport/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

TEST(TemplateFile, AnEmptyFolderReadsFromTheHostlinkFolderBesideTheBuiltLibrary)
{
    std::u16string folder;
    const std::u16string text = FDT12Utils_ReadTextFile(u"TemplateFolder.txt", folder);
    EXPECT_EQ(text.substr(0, 24), u"Hostlink template folder") << "the template's first line";
    const fs::path expected = fs::path(HOSTLINK_LIBRARY).parent_path() / "Hostlink";
    // Compared after canonical() so symbolic links or relative parts in either path do not cause a
    // mismatch.
    EXPECT_EQ(fs::canonical(plat::Utf16ToUtf8(folder)), fs::canonical(expected)) << "the caller's folder";
    EXPECT_EQ(fs::canonical(CHostModule::FilePath()), fs::canonical(HOSTLINK_LIBRARY)) << "the library found itself";
}

TEST(TemplateFile, AMissingTemplateGivesAnEmptyTextAndCreatesNoFile)
{
    CTempFolder temp;
    std::u16string folder = PathUtf16(temp.Path());
    EXPECT_EQ(FDT12Utils_ReadTextFile(u"Function.XML", folder), u"");
    EXPECT_FALSE(fs::exists(temp.File("Function.XML")));
    EXPECT_EQ(folder, PathUtf16(temp.Path())) << "a given folder stays";
    EXPECT_EQ(FDT12Utils_ReadTextFile(u"", folder), u"") << "the folder itself is no file";
}

TEST(TemplateFile, BytesBecomeWindows1252CharactersInAWindowsStyleFolder)
{
    CTempFolder temp;
    // Two bytes above 0x7F, each expected to become one Windows-1252 character rather than being
    // read as UTF-8.
    temp.Write("Documentation.XML", "<a b=\"\xE9\x80\"/>\r\n");
    // The trailing backslash checks that a folder ending in a Windows separator still finds the
    // file.
    std::u16string folder = PathUtf16(temp.Path()) + u"\\";
    EXPECT_EQ(FDT12Utils_ReadTextFile(u"Documentation.XML", folder), u"<a b=\"é€\"/>\r\n");
}

TEST(TemplateFile, HexToLongReadsUpperCaseDigitsOnly)
{
    // Lower-case digits, signs, blanks and other characters give -1, an empty text gives 0, and
    // leading zeros are allowed: "0000000012" is 0x12 = 18.
    struct Case {
        const char16_t* text;
        std::int32_t value;
    } cases[] = {
        {u"1F", 31}, {u"1f", -1}, {u"", 0}, {u"0", 0}, {u"7FFFFFFF", 2147483647}, {u"0000000012", 18},
        {u"1G", -1}, {u"-1", -1}, {u" 1", -1}, {u"A0", 160},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FDT12Utils_HexToLong(c.text), c.value) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
}

TEST(TemplateFile, HexToLongBeyondThirtyOneBitsRaisesOverflow)
{
    // The last text overflows before its invalid Z is reached, so the overflow wins over the -1
    // result.
    for (const char16_t* text : {u"80000000", u"FFFFFFFF", u"100000000", u"FFFFFFFFZ"}) {
        try {
            FDT12Utils_HexToLong(text);
            ADD_FAILURE() << "no overflow";
        } catch (const EHostError& error) {
            EXPECT_EQ(error.Code(), VbError(kVbOverflow));
        }
    }
}

TEST(TemplateFile, TheLibraryTellsItsVersionFactsAndFileDate)
{
    EXPECT_EQ(CHostModule::VersionText(), u"1.0.0");
    EXPECT_FALSE(CHostModule::Description().empty());
    EXPECT_FALSE(CHostModule::CompanyName().empty());
    const auto date = CHostModule::FileDateMs();
    ASSERT_TRUE(date);
    const auto written = fs::last_write_time(HOSTLINK_LIBRARY);
    // Moving the file clock onto the system clock makes the count milliseconds since the Unix
    // epoch, the scale FileDateMs must match.
    const auto writtenMs = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::file_clock::to_sys(written).time_since_epoch()).count();
    EXPECT_EQ(*date, writtenMs);
}
