// The parameter row's object model: its new state, its setters' notices
// and layouts, Redraw, ValueChanged, SetSelection, its persistence in the
// container's bag, and the array holder.
#include "widgets/edit/tests/RowTest.h"

#include <functional>

#include "platform/base/CodePage.h"
#include "platform/com/ByteArrayAccess.h"
#include "platform/com/ComErrors.h"
#include "platform/com/PropertyBag.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/PropertyBagFace.h"
#include "platform/ui/host/TopLevelSite.h"
#include "platform/ui/ole/OleFont.h"
#include "platform/ui/ole/OlePicture.h"
#include "widgets/edit/KVXArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using plat::CVariant;

namespace {

// Reads a property by name through the row's script interface, as a caller would, and coerces it
// to a 32-bit integer, so Boolean properties read as -1 for true and 0 for false.
LONG GetLong(CKVXEdit& row, std::u16string_view name)
{
    CVariant value = CRowTest::Script(row).Get(name).value;
    value.ChangeType(VT_I4);
    return value.lVal;
}

// Coerces to text, so a numeric property reads as its digits, such as 1.5 for a double array
// element.
std::u16string GetText(CKVXEdit& row, std::u16string_view name)
{
    CVariant value = CRowTest::Script(row).Get(name).value;
    value.ChangeType(VT_BSTR);
    return std::u16string(plat::BstrView(value.bstrVal));
}

// Any nonzero number counts as true, so the -1 of VARIANT_TRUE reads as true.
bool GetBool(CKVXEdit& row, std::u16string_view name)
{
    return GetLong(row, name) != 0;
}

// A picture of `width` × `height` pixels: a bitmap, or an icon whose first column is transparent.
plat::CComPtr<IPictureDisp> MakePicture(int width, int height, bool icon = false)
{
    // For an icon the fill starts at column 1 and leaves column 0 unfilled, which gives the
    // transparent first column; a bitmap is filled from column 0.
    auto pixels = std::make_shared<plat::CPicture>(width, height);
    pixels->Fill(icon ? 1 : 0, 0, width, height, plat::CPicture::Opaque(RGB(30, 120, 200)));
    PICTDESC description;
    // picType tells OleCreatePictureIndirect which union member to read, so only the icon handle
    // or only the bitmap handle is set.
    description.picType = icon ? PICTYPE_ICON : PICTYPE_BITMAP;
    if (icon)
        description.icon.hicon = plat::CreateIconFromPicture(pixels);
    else
        description.bmp.hbitmap = plat::CreateBitmapFromPicture(*pixels);
    plat::CComPtr<IPictureDisp> picture;
    // With TRUE the picture object owns the handle and frees it on release. EXPECT is used because
    // gtest's ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(OleCreatePictureIndirect(&description, IPictureDisp::kIid, TRUE, picture.OutVoid()), S_OK);
    return picture;
}

bool SameEntry(const VARIANT& left, const VARIANT& right)
{
    // Two byte arrays are equal when their bytes are; any other pair must share its variant type
    // and pass plat::SameSetting.
    if (left.vt == (VT_ARRAY | VT_UI1) && right.vt == (VT_ARRAY | VT_UI1))
        return plat::BytesOfVariant(left) == plat::BytesOfVariant(right);
    return left.vt == right.vt && plat::SameSetting(left, right);
}

} // namespace

// A designer row shows Label and Unit at 615 and 1065 twips, read in pixels at 15 twips each: 615
// / 15 = 41 and 1065 / 15 = 71. Colours and font come from the container's ambients, so they are
// set before NewRow.
TEST_F(CRowTest, ANewRowShowsTheDesignerValuesTakesTheAmbientsAndIsNotLaidOut)
{
    m_container.Ambient().backColor = RGB(1, 2, 3);
    m_container.Ambient().foreColor = RGB(4, 5, 6);
    m_container.Ambient().font.face = u"Arial";
    CKVXEdit& row = NewRow();

    EXPECT_EQ(GetText(row, u"LabelText"), u"Label") << "the designer caption";
    EXPECT_EQ(GetText(row, u"UnitText"), u"Unit");
    EXPECT_EQ(GetLong(row, u"LabelWidth"), 41) << "615 twips in pixels";
    EXPECT_EQ(GetLong(row, u"UnitWidth"), 71) << "1065 twips in pixels";
    EXPECT_EQ(GetLong(row, u"ScaleMode"), plat::vbPixels);
    EXPECT_EQ(GetLong(row, u"BackColor"), static_cast<LONG>(RGB(1, 2, 3))) << "the ambient back colour";
    EXPECT_EQ(GetLong(row, u"ForeColor"), static_cast<LONG>(RGB(4, 5, 6))) << "the ambient fore colour";
    EXPECT_EQ(row.Font().face, u"Arial") << "the ambient font";
    EXPECT_EQ(GetLong(row, u"ValueType"), kvxTypeString) << "a text row";
    EXPECT_EQ(GetLong(row, u"HorizontalSpacing"), 4);
    EXPECT_EQ(GetLong(row, u"Icon1Column"), 1);
    EXPECT_EQ(GetLong(row, u"Icon2Column"), 4);
    EXPECT_EQ(GetLong(row, u"ValueMaxLength"), 65535);
    EXPECT_FALSE(GetBool(row, u"ValueChanged")) << "the empty text is its baseline";
    EXPECT_NE(row.Controls().Item(u"txtValue"), nullptr) << "a text box";
    // Layout waits for the row to be shown, and Redraw is still off.
    EXPECT_EQ(row.LayoutCount(), 0u) << "not laid out before it is shown";
    EXPECT_FALSE(GetBool(row, u"Redraw"));
}

