// The parameter row's layout, minimum sizes and own painting, with the
// fixed text metrics ("|" 13 pixels high, "a" 6 wide).
#include "widgets/edit/tests/RowTest.h"

#include "platform/ui/Bitmaps.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/PaintRecord.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/ole/OlePicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using plat::CVariant;

namespace {

// Fixture for layout, minimum-size and painting tests. Its expected numbers rest on the fixed text
// metrics: "|" is 13 high, "a" is 6 wide, and "Label" measures 29 and "Unit" 23.
class RowLayoutTest : public CRowTest {
protected:
    // A new row showing only what the test turns on: no icons, label and unit
    // of the given widths, placed `width` wide.
    CKVXEdit& PlainRow(LONG width = 300)
    {
        // Icons are hidden so that only the label, the value and the unit take horizontal space.
        // Place lays the row out at the given width and 40 high.
        CKVXEdit& row = NewRow();
        EXPECT_EQ(row.put_Icon1Visible(VARIANT_FALSE), S_OK);
        EXPECT_EQ(row.put_Icon2Visible(VARIANT_FALSE), S_OK);
        Place(row, RECT{0, 0, width, 40});
        return row;
    }
    // Calls one of the row's LONG getters through a member pointer. The value starts at -1, so a
    // getter that writes nothing is visible in the result.
    static LONG Query(CKVXEdit& row, HRESULT (CKVXEdit::*query)(LONG*))
    {
        LONG value = -1;
        EXPECT_EQ((row.*query)(&value), S_OK);
        return value;
    }
    // The named part's extender. Its Left, Top, Width and Height are in the row's scale: pixels
    // unless a test sets twips.
    static plat::CExtender& Part(CKVXEdit& row, const char16_t* name) { return *row.Controls().Item(name); }
    // The picture of `width` × `height` pixels in icon `which` (1 or 2).
    static void SetIcon(CKVXEdit& row, int which, int width, int height)
    {
        // Builds an opaque bitmap of the requested size and wraps it as an IPictureDisp. With fOwn
        // TRUE, the picture object owns the HBITMAP and frees it. The picture is assigned to icon
        // 1 or to icon 2.
        auto pixels = std::make_shared<plat::CPicture>(width, height);
        pixels->Fill(0, 0, width, height, plat::CPicture::Opaque(RGB(40, 90, 160)));
        PICTDESC description;
        description.picType = PICTYPE_BITMAP;
        description.bmp.hbitmap = plat::CreateBitmapFromPicture(*pixels);
        plat::CComPtr<IPictureDisp> picture;
        OleCreatePictureIndirect(&description, IPictureDisp::kIid, TRUE, picture.OutVoid());
        EXPECT_EQ(which == 1 ? row.putref_Icon1Picture(picture.Get()) : row.putref_Icon2Picture(picture.Get()), S_OK);
    }
    // The row's last paint cycle.
    static std::shared_ptr<const plat::CPaintRecord> Painted(CKVXEdit& row)
    {
        // Invalidates the whole row with erase, then paints it at once. The record fetched next is
        // of this paint, not an older one.
        InvalidateRect(row.hWnd(), nullptr, TRUE);
        UpdateWindow(row.hWnd());
        return plat::GetPaintRecord(row.hWnd());
    }
    // The lines drawn in `color`.
    static std::vector<plat::CDrawOp> LinesIn(const plat::CPaintRecord& record, int sysColor)
    {
        // Compares each drawn line with the system colour for the index, such as
        // COLOR_BTNHIGHLIGHT.
        std::vector<plat::CDrawOp> lines;
        for (const plat::CDrawOp& op : record.OfKind(plat::EDrawOp::Line))
            if (op.color == GetSysColor(sysColor))
                lines.push_back(op);
        return lines;
    }
};

} // namespace

