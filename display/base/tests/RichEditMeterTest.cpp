// The rich-edit meter measures as a rich edit does, from one window kept
// under its parent instead of one made per text.
#include "display/base/RichEditMeter.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks that one meter gives each text, the empty one included, the width the platform text
// metrics give for the font, while keeping one hidden child window. ChildCount walks a parent's
// children through GW_CHILD and then GW_HWNDNEXT, so the test can watch that window move to a
// second parent, fail to appear under a destroyed parent, be made again under a living one, and go
// when its meter does. Each meter owns its own window.
int ChildCount(HWND parent)
{
    int count = 0;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        ++count;
    return count;
}

HWND Parent()
{
    return CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 200, 50, nullptr, nullptr, nullptr, nullptr);
}

TEST(RichEditMeter, MeasuresEveryTextInOneWindowKeptUnderItsParent)
{
    HWND parent = Parent();
    const auto font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const plat::CFontSpec spec = plat::FontSpecOf(font);
    display::CRichEditMeter meter;
    for (const std::u16string text : {u"12.50000", u"W", u"a much longer text than the others", u""}) {
        const std::optional<LONG> width = meter.TextWidth(parent, font, text);
        ASSERT_TRUE(width.has_value()) << "measured";
        EXPECT_EQ(*width, plat::CTextMetrics::Current().TextWidth(spec, text)) << "the text's width in the font";
    }
    EXPECT_EQ(ChildCount(parent), 1) << "one window for all texts";
    EXPECT_FALSE(IsWindowVisible(GetWindow(parent, GW_CHILD))) << "hidden";

    HWND other = Parent();
    EXPECT_TRUE(meter.TextWidth(other, font, u"x").has_value()) << "under another parent";
    // Measuring under a second parent moves the meter's window there instead of leaving a copy
    // behind, so the first parent drops back to zero children.
    EXPECT_EQ(ChildCount(parent), 0) << "the first parent's window goes";
    EXPECT_EQ(ChildCount(other), 1) << "the other parent has it";
    DestroyWindow(other);
    EXPECT_FALSE(meter.TextWidth(other, font, u"x").has_value()) << "a destroyed parent takes no window";
    EXPECT_TRUE(meter.TextWidth(parent, font, u"x").has_value()) << "made again under a living parent";

    {
        display::CRichEditMeter scoped;
        scoped.TextWidth(parent, font, u"x");
        EXPECT_EQ(ChildCount(parent), 2) << "a window per meter";
    }
    EXPECT_EQ(ChildCount(parent), 1) << "a meter's window goes with it";
    DestroyWindow(parent);
}

} // namespace