// An empty bag loads other values than a designer row: Label: with a colon and widths of 100. The
// font still comes from the ambient.
TEST_F(CRowTest, AnEmptyBagLoadsTheDefaultsOfEveryEntry)
{
    m_container.Ambient().font.face = u"Tahoma";
    CKVXEdit* row = LoadedRow();
    ASSERT_NE(row, nullptr);
    struct Case {
        const char16_t* member;
        LONG value;
    };
    // Boolean entries are listed as -1 and 0 because GetLong coerces VARIANT_TRUE to -1.
    const Case numbers[] = {
        {u"ScaleMode", plat::vbPixels},
        {u"ValueType", kvxTypeString},
        {u"BackColor", static_cast<LONG>(0x8000000Fu)},
        {u"ForeColor", static_cast<LONG>(0x80000012u)},
        {u"ValueForeColor", static_cast<LONG>(0x80000008u)},
        {u"HorizontalSpacing", 4},
        {u"Alignment", 0},
        {u"LabelWidth", 100},
        {u"ValueWidth", 100},
        {u"UnitWidth", 100},
        {u"Icon1Column", 1},
        {u"Icon2Column", 4},
        {u"ValueMaxLength", 65535},
        {u"Enabled", -1},
        {u"LabelVisible", -1},
        {u"ValueVisible", -1},
        {u"UnitVisible", -1},
        {u"Locked", 0},
    };
    for (const Case& expected : numbers)
        EXPECT_EQ(GetLong(*row, expected.member), expected.value) << plat::Utf16ToUtf8(expected.member);
    EXPECT_EQ(GetText(*row, u"LabelText"), u"Label:");
    EXPECT_EQ(GetText(*row, u"UnitText"), u"Unit");
    EXPECT_EQ(GetText(*row, u"ValueText"), u"");
    EXPECT_EQ(row->Font().face, u"Tahoma") << "the ambient font";
    EXPECT_EQ(row->LayoutCount(), 0u) << "loading does not lay out";
}

// Only the three designer values differ from what an empty bag loads, as the previous test shows
// (Label against Label:, 41 and 71 against 100). So only they are written, in this order, with the
// widths as singles.
TEST_F(CRowTest, ANewRowSavesOnlyTheEntriesThatDifferFromTheirDefaults)
{
    CKVXEdit& row = NewRow();
    ASSERT_EQ(row.Save(m_container.Bag(), TRUE), S_OK);
    const auto& entries = m_container.Entries();
    ASSERT_EQ(entries.size(), 3u) << "the designer caption and widths, nothing else";
    EXPECT_EQ(entries[0].first, u"LabelWidth");
    EXPECT_EQ(entries[0].second.vt, VT_R4) << "a single";
    EXPECT_EQ(entries[0].second.fltVal, 41.0f);
    EXPECT_EQ(entries[1].first, u"LabelText");
    EXPECT_EQ(plat::BstrView(entries[1].second.bstrVal), u"Label");
    EXPECT_EQ(entries[2].first, u"UnitWidth");
    EXPECT_EQ(entries[2].second.fltVal, 71.0f);
}