// The minimum height is the larger of two values: text height plus 8, and for a bit list 15 per
// entry plus 5. With 13-high text: 21. Ten entries: 10 × 15 + 5 = 155. One entry: 20, below 21, so
// 21.
TEST_F(RowLayoutTest, TheMinimumHeightIsTheTextHeightAndEightOrTheListsRows)
{
    CKVXEdit& text = NewRow();
    EXPECT_EQ(Query(text, &CKVXEdit::GetMinHeight), 21) << "13 + 8";
    CKVXEdit& bits = NewRow();
    ASSERT_EQ(bits.put_ValueType(kvxTypeBitfield), S_OK);
    ASSERT_EQ(bits.put_ValueCount(10), S_OK);
    EXPECT_EQ(Query(bits, &CKVXEdit::GetMinHeight), 155) << "10 x 15 + 5";
    ASSERT_EQ(bits.put_ValueCount(1), S_OK);
    EXPECT_EQ(Query(bits, &CKVXEdit::GetMinHeight), 21) << "the larger of the two";
    // Placed 100 high, a 10-entry list's container is cut to min(155, 100) = 100.
    Place(bits, RECT{0, 0, 300, 100});
    ASSERT_EQ(bits.put_ValueCount(10), S_OK);
    ASSERT_EQ(bits.put_HorizontalSpacing(5), S_OK);
    EXPECT_EQ(Part(bits, u"lstValue").Height(), 100) << "the list's container: the smaller of 155 and the height";
}

// The minimum widths count each visible part. The label is "Label" (29), the unit "Unit" (23), and
// the value "abc" (18) plus one text height (13). Icon 1 is a 16-wide button, which counts 18;
// icon 2 is a 10-wide plain picture. MinWidth adds all five and one 4 gap after each, less the
// last gap: 5 gaps minus 1 leaves 4 × 4. MinBruttoWidth counts only the two icons: 18 + 10 + 5 × 4
// − 4 = 44.
TEST_F(RowLayoutTest, TheMinimumWidthsCountThePartsThatTakePart)
{
    CKVXEdit& row = NewRow();
    ASSERT_EQ(row.put_ValueText(plat::CBstr(u"abc").Get()), S_OK);
    SetIcon(row, 1, 16, 16);
    ASSERT_EQ(row.put_Icon1ButtonMode(kvxButtonFlat), S_OK);
    SetIcon(row, 2, 10, 10);
    struct Case {
        const char* label;
        HRESULT (CKVXEdit::*query)(LONG*);
        LONG expected;
    };
    const Case cases[] = {
        {"Label: L a b e l", &CKVXEdit::GetMinLabelWidth, 8 + 6 + 6 + 6 + 3},
        {"Unit: U n i t", &CKVXEdit::GetMinUnitWidth, 8 + 6 + 3 + 6},
        {"abc and th", &CKVXEdit::GetMinValueWidth, 18 + 13},
        {"a button icon is 2 wider", &CKVXEdit::GetIcon1Width, 18},
        {"a plain icon", &CKVXEdit::GetIcon2Width, 10},
        {"everything with its gap, less one", &CKVXEdit::GetMinWidth, 18 + 29 + 31 + 23 + 10 + 4 * 4},
        {"without the columns", &CKVXEdit::GetMinBruttoWidth, 18 + 10 + 5 * 4 - 4},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Query(row, test.query), test.expected) << test.label;

    // For a list, the value's minimum is two text heights, 26, plus its widest entry. "aaa" adds
    // 18, giving 44. An array row has no value control and keeps the bare 26.
    ASSERT_EQ(row.put_ValueType(kvxTypeList), S_OK);
    EXPECT_EQ(Query(row, &CKVXEdit::GetMinValueWidth), 26) << "an empty list: 2 x th";
    ASSERT_EQ(row.put_ValueNames(0, CVariant(u"aaa")), S_OK);
    EXPECT_EQ(Query(row, &CKVXEdit::GetMinValueWidth), 26 + 18) << "and the widest entry";
    ASSERT_EQ(row.put_ValueType(kvxTypeArray), S_OK);
    EXPECT_EQ(Query(row, &CKVXEdit::GetMinValueWidth), 26) << "no value control";
}

