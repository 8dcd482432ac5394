/*
 * Checks CLibraryLocator, which resolves a device-library name to a file inside a list of allowed
 * folders and can open it. The fixture builds a temporary tree with copies of the good test
 * library, two of whose folders are allowed and one of which lies outside. Names are searched
 * folder by folder, with a default extension added when missing, and both slash kinds act as
 * separators. Any name that resolves outside the folders is refused with an error text, and the
 * folder list is kept absolute and free of duplicates.
 */
#include "core/processing/LibraryLocator.h"

#include "core/processing/DeviceLibrary.h"
#include "core/processing/tests/TestDeviceLibraries.h"
#include "testsupport/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Two device-library folders and one folder beside them, each holding copies
// of a test device library:
//   first/dev.so  first/vendor/sub.so  second/dev.so  second/other.so  outside/evil.so
class LibraryLocatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Place("first/dev.so");
        Place("first/vendor/sub.so");
        Place("second/dev.so");
        Place("second/other.so");
        Place("outside/evil.so");
    }

    void Place(const std::string& file)
    {
        const fs::path target = m_root / file;
        fs::create_directories(target.parent_path());
        // Each placed file is a real copy of the good test library, so opening one succeeds and
        // its exported function can be found.
        fs::copy_file(TestLibraryPath(kGoodLibrary), target);
    }

    std::string In(const std::string& file) const { return (m_root / file).string(); }
    // The folder order matters: a name found in both folders resolves to the first.
    CLibraryLocator Locator() const { return CLibraryLocator({In("first"), In("second")}); }

    CTempFolder m_temp {"library_locator"};
    // m_temp is declared before this reference, so the folder exists when the reference binds to
    // its path.
    const fs::path& m_root = m_temp.Path();
};

} // namespace

TEST_F(LibraryLocatorTest, LoadsABareNameFromTheFoldersWithTheDefaultExtension)
{
    std::string error;
    auto module = Locator().Open("other", error);
    ASSERT_TRUE(module) << error;
    EXPECT_EQ(module->Path(), In("second/other.so"));
    // Finding the information function shows that a real library was opened, not just a path
    // returned.
    EXPECT_NE(module->Function<void (*)()>(kGetInformationName), nullptr);
}

TEST_F(LibraryLocatorTest, AcceptsNamesThatStayInsideAFolder)
{
    const struct {
        std::string name;
        std::string found;
    } cases[] = {
        {"dev", "first/dev.so"}, // the first folder wins
        {"dev.so", "first/dev.so"},
        {"other.so", "second/other.so"},
        {"vendor/sub", "first/vendor/sub.so"},
        {"vendor\\sub", "first/vendor/sub.so"},
        {"./vendor/../dev", "first/dev.so"},
        {In("second/dev.so"), "second/dev.so"},
        {In("first/vendor/../dev"), "first/dev.so"},
    };
    const CLibraryLocator locator = Locator();
    // Relative names are resolved against each folder and then normalised, so "./vendor/../dev"
    // becomes first/dev.so; absolute names must land inside a folder after normalising.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(locator.Locate(c.name, error), In(c.found)) << c.name << ": " << error;
    }
}

TEST_F(LibraryLocatorTest, RefusesNamesThatLeaveTheFolders)
{
    // The refused names are absolute paths outside both folders, relative names that climb out
    // with "..", in either slash style, and a system library path.
    const std::string refused[] = {
        In("outside/evil.so"),
        In("outside/evil"),
        In("first/../outside/evil.so"),
        "../outside/evil",
        "vendor/../../outside/evil",
        "..\\outside\\evil",
        "/usr/lib/x86_64-linux-gnu/libc.so.6",
    };
    const CLibraryLocator locator = Locator();
    for (const std::string& name : refused) {
        std::string error;
        EXPECT_EQ(locator.Locate(name, error), "") << name;
        EXPECT_NE(error.find("outside the device-library folders"), std::string::npos) << name << ": " << error;
        // A refused name must not be opened either, so Open applies the same check as Locate.
        EXPECT_EQ(locator.Open(name, error), nullptr) << name;
    }
}

TEST_F(LibraryLocatorTest, ReportsNamesThatNameNoLibrary)
{
    // "evil" exists only outside the folders, "dev.dll" has the wrong extension, "vendor" is a
    // directory, and the last name is five bytes with an embedded NUL.
    const std::string missing[] = {"", "evil", "dev.dll", "vendor/", "vendor", std::string("dev\0x", 5)};
    const CLibraryLocator locator = Locator();
    for (const std::string& name : missing) {
        std::string error;
        EXPECT_EQ(locator.Locate(name, error), "") << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    std::string error;
    // With no folders at all, every lookup fails with its own error text.
    EXPECT_EQ(CLibraryLocator({}).Locate("dev", error), "");
    EXPECT_NE(error.find("no device-library folder"), std::string::npos) << error;
}

TEST_F(LibraryLocatorTest, KeepsEachFolderOnceAsAnAbsolutePath)
{
    const fs::path previous = fs::current_path();
    // Relative folders are made absolute against the working directory at construction, so it is
    // changed only around the constructor and restored right after.
    fs::current_path(m_root);
    const CLibraryLocator locator({"", "first/", In("first"), "second"});
    fs::current_path(previous);
    // The empty folder is dropped, and "first/" and the absolute first path collapse into one
    // entry.
    EXPECT_EQ(locator.Folders(), (std::vector<std::string>{In("first"), In("second")}));
    std::string error;
    EXPECT_EQ(locator.Locate("other", error), In("second/other.so")) << error;
}