// Each member is put twice with the same value. The first put must send exactly the listed notices
// in order, and lay out once if layout is set; the repeat must do nothing unless always is set.
// ScaleMode lays out without a notice, and Value and ValueText each notify both names.
TEST_F(CRowTest, SettersNotifyAndLayOutAsTheirMemberSays)
{
    struct Case {
        const char16_t* member;
        CVariant value;
        std::initializer_list<std::u16string_view> notices;
        // When set, a put that acts must lay out exactly once.
        bool layout;
        // Acts again for the same value.
        bool always;
    };
    const Case cases[] = {
        {u"ScaleMode", CVariant(INT{1}), {}, true, true},
        {u"ValueType", CVariant(INT{kvxTypeString}), {u"ValueType"}, true, true},
        {u"BackColor", CVariant(INT{0xFF}), {u"BackColor"}, false, false},
        {u"ForeColor", CVariant(INT{0xFF00}), {u"ForeColor"}, false, false},
        {u"Enabled", CVariant(false), {u"Enabled"}, false, false},
        {u"HorizontalSpacing", CVariant(INT{6}), {u"HorizontalSpacing"}, true, false},
        {u"Alignment", CVariant(INT{1}), {u"Alignment"}, true, false},
        {u"Value", CVariant(u"12"), {u"Value", u"ValueText"}, false, true},
        {u"ValueText", CVariant(u"13"), {u"Value", u"ValueText"}, false, true},
        {u"LabelWidth", CVariant(INT{50}), {u"LabelWidth"}, true, false},
        {u"LabelVisible", CVariant(false), {u"LabelVisible"}, true, false},
        {u"LabelAlignment", CVariant(INT{1}), {u"LabelAlignment"}, false, false},
        {u"LabelToolTip", CVariant(u"tip"), {u"LabelToolTip"}, false, false},
        {u"LabelText", CVariant(u"Pressure"), {u"LabelText"}, false, false},
        {u"Icon1Column", CVariant(INT{2}), {u"Icon1Column"}, true, false},
        {u"Icon1ToolTip", CVariant(u"tip"), {u"Icon1ToolTip"}, false, false},
        {u"Icon1Visible", CVariant(false), {u"Icon1Visible"}, true, false},
        {u"Icon1Hidden", CVariant(true), {u"Icon1Hidden"}, false, false},
        {u"Icon1ButtonMode", CVariant(INT{kvxButtonFlat}), {u"Icon1ButtonMode"}, true, false},
        {u"Icon2Column", CVariant(INT{3}), {u"Icon2Column"}, true, false},
        {u"Icon2ToolTip", CVariant(u"tip"), {u"Icon2ToolTip"}, false, false},
        {u"Icon2Visible", CVariant(false), {u"Icon2Visible"}, true, false},
        {u"Icon2Hidden", CVariant(true), {u"Icon2Hidden"}, false, false},
        {u"Icon2ButtonMode", CVariant(INT{kvxButtonEmbossed}), {u"Icon2ButtonMode"}, true, false},
        {u"ValueWidth", CVariant(INT{80}), {u"ValueWidth"}, true, false},
        {u"ValueVisible", CVariant(false), {u"ValueVisible"}, true, false},
        {u"ValueToolTip", CVariant(u"tip"), {u"ValueToolTip"}, false, false},
        {u"ValueAlignment", CVariant(INT{1}), {u"ValueAlignment"}, false, false},
        {u"Locked", CVariant(true), {u"Locked"}, false, false},
        {u"ValueForeColor", CVariant(INT{0xFF0000}), {u"ValueForeColor"}, false, false},
        {u"ValueUpperCase", CVariant(true), {u"ValueUpperCase"}, false, false},
        {u"ValueMaxLength", CVariant(INT{10}), {u"ValueMaxLength"}, false, false},
        {u"ValueRule", CVariant(u"0..9"), {u"ValueRule"}, false, false},
        {u"ValueCharSet", CVariant(u"0-9"), {u"ValueCharSet"}, false, false},
        {u"UnitWidth", CVariant(INT{30}), {u"UnitWidth"}, true, false},
        {u"UnitVisible", CVariant(false), {u"UnitVisible"}, true, false},
        {u"UnitText", CVariant(u"bar"), {u"UnitText"}, false, false},
        {u"UnitToolTip", CVariant(u"tip"), {u"UnitToolTip"}, false, false},
        {u"UnitAlignment", CVariant(INT{2}), {u"UnitAlignment"}, false, false},
        {u"ValueFormat", CVariant(u"0.0"), {u"ValueFormat"}, false, false},
        {u"Password", CVariant(true), {u"Password"}, false, false},
    };
    CKVXEdit& row = NewRow();
    // Redraw goes on first, because while it is off setters don't lay out and every layout count
    // here would be zero.
    ASSERT_EQ(Script(row).Put(u"Redraw", CVariant(true)), S_OK);
    for (const Case& test : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(test.member));
        for (const bool again : {false, true}) {
            m_container.ClearJournal();
            const std::size_t layouts = row.LayoutCount();
            const std::size_t notices = m_container.Notices().size();
            ASSERT_EQ(Script(row).Put(test.member, test.value), S_OK) << (again ? "again" : "first");
            // The first put always acts; the repeat acts only for members marked always.
            const bool acts = !again || test.always;
            // Only the notices this put added are compared, sliced from the count taken before it.
            const std::vector<DISPID> heard(m_container.Notices().begin() + static_cast<std::ptrdiff_t>(notices),
                                            m_container.Notices().end());
            EXPECT_EQ(heard, acts ? IdsOf(row, test.notices) : std::vector<DISPID>{}) << (again ? "again" : "first");
            EXPECT_EQ(row.LayoutCount() - layouts, acts && test.layout ? 1u : 0u) << (again ? "again" : "first");
        }
    }
}