// With no part counted, the sum of the parts and their gaps is 0, less the final gap of 4: −4. An
// icon with column 0 is in no slot, so making it visible changes nothing.
TEST_F(RowLayoutTest, WithNothingVisibleTheMinimumWidthsAreMinusTheGap)
{
    CKVXEdit& row = NewRow();
    // Hides every part through the dispatch interface, as a script would.
    for (const char16_t* member : {u"LabelVisible", u"ValueVisible", u"UnitVisible", u"Icon1Visible", u"Icon2Visible"})
        ASSERT_EQ(Script(row).Put(member, CVariant(false)), S_OK);
    EXPECT_EQ(Query(row, &CKVXEdit::GetMinWidth), -4);
    EXPECT_EQ(Query(row, &CKVXEdit::GetMinBruttoWidth), -4);
    ASSERT_EQ(row.put_Icon1Visible(VARIANT_TRUE), S_OK);
    ASSERT_EQ(row.put_Icon1Column(0), S_OK);
    EXPECT_EQ(Query(row, &CKVXEdit::GetMinWidth), -4) << "an icon in no column does not count";
}

// Each part is followed by a gap of 4. Label 50 sits at 0, the text box at 50 + 4 = 54, and the
// unit at 54 + 80 + 4 = 138. The total width is 50 + 4 + 80 + 4 + 30 = 168. Alignment 1 starts the
// row at 300 − 168 = 132; alignment 2 starts it at (300 − 168) / 2 = 66.
TEST_F(RowLayoutTest, PartsStandInOneLineEachFollowedByTheGap)
{
    CKVXEdit& row = PlainRow();
    ASSERT_EQ(row.put_LabelWidth(50), S_OK);
    ASSERT_EQ(row.put_ValueWidth(80), S_OK);
    ASSERT_EQ(row.put_UnitWidth(30), S_OK);
    EXPECT_EQ(Part(row, u"lblLabel").Left(), 0);
    // R is the text height plus 7: 20. A 13-high label is centred in it at 3.5, so positions may
    // be fractional.
    EXPECT_EQ(Part(row, u"lblLabel").Top(), 3.5) << "centred in R = 13 + 7: (20 - 13) / 2";
    EXPECT_EQ(Part(row, u"lblLabel").Height(), 13) << "the text height";
    EXPECT_EQ(Part(row, u"txtValue").Left(), 54);
    EXPECT_EQ(Part(row, u"txtValue").Top(), 0) << "the value at the top";
    EXPECT_EQ(Part(row, u"txtValue").Height(), 20) << "a text box is R high";
    EXPECT_EQ(Part(row, u"lblUnit").Left(), 138);
    EXPECT_EQ(Part(row, u"lblLabel").Width(), 50) << "widths stay";

    ASSERT_EQ(row.put_Alignment(1), S_OK);
    EXPECT_EQ(Part(row, u"lblLabel").Left(), 300 - (50 + 4 + 80 + 4 + 30)) << "right: measured first";
    ASSERT_EQ(row.put_Alignment(2), S_OK);
    EXPECT_EQ(Part(row, u"lblLabel").Left(), (300 - 168) / 2) << "centred";
    // The total is now 400 + 4 + 80 + 4 + 30 = 518. Centred in 300, it starts at (300 − 518) / 2 =
    // −109; the start is not clamped at 0.
    ASSERT_EQ(row.put_LabelWidth(400), S_OK);
    EXPECT_LT(Part(row, u"lblLabel").Left(), 0) << "the start may be negative";
}

