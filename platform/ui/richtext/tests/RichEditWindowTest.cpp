/*
 * Checks that a rich-edit child window reports character positions, through EM_POSFROMCHAR, that
 * agree with the shared text metrics for the font set on it. The control class is registered
 * first, and the window sits in a hidden popup parent. Each case sets the window's text and
 * compares the packed x and y of one index against measured text.
 */
#include "platform/ui/richtext/RichEditWindow.h"
#include "platform/ui/FixedTextMetrics.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"

#include <gtest/gtest.h>

TEST(RichEditWindow, ThePositionAfterTheLastCharacterIsTheTextsWidthInTheWindowsFont)
{
    plat::CRichEditWindow::RegisterClass();
    HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    HWND measure = CreateWindowExW(0, RICHEDIT_CLASSW, u"", WS_CHILD, 0, 0, 0, 0, parent, nullptr, nullptr, nullptr);
    ASSERT_NE(measure, nullptr);
    plat::CFontSpec bold;
    bold.face = u"Arial";
    bold.pointSize = 10;
    bold.weight = 700;
    HFONT font = plat::CreateFontFromSpec(bold);
    SendMessageW(measure, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(measure, WM_GETFONT, 0, 0)), font);

    // line is the text before index on the index's own line, and lines is how many lines lie above
    // it. For example, 99 is past the end of "Pressure" and measures the whole word, and 7 in
    // "ab\r\ncde" falls after "cde", one line down.
    const struct {
        const char16_t* text;
        int index;
        const char16_t* line;
        int lines;
    } cases[] = {
        {u"Pressure", 8, u"Pressure", 0},  {u"Pressure", 3, u"Pre", 0},
        {u"Pressure", 99, u"Pressure", 0}, {u"", 0, u"", 0},
        {u"ab\r\ncde", 7, u"cde", 1},
    };
    plat::ITextMetrics& metrics = plat::CTextMetrics::Current();
    for (const auto& text : cases) {
        SetWindowTextW(measure, text.text);
        const LRESULT position = SendMessageW(measure, EM_POSFROMCHAR, static_cast<WPARAM>(text.index), 0);
        EXPECT_EQ(LOWORD(static_cast<DWORD_PTR>(position)), metrics.TextWidth(bold, text.line))
            << "x of " << text.index;
        EXPECT_EQ(HIWORD(static_cast<DWORD_PTR>(position)), text.lines * metrics.LineHeight(bold))
            << "y of " << text.index;
    }
    DestroyWindow(parent);
    DeleteObject(font);
}