// Unlike most setters, putting the same font object again still notifies Font and lays out once.
// Face and size then reach the label and the text box, and a null font fails with error 91, whose
// text TakeError takes.
TEST_F(CRowTest, TheFontAlwaysActsAndReachesTheParts)
{
    CKVXEdit& row = NewRow();
    ASSERT_EQ(Script(row).Put(u"Redraw", CVariant(true)), S_OK);
    plat::CFontSpec spec;
    spec.face = u"Courier New";
    spec.pointSize = 10;
    plat::CComPtr<IFontDisp> font = plat::CreateFontObject(spec);
    for (int time = 1; time <= 2; ++time) {
        const std::size_t layouts = row.LayoutCount();
        m_container.ClearJournal();
        ASSERT_EQ(row.putref_Font(font.Get()), S_OK);
        EXPECT_EQ(m_container.Notices().back(), Script(row).IdOf(u"Font")) << "time " << time;
        EXPECT_EQ(row.LayoutCount(), layouts + 1) << "time " << time;
    }
    EXPECT_EQ(row.Font(), spec);
    auto* label = dynamic_cast<plat::CUserControlCore*>(row.Controls().Item(u"lblLabel")->Control());
    auto* text = dynamic_cast<plat::CUserControlCore*>(row.Controls().Item(u"txtValue")->Control());
    EXPECT_EQ(label->Font(), spec) << "the label";
    EXPECT_EQ(text->Font(), spec) << "the text box";
    EXPECT_EQ(row.putref_Font(nullptr), VbError(91)) << "no font";
    TakeError(VbError(91));
}

// Each put notifies Icon1Picture, but a layout follows only when the width or height changes. A 16
// x 16 icon after a 16 x 16 bitmap does not lay out, and neither does a null picture or the empty
// picture after it.
TEST_F(CRowTest, AnIconPictureLaysOutOnlyWhenItsSizeChanges)
{
    CKVXEdit& row = NewRow();
    ASSERT_EQ(Script(row).Put(u"Redraw", CVariant(true)), S_OK);
    struct Case {
        const char* label;
        plat::CComPtr<IPictureDisp> picture;
        bool layout;
    };
    const Case cases[] = {
        {"a first picture: from none to 16 x 16", MakePicture(16, 16), true},
        {"the same size", MakePicture(16, 16, true), false},
        {"another width", MakePicture(20, 16), true},
        {"another height", MakePicture(20, 18), true},
        {"no picture object", nullptr, false},
        {"the empty picture after none", plat::EmptyPicture(), false},
    };
    const DISPID notice = Script(row).IdOf(u"Icon1Picture");
    for (const Case& test : cases) {
        const std::size_t layouts = row.LayoutCount();
        ASSERT_EQ(row.putref_Icon1Picture(test.picture.Get()), S_OK) << test.label;
        EXPECT_EQ(m_container.Notices().back(), notice) << test.label;
        EXPECT_EQ(row.LayoutCount() - layouts, test.layout ? 1u : 0u) << test.label;
    }
}

// Redraw stays off here, yet the icon's Visible follows Icon1Hidden at once.
TEST_F(CRowTest, IconVisibilityNeedsAColumnTheLayoutAndNoHiding)
{
    CKVXEdit& row = NewRow();
    plat::CExtender* icon = row.Controls().Item(u"imgIcon1");
    ASSERT_EQ(row.put_Icon1Hidden(VARIANT_TRUE), S_OK);
    EXPECT_FALSE(icon->Visible()) << "hidden";
    ASSERT_EQ(row.put_Icon1Hidden(VARIANT_FALSE), S_OK);
    EXPECT_TRUE(icon->Visible()) << "shown again: in column 1, taking part";
}

// At design time (userMode false) Redraw can be neither read nor set, and the row is not laid out.
// At run time, turning it on lays out once; repeating it or turning it off does not, and none of
// these puts sends a notice.
TEST_F(CRowTest, RedrawIsRunTimeOnlyAndTheFirstShowSwitchesItOn)
{
    m_container.Ambient().userMode = false;
    CKVXEdit& designed = NewRow();
    VARIANT_BOOL redraw = VARIANT_FALSE;
    // Reading fails with error 394 and setting with 383, each leaving the text TakeError returns.
    EXPECT_EQ(designed.get_Redraw(&redraw), VbError(394));
    EXPECT_EQ(TakeError(VbError(394)), u"394 KVXEdit: Get not supported at design time.");
    EXPECT_EQ(designed.put_Redraw(VARIANT_TRUE), VbError(383));
    EXPECT_EQ(TakeError(VbError(383)), u"383 KVXEdit: Let/Set not supported at design time.");
    EXPECT_EQ(designed.LayoutCount(), 0u) << "the flag did not change";

    m_container.Ambient().userMode = true;
    CKVXEdit& row = NewRow();
    const std::size_t notices = m_container.Notices().size();
    ASSERT_EQ(row.put_Redraw(VARIANT_TRUE), S_OK);
    EXPECT_EQ(row.LayoutCount(), 1u) << "switched on: laid out";
    ASSERT_EQ(row.put_Redraw(VARIANT_TRUE), S_OK);
    EXPECT_EQ(row.LayoutCount(), 1u) << "on while on: nothing";
    ASSERT_EQ(row.put_Redraw(VARIANT_FALSE), S_OK);
    EXPECT_EQ(row.LayoutCount(), 1u) << "switched off: never laid out";
    EXPECT_EQ(m_container.Notices().size(), notices) << "no notice";
    // A setter's layout waits while Redraw is off.
    ASSERT_EQ(row.put_LabelWidth(60), S_OK);
    EXPECT_EQ(row.LayoutCount(), 1u) << "a setter while off";

    // Showing the row turns Redraw on by itself and lays out, possibly more than once, hence
    // EXPECT_GE.
    Place(row);
    EXPECT_TRUE(GetBool(row, u"Redraw")) << "shown while off: on";
    EXPECT_GE(row.LayoutCount(), 2u) << "and laid out";
    const std::size_t layouts = row.LayoutCount();
    // A real size change lays out once.
    MoveWindow(row.hWnd(), 0, 0, 250, 21, TRUE);
    EXPECT_EQ(row.LayoutCount(), layouts + 1) << "every resize lays out";
}