// With only the label visible, the measured width is 50 + 4, less the trailing gap: 50. Right
// alignment puts it at 200 − 50 = 150.
TEST_F(RowLayoutTest, ALabelOnlyRightAlignedRowPutsTheLabelAtTheRightEdge)
{
    CKVXEdit& row = PlainRow(200);
    ASSERT_EQ(row.put_ValueVisible(VARIANT_FALSE), S_OK);
    ASSERT_EQ(row.put_UnitVisible(VARIANT_FALSE), S_OK);
    ASSERT_EQ(row.put_LabelWidth(50), S_OK);
    EXPECT_EQ(Part(row, u"lblLabel").Left(), 0) << "left";
    ASSERT_EQ(row.put_Alignment(1), S_OK);
    EXPECT_EQ(Part(row, u"lblLabel").Left(), 150) << "50 + 4 - 4 wide, from 200 - 50";
    EXPECT_FALSE(Part(row, u"txtValue").Visible()) << "the hidden value";
}

// Slot 1 is before the label, slot 2 after the label, and slot 4 after the unit. Several icons in
// one slot stand in order, each followed by the gap. A hidden icon keeps its space; a button icon
// is 2 wider and sits 1 in. In the first case, icon 1 (16) in slot 1 puts the label at 16 + 4 =
// 20. Icon 2 then follows the label, the text box and the unit at 20 + 54 + 104 + 75 = 253.
TEST_F(RowLayoutTest, IconsTakeTheirSlotsHiddenOrNot)
{
    CKVXEdit& row = NewRow();
    SetIcon(row, 1, 16, 16);
    SetIcon(row, 2, 10, 10);
    Place(row, RECT{0, 0, 400, 40});
    ASSERT_EQ(row.put_LabelWidth(50), S_OK);
    struct Case {
        const char* label;
        LONG icon1Column;
        LONG icon2Column;
        bool icon1Hidden;
        kvxButtonMode icon1Mode;
        double icon1Left;
        double icon2Left;
        double labelLeft;
    };
    // Label 50, text box 100 and unit 71 wide, gaps of 4.
    const Case cases[] = {
        {"slots 1 and 4", 1, 4, false, kvxbuttonNone, 0, 20 + 54 + 104 + 75, 20},
        {"both in slot 2, icon 1 first", 2, 2, false, kvxbuttonNone, 54, 74, 0},
        {"a hidden icon keeps its space", 1, 2, true, kvxbuttonNone, 0, 74, 20},
        {"a button icon 1 in, 2 wider", 1, 2, false, kvxButtonEmbossed, 1, 76, 22},
        {"a column above 4 is slot 4", 7, 2, false, kvxbuttonNone, 54 + 14 + 104 + 75, 54, 0},
    };
    for (const Case& test : cases) {
        ASSERT_EQ(row.put_Icon1Column(test.icon1Column), S_OK);
        ASSERT_EQ(row.put_Icon2Column(test.icon2Column), S_OK);
        ASSERT_EQ(row.put_Icon1Hidden(test.icon1Hidden ? VARIANT_TRUE : VARIANT_FALSE), S_OK);
        ASSERT_EQ(row.put_Icon1ButtonMode(test.icon1Mode), S_OK);
        // Redraw is switched off and back on after the four settings, before the positions are
        // read.
        ASSERT_EQ(row.put_Redraw(VARIANT_FALSE), S_OK);
        ASSERT_EQ(row.put_Redraw(VARIANT_TRUE), S_OK);
        EXPECT_EQ(Part(row, u"lblLabel").Left(), test.labelLeft) << test.label;
        EXPECT_EQ(Part(row, u"imgIcon1").Left(), test.icon1Left) << test.label << ": icon 1";
        EXPECT_EQ(Part(row, u"imgIcon2").Left(), test.icon2Left) << test.label << ": icon 2";
        EXPECT_EQ(Part(row, u"imgIcon1").Visible(), !test.icon1Hidden) << test.label;
        // A 16-high icon centred in R = 20: (20 − 16) / 2 = 2.
        EXPECT_EQ(Part(row, u"imgIcon1").Top(), 2) << "centred: (20 - 16) / 2";
    }
    // Icon 1 no longer takes part, and icon 2 is still in slot 2 from the last case, so nothing
    // precedes the label.
    ASSERT_EQ(row.put_Icon1Visible(VARIANT_FALSE), S_OK);
    ASSERT_EQ(row.put_Icon1Column(1), S_OK);
    EXPECT_EQ(Part(row, u"lblLabel").Left(), 0) << "an icon that does not take part takes no space";
}

