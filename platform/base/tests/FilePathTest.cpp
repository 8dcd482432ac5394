/*
 * Tests JoinPath, which leaves one slash between folder and name and turns every backslash into a
 * slash, and SplitFolderList, which splits at colons and drops the empty entries.
 */
#include "platform/base/FilePath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(FilePath, JoinsWithOneSeparatorAndWritesLinuxSeparators)
{
    struct Case {
        const char* label;
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"plain folder", "/opt/host", "Function.XML", "/opt/host/Function.XML"},
        {"folder ending in /", "/opt/host/", "Function.XML", "/opt/host/Function.XML"},
        {"folder ending in \\", "/opt/host\\", "Function.XML", "/opt/host/Function.XML"},
        {"Windows-style folder", "lib\\Hostlink", "DevIcon.ico", "lib/Hostlink/DevIcon.ico"},
        {"name with a leading separator", "/opt/host", "\\sub\\a.xml", "/opt/host/sub/a.xml"},
        {"empty folder", "", "a\\b.xml", "a/b.xml"},
        {"empty name", "/opt/host", "", "/opt/host/"},
    };
    // An empty folder gives the name alone, while an empty name still leaves the trailing slash
    // after the folder.
    for (const Case& c : cases)
        EXPECT_EQ(plat::JoinPath(c.folder, c.name), c.joined) << c.label;
}

TEST(FilePath, SplitsFolderListsAtColonsAndSkipsEmptyEntries)
{
    // "/a::/b/:" yields two entries; the empty ones between and after the colons are dropped and
    // "/b/" keeps its slash.
    EXPECT_EQ(plat::SplitFolderList("/a::/b/:"), (std::vector<std::string>{"/a", "/b/"}));
    EXPECT_EQ(plat::SplitFolderList(":"), std::vector<std::string>{});
    EXPECT_EQ(plat::SplitFolderList("relative"), std::vector<std::string>{"relative"});
}