// Turning Redraw back on lays out once, and only when something asked for a layout while it was
// off. Repeating the same label width or size asks nothing, and two changes still give one layout.
// The Redraw property and SetRedraw are both checked.
TEST_F(CRowTest, RedrawSwitchedBackOnLaysOutOnlyWhenAChangeWhileOffAskedForIt)
{
    CKVXEdit& row = NewRow();
    ASSERT_EQ(row.put_Redraw(VARIANT_TRUE), S_OK);
    ASSERT_EQ(row.put_LabelWidth(60), S_OK);
    struct Case {
        const char* label;
        std::function<void()> whileOff;
        std::size_t layouts;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, 0},
        {"the same label width", [&] { ASSERT_EQ(row.put_LabelWidth(60), S_OK); }, 0},
        {"the same size", [&] { MoveWindow(row.hWnd(), 0, 0, 250, 21, TRUE); }, 0},
        {"a new label width", [&] { ASSERT_EQ(row.put_LabelWidth(70), S_OK); }, 1},
        {"a new size", [&] { MoveWindow(row.hWnd(), 0, 0, 260, 21, TRUE); }, 1},
        {"two changes", [&] {
             ASSERT_EQ(row.put_LabelWidth(80), S_OK);
             MoveWindow(row.hWnd(), 0, 0, 270, 21, TRUE);
         }, 1},
    };
    // Setting 250 x 21 first makes the same-size case a real no-change.
    MoveWindow(row.hWnd(), 0, 0, 250, 21, TRUE);
    // The first pass switches through put_Redraw and the second through SetRedraw, with the same
    // table.
    for (const bool panel : {false, true}) {
        for (const Case& test : cases) {
            const std::size_t layouts = row.LayoutCount();
            if (panel)
                row.SetRedraw(false);
            else
                ASSERT_EQ(row.put_Redraw(VARIANT_FALSE), S_OK) << test.label;
            test.whileOff();
            EXPECT_EQ(row.LayoutCount(), layouts) << test.label << ": nothing laid out while off";
            if (panel)
                row.SetRedraw(true);
            else
                ASSERT_EQ(row.put_Redraw(VARIANT_TRUE), S_OK) << test.label;
            EXPECT_EQ(row.LayoutCount() - layouts, test.layouts) << test.label << (panel ? " (a panel)" : "");
            // Back to width 60 and 250 x 21 with Redraw on, so each case starts from one state;
            // any layouts this costs come before the next case takes its count.
            ASSERT_EQ(row.put_LabelWidth(60), S_OK);
            MoveWindow(row.hWnd(), 0, 0, 250, 21, TRUE);
        }
    }
}

// Value sets the baseline, and typing into the text box makes the text differ from it. Putting
// ValueChanged false makes the current text the baseline and fires StatusChange once; further
// puts, false or true, fire nothing more.
TEST_F(CRowTest, ValueChangedComparesTheTextWithItsBaseline)
{
    CKVXEdit& row = NewRow();
    std::vector<std::u16string> events;
    // Collects the name of every event the row raises.
    m_container.OnAnyEvent([&](plat::CEventInfo& event) { events.push_back(event.Name()); });
    ASSERT_EQ(Script(row).Put(u"Value", CVariant(u"abc")), S_OK);
    EXPECT_FALSE(GetBool(row, u"ValueChanged")) << "after Value";
    auto* text = dynamic_cast<plat::CTextBox*>(row.Controls().Item(u"txtValue")->Control());
    text->SetText(u"abcd");
    EXPECT_TRUE(GetBool(row, u"ValueChanged")) << "the user changed the text";
    ASSERT_EQ(Script(row).Put(u"ValueChanged", CVariant(false)), S_OK);
    EXPECT_FALSE(GetBool(row, u"ValueChanged")) << "the content is the new baseline";
    EXPECT_EQ(std::count(events.begin(), events.end(), u"StatusChange"), 1) << "StatusChange once";
    ASSERT_EQ(Script(row).Put(u"ValueChanged", CVariant(false)), S_OK);
    ASSERT_EQ(Script(row).Put(u"ValueChanged", CVariant(true)), S_OK);
    EXPECT_EQ(std::count(events.begin(), events.end(), u"StatusChange"), 1) << "nothing more";

    ASSERT_EQ(Script(row).Put(u"ValueType", CVariant(INT{kvxTypeArray})), S_OK);
    // An array row has no text box, and ValueChanged then reads true.
    EXPECT_TRUE(GetBool(row, u"ValueChanged")) << "an array row has no value control";
}