// An array row's value takes no place, so the unit follows the label at 50 + 4. GetMinWidth still
// counts the value's bare 2 × 13 = 26: 29 + 4 + 26 + 4 + 23 = 86.
TEST_F(RowLayoutTest, AnArrayRowLeavesNoSpaceForItsValue)
{
    CKVXEdit& row = PlainRow();
    ASSERT_EQ(row.put_ValueType(kvxTypeArray), S_OK);
    ASSERT_EQ(row.put_LabelWidth(50), S_OK);
    EXPECT_EQ(Part(row, u"lblUnit").Left(), 54) << "the unit right after the label";
    EXPECT_EQ(Query(row, &CKVXEdit::GetMinWidth), 29 + 4 + 26 + 4 + 23) << "the minimum still counts 2 x th";
}

// In twips, at 15 twips per pixel here, the text height 13 becomes 195. The 8 of the minimum
// height, the gap 4, the button's 1 in and its 2 extra stay as the same numbers, now in twips.
// Only R's extra 7 pixels are converted: 105 twips. The label's top is (195 + 105 − 195) / 2 =
// 52.5.
TEST_F(RowLayoutTest, InTwipsEveryConstantCountsInTwipsButTheSevenPixels)
{
    CKVXEdit& row = PlainRow();
    ASSERT_EQ(row.put_ScaleMode(plat::vbTwips), S_OK);
    EXPECT_EQ(Query(row, &CKVXEdit::GetMinHeight), 195 + 8) << "th in twips, 8 twips";
    ASSERT_EQ(row.put_LabelWidth(750), S_OK);
    EXPECT_EQ(Part(row, u"lblLabel").Top(), (195 + 105 - 195) / 2.0) << "R = th + 7 pixels (105 twips)";
    EXPECT_EQ(Part(row, u"txtValue").Left(), 754) << "the gap of 4 in twips";
    SetIcon(row, 1, 16, 16);
    ASSERT_EQ(row.put_Icon1Visible(VARIANT_TRUE), S_OK);
    ASSERT_EQ(row.put_Icon1ButtonMode(kvxButtonFlat), S_OK);
    EXPECT_EQ(Part(row, u"imgIcon1").Left(), 1) << "one twip in";
    // The icon's 16 pixels are 240 twips, then the gap of 4 and the button's 2, all in twips.
    EXPECT_EQ(Part(row, u"lblLabel").Left(), 240 + 4 + 2) << "16 pixels, the gap and 2 twips";
}

