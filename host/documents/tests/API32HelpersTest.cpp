/*
 * Checks three helpers: opening a path through the shell, writing a GUID as text, and moving a
 * window into or out of the topmost band. The shell cases install a recording or a throwing shell
 * through plat::CScopedShell for the length of a scope, and the helper's answer and the recorded
 * call are then compared. The window case creates a real popup window and reads its extended style
 * and its rectangle back through the window system.
 */
#include "host/documents/API32Helpers.h"

#include "platform/base/CodePage.h"
#include "platform/ui/Windowing.h"
#include "testsupport/platform/RecordingShell.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A shell that fails as an outside component may.
class CThrowingShell : public plat::IShell {
public:
    // Open throws instead of answering, so the last case checks that API32Helpers_ShellOpen
    // catches what the shell raises.
    bool Open(const std::string&, const std::string&) override { throw std::runtime_error("no shell"); }
};

} // namespace

TEST(API32Helpers, ShellOpenHandsThePathToTheShellAndTellsWhetherAProcessStarted)
{
    // Both answers are tried, so the helper is shown to pass the shell's result on rather than
    // always answering true.
    for (const bool started : {true, false}) {
        SCOPED_TRACE(started ? "started" : "not started");
        CRecordingShell shell(started);
        const plat::CScopedShell scoped(shell);
        EXPECT_EQ(API32Helpers_ShellOpen(u"C:\\Manuals\\Gerät.pdf"), started) << "the shell's answer";
        // Backslashes become forward slashes and the text becomes UTF-8: the ä of the UTF-16 path
        // arrives as the two bytes C3 A4.
        const std::vector<CRecordingShell::SOpened> opened{{"C:/Manuals/Ger\xC3\xA4t.pdf", ""}};
        EXPECT_EQ(shell.Opened(), opened) << "the path in the file system's form, without parameters";
    }
    CThrowingShell throwing;
    const plat::CScopedShell scoped(throwing);
    EXPECT_FALSE(API32Helpers_ShellOpen(u"manual.pdf")) << "a failing shell gives false, never an exception";
}

TEST(API32Helpers, GuidTextIsFourLittleEndianWordsInHexWithoutLeadingZeros)
{
    // The text is four 32-bit words, each read little-endian and written in upper-case hex without
    // leading zeros. In the second case Data2 CD AB and Data3 12 00 give the bytes CD AB 12 00,
    // read as 0x0012ABCD and written "12ABCD". Data4's first four bytes 01 00 00 80 give 80000001,
    // and the last four 00 00 00 01 give 0x01000000, written "1000000".
    const struct {
        const char* label;
        GUID guid;
        const char16_t* text;
    } cases[] = {
        {"bytes 78 56 34 12 00 00 00 00 FF FF FF FF 0A 00 00 00",
         GUID{0x12345678, 0, 0, {0xFF, 0xFF, 0xFF, 0xFF, 0x0A, 0, 0, 0}}, u"12345678-0-FFFFFFFF-A"},
        {"Data2 is the low half of the second word", GUID{1, 0xABCD, 0x0012, {1, 0, 0, 0x80, 0, 0, 0, 1}},
         u"1-12ABCD-80000001-1000000"},
        {"all zeros", GUID{}, u"0-0-0-0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(API32Helpers_GuidText(c.guid), c.text) << c.label;
}

TEST(API32Helpers, NewGuidTextsAreFourGroupsOfOneToEightDigits)
{
    // Each group has one to eight upper-case hex digits because leading zeros are dropped, as the
    // fixed cases show.
    const std::regex form("^[0-9A-F]{1,8}(-[0-9A-F]{1,8}){3}$");
    const std::u16string first = API32Helpers_NewGuidText();
    for (const std::u16string& text : {first, API32Helpers_NewGuidText()})
        EXPECT_TRUE(std::regex_match(plat::Utf16ToUtf8(text), form)) << plat::Utf16ToUtf8(text);
    // Two calls must give different texts, so a constant text would fail here.
    EXPECT_NE(API32Helpers_NewGuidText(), first) << "a new one each time";
}

TEST(API32Helpers, SetTopmostMovesTheWindowIntoAndOutOfTheTopmostBand)
{
    // The window is created at 10,20 and 200 by 100, so any move or resize by the helper shows in
    // the rectangle read afterwards.
    HWND window = CreateWindowExW(0, u"STATIC", u"message", WS_POPUP | WS_VISIBLE, 10, 20, 200, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    RECT before{};
    GetWindowRect(window, &before);

    EXPECT_EQ(API32Helpers_SetTopmost(window, true), TRUE) << "the window system's answer";
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) << "in the band";
    EXPECT_EQ(API32Helpers_SetTopmost(window, false), 0) << "taking it out answers 0";
    EXPECT_FALSE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) << "out of the band";

    RECT after{};
    GetWindowRect(window, &after);
    EXPECT_EQ(after.left, before.left) << "not moved";
    EXPECT_EQ(after.bottom, before.bottom) << "not sized";
    DestroyWindow(window);
    // The handle is kept after DestroyWindow so the helper is handed a window that no longer
    // exists.
    EXPECT_EQ(API32Helpers_SetTopmost(window, true), FALSE) << "a window that is gone";
}