// The first argument is a start and the second a length. A negative start becomes 0 and a negative
// length runs to the end: in hello, (-5, -1) selects all five characters, (1, 2) gives el and (3,
// -1) gives lo.
TEST_F(CRowTest, SetSelectionRunsToTheEndForNegativeArguments)
{
    CKVXEdit& row = NewRow();
    ASSERT_EQ(Script(row).Put(u"ValueText", CVariant(u"hello")), S_OK);
    auto* text = dynamic_cast<plat::CTextBox*>(row.Controls().Item(u"txtValue")->Control());
    ASSERT_EQ(row.SetSelection(-5, -1), S_OK);
    EXPECT_EQ(text->SelStart(), 0) << "the whole text";
    EXPECT_EQ(text->SelLength(), 5);
    ASSERT_EQ(row.SetSelection(1, 2), S_OK);
    EXPECT_EQ(text->SelText(), u"el");
    ASSERT_EQ(row.SetSelection(3, -1), S_OK);
    EXPECT_EQ(text->SelText(), u"lo") << "from 3 to the end";

    ASSERT_EQ(Script(row).Put(u"ValueType", CVariant(INT{kvxTypeArray})), S_OK);
    EXPECT_EQ(row.SetSelection(0, 1), S_OK) << "no text box: nothing happens";
}

// Each round first sets 10, so the out-of-range put is a real change. -1, -5 and 70000 all leave
// 65535 on the row and on its text box.
TEST_F(CRowTest, AValueMaxLengthOutsideItsRangeIsKeptAsTheLargest)
{
    CKVXEdit& row = NewRow();
    auto* text = dynamic_cast<plat::CTextBox*>(row.Controls().Item(u"txtValue")->Control());
    for (const LONG given : {-1, -5, 70000}) {
        ASSERT_EQ(row.put_ValueMaxLength(10), S_OK);
        ASSERT_EQ(row.put_ValueMaxLength(given), S_OK);
        EXPECT_EQ(GetLong(row, u"ValueMaxLength"), 65535) << given;
        EXPECT_EQ(text->MaxLength(), 65535) << given << " on the text box";
    }
}

// After the switch to an array row the text box is gone. Reads and puts of ValueWidth,
// ValueToolTip and ValueForeColor then fail with error 91 and send no notice.
TEST_F(CRowTest, WithoutAValueControlItsPropertiesFailAndChangeNothing)
{
    CKVXEdit& row = NewRow();
    ASSERT_EQ(Script(row).Put(u"ValueType", CVariant(INT{kvxTypeArray})), S_OK);
    EXPECT_EQ(row.Controls().Item(u"txtValue"), nullptr) << "the text box went";
    const std::size_t notices = m_container.Notices().size();
    for (const char16_t* member : {u"ValueWidth", u"ValueToolTip", u"ValueForeColor"}) {
        EXPECT_EQ(Script(row).Get(member).hr, VbError(91)) << plat::Utf16ToUtf8(member) << " read";
        EXPECT_EQ(Script(row).Put(member, CVariant(INT{5})), VbError(91)) << plat::Utf16ToUtf8(member) << " set";
    }
    LONG width = 0;
    EXPECT_EQ(row.get_ValueWidth(&width), VbError(91));
    EXPECT_EQ(TakeError(VbError(91)), u"91 KVXEdit: Object variable or With block variable not set");
    EXPECT_EQ(m_container.Notices().size(), notices) << "no notice";
}