// A button icon gets a one-pixel frame around it. When raised, the left and top edges are drawn
// light and the right and bottom edges dark. When pressed, the frame is sunken and the colours
// swap sides. An embossed icon is always raised. A flat icon is raised only while hovered, and
// sunken while pressed.
TEST_F(RowLayoutTest, EmbossedIconsShowARaisedFrameAndTheHoveredOneItsState)
{
    CKVXEdit& row = NewRow();
    SetIcon(row, 1, 16, 16);
    SetIcon(row, 2, 16, 16);
    ASSERT_EQ(row.put_Icon2Column(2), S_OK);
    Place(row, RECT{0, 0, 300, 40});
    auto record = Painted(row);
    // Neither icon has a button mode yet, so no highlight line is drawn.
    EXPECT_TRUE(LinesIn(*record, COLOR_BTNHIGHLIGHT).empty()) << "no button icon: no frame";

    ASSERT_EQ(row.put_Icon1ButtonMode(kvxButtonEmbossed), S_OK);
    ASSERT_EQ(row.put_Icon2ButtonMode(kvxButtonFlat), S_OK);
    record = Painted(row);
    const auto light = LinesIn(*record, COLOR_BTNHIGHLIGHT);
    const auto dark = LinesIn(*record, COLOR_BTNSHADOW);
    ASSERT_EQ(light.size(), 2u) << "the embossed icon: left and top edge light";
    ASSERT_EQ(dark.size(), 2u) << "right and bottom edge dark";
    const plat::CExtender& icon = Part(row, u"imgIcon1");
    // Index 1 of each colour is the second edge drawn. The light one starts one pixel up and left
    // of the icon; the dark one starts at its bottom right, 16 past the icon's left and top.
    EXPECT_EQ(light[1].from.x, icon.Left() - 1) << "one pixel around the icon";
    EXPECT_EQ(light[1].from.y, icon.Top() - 1);
    EXPECT_EQ(dark[1].from.x, icon.Left() + 16) << "the bottom edge starts at the bottom right";
    EXPECT_EQ(dark[1].from.y, icon.Top() + 16);

    plat::CInputSimulator input;
    const plat::CExtender& flat = Part(row, u"imgIcon2");
    const POINT over = plat::CInputSimulator::OnScreen(row.hWnd(), static_cast<int>(flat.Left()) + 5, static_cast<int>(flat.Top()) + 5);
    input.MoveMouse(over);
    EXPECT_NE(row.Controls().Item(u"tmrHit"), nullptr) << "hovering";
    record = Painted(row);
    // Two raised frames now, two light lines each.
    EXPECT_EQ(LinesIn(*record, COLOR_BTNHIGHLIGHT).size(), 4u) << "the flat icon hovered: raised too";
    input.ButtonDown(over);
    record = Painted(row);
    const auto pressedLight = LinesIn(*record, COLOR_BTNHIGHLIGHT);
    ASSERT_EQ(pressedLight.size(), 4u);
    EXPECT_EQ(pressedLight[2].from.x, flat.Left() + 16) << "pressed: sunken, the right edge light";
    // Releases the button pressed above.
    input.ButtonUp(over);
}

// With the focus inside a Boolean row, a focus rectangle is drawn around the label's text, not
// around the 80-wide label. The text is "Label", 29 wide.
TEST_F(RowLayoutTest, ABooleanRowMarksTheFocusAroundTheLabelText)
{
    CKVXEdit& row = NewRow();
    ASSERT_EQ(row.put_ValueType(kvxTypeBoolean), S_OK);
    ASSERT_EQ(row.put_LabelWidth(80), S_OK);
    Place(row, RECT{0, 0, 300, 40});
    EXPECT_TRUE(Painted(row)->OfKind(plat::EDrawOp::FocusRect).empty()) << "no focus";
    SetFocus(row.hWnd());
    const auto marks = Painted(row)->OfKind(plat::EDrawOp::FocusRect);
    ASSERT_EQ(marks.size(), 1u) << "the focus within";
    const plat::CExtender& label = Part(row, u"lblLabel");
    // The label's top is fractional (3.5), so the rectangle rounds outward: floor(3.5 − 1) = 2 on
    // top and ceil(3.5 + 13) + 1 = 18 at the bottom. Each side lies one pixel outside the text.
    const RECT expected{static_cast<LONG>(label.Left()) - 1, static_cast<LONG>(std::floor(label.Top() - 1)),
                        static_cast<LONG>(label.Left()) + 29 + 1, static_cast<LONG>(std::ceil(label.Top() + label.Height())) + 1};
    EXPECT_EQ(marks[0].rect.left, expected.left) << "the text's left less one";
    EXPECT_EQ(marks[0].rect.top, expected.top);
    EXPECT_EQ(marks[0].rect.right, expected.right) << "the text's width, not the label's";
    EXPECT_EQ(marks[0].rect.bottom, expected.bottom);
}
