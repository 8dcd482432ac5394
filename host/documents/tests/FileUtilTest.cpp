/*
 * Checks the path helpers against tables of inputs and a temporary folder: splitting a path into
 * file name and folder, testing whether a file or folder exists, finding the first file that
 * matches a wildcard pattern, and reading a file's text from a folder. Each table row runs through
 * the helper, and the failing input goes into the message, so one bad row does not hide the
 * others. The tests that touch disk first write files into the temporary folder, then build UTF-16
 * paths from its location with both kinds of separator.
 */
#include "host/documents/FileUtil.h"

#include "platform/base/CodePage.h"

#include "testsupport/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Keeps only the first 60 code units before converting to UTF-8, so long inputs keep failure
// messages short.
std::string Printable(std::u16string_view text)
{
    return plat::Utf16ToUtf8(text.substr(0, 60));
}

} // namespace

TEST(FileUtil, SplitsAtTheLastBackslashElseAtTheLastSlash)
{
    // A backslash wins over a later slash, so 'C:\a\b/c.xml' keeps 'b/c.xml' as its file name. The
    // folder keeps its trailing separator, and a path that ends in a separator has an empty file
    // name.
    struct Case {
        const char16_t* path;
        const char16_t* fileName;
        const char16_t* folder;
    } cases[] = {
        {u"C:\\a\\b.xml", u"b.xml", u"C:\\a\\"},
        {u"b.xml", u"b.xml", u""},
        {u"/opt/dtm/a.gsd", u"a.gsd", u"/opt/dtm/"},
        {u"C:\\a\\b/c.xml", u"b/c.xml", u"C:\\a\\"},
        {u"C:\\a\\", u"", u"C:\\a\\"},
        {u"", u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileUtil_GetFileName(c.path), c.fileName) << Printable(c.path);
        EXPECT_EQ(FileUtil_GetFolder(c.path), c.folder) << Printable(c.path);
    }
}

TEST(FileUtil, PathsLongerThanSixteenBitPositionsSplit)
{
    // The last separator sits at position 40001, past 32767, so the split is checked where a
    // signed 16-bit position could not reach.
    const std::u16string folder = u"\\" + std::u16string(40000, u'f') + u"\\";
    EXPECT_EQ(FileUtil_GetFileName(folder + u"x.xml"), u"x.xml");
    EXPECT_EQ(FileUtil_GetFolder(folder + u"x.xml"), folder);
}

TEST(FileUtil, FilesAndFoldersExist)
{
    CTempFolder temp;
    temp.Write("identdata.dat", "A");
    std::filesystem::create_directory(temp.File("sub"));
    const std::u16string folder = PathUtf16(temp.Path());
    // The same file is found through a slash and through a backslash, and a folder counts as
    // existing too.
    EXPECT_TRUE(FileUtil_FileExists(folder + u"/identdata.dat")) << "file";
    EXPECT_TRUE(FileUtil_FileExists(folder + u"\\identdata.dat")) << "Windows separator";
    EXPECT_TRUE(FileUtil_FileExists(folder + u"/sub")) << "folder";
    EXPECT_FALSE(FileUtil_FileExists(folder + u"/missing.dat")) << "missing";
}

TEST(FileUtil, FindsTheFirstMatchInSortedOrderWithoutRegardToCase)
{
    CTempFolder temp;
    // The empty files differ in case and extension. 'gsd' has no dot, and 'x#[1].gsd' holds
    // bracket characters.
    for (const char* name : {"b.GSD", "a2.gsd", "c.txt", "A1.Gsd", "gsd", "x#[1].gsd"})
        temp.Write(name, "");
    // The trailing backslash lets each pattern be appended directly.
    const std::u16string folder = PathUtf16(temp.Path()) + u"\\";
    // '*.gsd' matches three files, and sorting without regard to case puts 'A1.Gsd' before
    // 'a2.gsd' and 'b.GSD'. '?' matches exactly one character, so '?.gsd' finds only 'b.GSD'.
    // Brackets are taken literally, so '[a]*' finds nothing while 'X#[?].GSD' finds 'x#[1].gsd'.
    // An empty pattern finds nothing.
    struct Case {
        const char16_t* pattern;
        const char16_t* found;
    } cases[] = {
        {u"*.gsd", u"A1.Gsd"}, {u"*.GSD", u"A1.Gsd"}, {u"b*", u"b.GSD"}, {u"?.gsd", u"b.GSD"},
        {u"*.xml", u""},       {u"c.txt", u"c.txt"},  {u"*gsd", u"A1.Gsd"}, {u"", u""},
        {u"X#[?].GSD", u"x#[1].gsd"}, {u"[a]*", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileUtil_FindFirstFileName(folder + c.pattern), c.found) << Printable(c.pattern);
    // A folder that does not exist gives an empty name rather than an error.
    EXPECT_EQ(FileUtil_FindFirstFileName(folder + u"missing\\*.gsd"), u"") << "missing folder";
}

TEST(FileUtil, ReadsAFileOfAFolderAndTheIdentificationData)
{
    CTempFolder temp;
    // The byte 0xA7 is invalid UTF-8 on its own. The expected '§' (U+00A7) shows the file is read
    // as single-byte characters.
    temp.Write("identdata.dat", "0x1234;Device\xA7");
    const std::u16string folder = PathUtf16(temp.Path());
    // The folder may be given with or without a trailing separator. ReadIdentData reads
    // 'identdata.dat' from the folder it is given.
    EXPECT_EQ(FileUtil_ReadFileInFolder(folder + u"\\", u"identdata.dat"), u"0x1234;Device§");
    EXPECT_EQ(FileUtil_ReadIdentData(folder), u"0x1234;Device§");
    // A missing file gives an empty text.
    EXPECT_EQ(FileUtil_ReadFileInFolder(folder, u"missing.dat"), u"");
    temp.Write("identdata.dat", "");
    // An empty file and a missing folder both give an empty text, so the result alone does not
    // tell them apart.
    EXPECT_EQ(FileUtil_ReadIdentData(folder), u"") << "empty";
    EXPECT_EQ(FileUtil_ReadIdentData(folder + u"/missing"), u"") << "missing folder";
}