// Before a size is set, reading the current element fails with error 9. After Size 3, indexes 0 to
// 2 read VT_EMPTY, any other index reads VT_NULL, and writes out of range are dropped.
TEST_F(CRowTest, AnArrayHolderKeepsItsElementsWithinItsSize)
{
    plat::CComPtr<clsKVXArray> holder = plat::CreateComObject<clsKVXArray>();
    plat::CVariant value;
    EXPECT_EQ(holder->get_CurrentArrayValue(&value), VbError(9)) << "no storage yet";
    EXPECT_EQ(TakeError(VbError(9)), u"9 clsKVXArray: Subscript out of range");

    ASSERT_EQ(holder->put_Size(3), S_OK);
    struct Read {
        LONG index;
        VARTYPE type;
    };
    for (const Read& read : {Read{0, VT_EMPTY}, Read{2, VT_EMPTY}, Read{3, VT_NULL}, Read{-1, VT_NULL}}) {
        EXPECT_EQ(holder->Value(read.index).vt, read.type) << "index " << read.index;
    }
    holder->SetValue(1, CVariant(INT{7}));
    holder->SetValue(5, CVariant(INT{9}));
    EXPECT_EQ(holder->Value(1).lVal, 7) << "written";
    EXPECT_EQ(holder->Value(5).vt, VT_NULL) << "a write out of range is dropped";
    // The current index starts at -1: reading there gives element 0, but writing there is dropped.
    EXPECT_EQ(holder->CurrentArrayValueIndex(), -1);
    holder->SetValue(0, CVariant(u"first"));
    EXPECT_EQ(plat::BstrView(holder->CurrentArrayValue().bstrVal), u"first") << "index -1 reads element 0";
    holder->SetCurrentArrayValue(CVariant(u"dropped"));
    EXPECT_EQ(plat::BstrView(holder->Value(0).bstrVal), u"first") << "a write at index -1 is dropped";
    holder->SetCurrentArrayValueIndex(2);
    holder->SetCurrentArrayValue(CVariant(INT{3}));
    EXPECT_EQ(holder->Value(2).lVal, 3) << "the current element";

    // Size 0 leaves no valid index, and a new size of 3 starts with empty elements instead of
    // keeping element 1.
    holder->SetSize(0);
    EXPECT_EQ(holder->Value(1).vt, VT_NULL) << "size 0: every index is out of range";
    holder->SetSize(3);
    EXPECT_EQ(holder->Value(1).vt, VT_EMPTY) << "a new size empties every element";
    holder->SetArrayType(kvxTypeDouble);
    // Neither the type nor the index is checked, so -7 is stored as given.
    holder->SetCurrentArrayValueIndex(-7);
    EXPECT_EQ(holder->ArrayType(), kvxTypeDouble) << "kept as given";
    EXPECT_EQ(holder->CurrentArrayValueIndex(), -7) << "kept as given";
}

// Before the row is an array row no holder exists: the index reads -1, a put of ArrayType succeeds
// but reads back 0, and ArrayValue reads empty. After ValueType is set to array and ArraySize to
// 4, the type is kept.
TEST_F(CRowTest, TheArrayPropertiesGoThroughAHolderMadeOnDemand)
{
    CKVXEdit& row = NewRow();
    EXPECT_EQ(GetLong(row, u"CurrentArrayValueIndex"), -1) << "no holder";
    EXPECT_EQ(Script(row).Put(u"ArrayType", CVariant(INT{kvxTypeDouble})), S_OK);
    EXPECT_EQ(GetLong(row, u"ArrayType"), 0) << "lost without a holder";
    EXPECT_EQ(Script(row).Get(u"ArrayValue", {CVariant(INT{0})}).value.vt, VT_EMPTY) << "no holder";
    ASSERT_EQ(Script(row).Put(u"ValueType", CVariant(INT{kvxTypeArray})), S_OK);
    ASSERT_EQ(Script(row).Put(u"ArraySize", CVariant(INT{4})), S_OK);
    ASSERT_EQ(Script(row).Put(u"ArrayType", CVariant(INT{kvxTypeDouble})), S_OK);
    EXPECT_EQ(GetLong(row, u"ArrayType"), kvxTypeDouble) << "kept with a holder";

    const std::size_t notices = m_container.Notices().size();
    // Writing element 2 makes 2 the current index and stores the double as its text 1.5. It
    // notifies Value and ValueText, and ValueText then shows the current element.
    ASSERT_EQ(row.put_ArrayValue(2, CVariant(DOUBLE{1.5})), S_OK);
    EXPECT_EQ(GetLong(row, u"CurrentArrayValueIndex"), 2) << "moved to the index";
    const CVariant element = Script(row).Get(u"ArrayValue", {CVariant(INT{2})}).value;
    ASSERT_EQ(element.vt, VT_BSTR) << "the value's text";
    EXPECT_EQ(plat::BstrView(element.bstrVal), u"1.5");
    EXPECT_EQ(std::vector<DISPID>(m_container.Notices().begin() + static_cast<std::ptrdiff_t>(notices), m_container.Notices().end()),
              IdsOf(row, {u"Value", u"ValueText"}));
    EXPECT_EQ(GetText(row, u"ValueText"), u"1.5") << "the current element as text";
}

// Every scripted entry, the font and both pictures are changed and saved. A row loaded from that
// bag must save the same 43 entries again, in the same order and with the same values.
TEST_F(CRowTest, ARowWithEveryEntryChangedSurvivesLoadSaveLoad)
{
    {
        CKVXEdit& row = NewRow();
        CScriptObject script = Script(row);
        const std::pair<const char16_t*, CVariant> settings[] = {
            {u"ScaleMode", CVariant(INT{plat::vbTwips})},
            {u"ValueType", CVariant(INT{kvxTypeLong})},
            {u"BackColor", CVariant(INT{0x102030})},
            {u"ForeColor", CVariant(INT{0x405060})},
            {u"Enabled", CVariant(false)},
            {u"HorizontalSpacing", CVariant(INT{60})},
            {u"Alignment", CVariant(INT{2})},
            {u"LabelWidth", CVariant(INT{1500})},
            {u"LabelAlignment", CVariant(INT{1})},
            {u"LabelToolTip", CVariant(u"label tip")},
            {u"LabelText", CVariant(u"Pressure")},
            {u"LabelVisible", CVariant(false)},
            {u"Icon1Column", CVariant(INT{2})},
            {u"Icon1ToolTip", CVariant(u"icon 1")},
            {u"Icon1Visible", CVariant(false)},
            {u"Icon1Hidden", CVariant(true)},
            {u"Icon1ButtonMode", CVariant(INT{kvxButtonFlat})},
            {u"Icon2Column", CVariant(INT{3})},
            {u"Icon2ToolTip", CVariant(u"icon 2")},
            {u"Icon2Visible", CVariant(false)},
            {u"Icon2Hidden", CVariant(true)},
            {u"Icon2ButtonMode", CVariant(INT{kvxButtonEmbossed})},
            {u"ValueWidth", CVariant(INT{1200})},
            {u"ValueFormat", CVariant(u"0")},
            {u"ValueText", CVariant(u"42")},
            {u"ValueToolTip", CVariant(u"value tip")},
            {u"ValueAlignment", CVariant(INT{1})},
            {u"Locked", CVariant(true)},
            {u"ValueVisible", CVariant(false)},
            {u"ValueForeColor", CVariant(INT{0x0000FF})},
            {u"ValueUpperCase", CVariant(true)},
            {u"ValueMaxLength", CVariant(INT{10})},
            {u"ValueRule", CVariant(u"0..100")},
            {u"ValueCharSet", CVariant(u"0-9")},
            {u"UnitWidth", CVariant(INT{450})},
            {u"UnitText", CVariant(u"bar")},
            {u"UnitToolTip", CVariant(u"unit tip")},
            {u"UnitAlignment", CVariant(INT{2})},
            {u"UnitVisible", CVariant(false)},
            {u"Password", CVariant(true)},
        };
        for (const auto& [member, value] : settings)
            ASSERT_EQ(script.Put(member, value), S_OK) << plat::Utf16ToUtf8(member);
        plat::CFontSpec font;
        font.face = u"Arial";
        font.weight = 700;
        ASSERT_EQ(row.putref_Font(plat::CreateFontObject(font).Get()), S_OK);
        ASSERT_EQ(row.putref_Icon1Picture(MakePicture(16, 16, true).Get()), S_OK);
        ASSERT_EQ(row.putref_Icon2Picture(MakePicture(12, 10).Get()), S_OK);
        ASSERT_EQ(row.Save(m_container.Bag(), TRUE), S_OK);
    }
    // A copy, because ClearBag below empties the container's entries.
    const auto first = m_container.Entries();
    EXPECT_EQ(first.size(), 43u) << "every entry written";

    CKVXEdit* loaded = LoadedRow();
    ASSERT_NE(loaded, nullptr);
    // Cleared after loading, so the second save writes into an empty bag.
    m_container.ClearBag();
    ASSERT_EQ(loaded->Save(m_container.Bag(), TRUE), S_OK);
    const auto& second = m_container.Entries();
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(second[i].first, first[i].first) << "entry " << i;
        EXPECT_TRUE(SameEntry(second[i].second, first[i].second)) << plat::Utf16ToUtf8(first[i].first);
    }
}

// Inside the guarded block, a ValueWidth or ValueMaxLength that doesn't convert is skipped and
// later entries still load. A LabelWidth that doesn't convert ends the load with
// DISP_E_TYPEMISMATCH and no row, and a top-level site fed the same bag fails too and keeps no
// control.
TEST_F(CRowTest, AnEntryThatDoesNotConvertEndsTheLoadOutsideTheGuardedBlockOnly)
{
    plat::CPropertyBagFace bag(m_container.Bag());
    CVariant notANumber(u"wide");
    m_container.Bag()->Write(u"ValueWidth", &notANumber);
    m_container.Bag()->Write(u"ValueMaxLength", &notANumber);
    CVariant unit(u"mbar");
    m_container.Bag()->Write(u"UnitText", &unit);
    CKVXEdit* tolerated = LoadedRow();
    ASSERT_NE(tolerated, nullptr) << "inside the guarded block an entry that fails is skipped";
    // The text box keeps 100, the width it has without the entry.
    EXPECT_EQ(GetLong(*tolerated, u"ValueWidth"), 100) << "the text box keeps its width";
    EXPECT_EQ(GetText(*tolerated, u"UnitText"), u"mbar") << "the entries after it are read";

    // Added to the same bag, so this entry is the only change from the tolerated load.
    m_container.Bag()->Write(u"LabelWidth", &notANumber);
    HRESULT hr = S_OK;
    EXPECT_EQ(LoadedRow(&hr), nullptr);
    EXPECT_EQ(hr, DISP_E_TYPEMISMATCH) << "outside it the load ends with the entry's error";
    TakeError(hr);

    plat::CTopLevelSite site;
    EXPECT_TRUE(FAILED(site.Create(CKVXEdit::kProgId, 3000, 300, m_container.Bag())));
    EXPECT_EQ(site.Control(), nullptr) << "the site drops a row whose load failed";
    TakeError(hr);
}
