// The compare row: filling and comparing (differing values drawn blue, a
// drop-down list's too), the copy, the state icons, the field types, its
// own layout, the description tip, and a row that cannot have a state
// image list.
#include "panels/pages/tests/CompareGridFixture.h"

#include "platform/com/Bstr.h"
#include "platform/com/CallByName.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/PaintRecord.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/CommandButton.h"
#include "widgets/edit/FieldwidgetsLib.h"
#include "widgets/edit/KVXDropList.h"
#include "widgets/edit/KVXEdit.h"

namespace {

using CompareRowTest = CCompareGridTest;

// Looks the named field up on the row and records a test failure when the row has none, so every
// helper below reports a missing field by its name.
_KVXEdit& Field(ctrlRow& row, const char16_t* name)
{
    _KVXEdit* field = row.Field(name);
    EXPECT_NE(field, nullptr);
    return *field;
}

std::u16string LabelOf(ctrlRow& row, const char16_t* name)
{
    plat::CBstr text;
    Field(row, name).get_LabelText(text.Out());
    return std::u16string(text.View());
}

std::u16string ValueTextOf(ctrlRow& row, const char16_t* name)
{
    plat::CBstr text;
    Field(row, name).get_ValueText(text.Out());
    return std::u16string(text.View());
}

// Reads one boolean property through the given getter of `_KVXEdit`; `flag` starts false, so a
// getter that writes nothing reads as false.
bool FieldFlag(ctrlRow& row, const char16_t* name, HRESULT (_KVXEdit::*get)(VARIANT_BOOL*))
{
    VARIANT_BOOL flag = VARIANT_FALSE;
    (Field(row, name).*get)(&flag);
    return flag != VARIANT_FALSE;
}

// Reads a colour property, by default the field's fore colour; it starts at -1 so a getter that
// writes nothing matches neither 0 nor the blue these tests expect.
LONG ColorOf(ctrlRow& row, const char16_t* name, HRESULT (_KVXEdit::*get)(LONG*) = &_KVXEdit::get_ForeColor)
{
    LONG color = -1;
    (Field(row, name).*get)(&color);
    return color;
}

// The two copy buttons are always expected to be enabled together, so this returns one state and
// flags any row where they differ.
bool ButtonsEnabled(ctrlRow& row)
{
    const bool first = row.Controls().Item(ctrlRow::kFirstToSecondButton)->Enabled();
    const bool second = row.Controls().Item(ctrlRow::kSecondToFirstButton)->Enabled();
    EXPECT_EQ(first, second) << "both copy buttons alike";
    return first;
}

// The state image the field shows: the image list's id whose picture it holds; -1 for none of them.
int StateImageOf(ctrlRow& row, const char16_t* name)
{
    plat::CComPtr<IPictureDisp> shown;
    Field(row, name).get_Icon2Picture(shown.Out());
    // The state picture is matched by identity: each of the three ids is fetched from the row's
    // image list through late-bound `Image`, and its dispatch pointer is compared with the field's
    // `Icon2Picture`.
    IDispatch* store = row.Controls().Item(ctrlRow::kImageList)->Object();
    for (int id : {kvxImageNeeded, kvxImageInfo, kvxImageChanged}) {
        const plat::CVariant image =
            plat::CallByName(*store, u"Image", {plat::CVariant(INT{id})}, DISPATCH_PROPERTYGET);
        if (image.pdispVal == static_cast<IDispatch*>(shown.Get()))
            return id;
    }
    return -1;
}

// The colour the field's drop-down list drew `text` in; CLR_INVALID when it did not draw it.
COLORREF ListValueColorOf(ctrlRow& row, const char16_t* name, std::u16string_view text)
{
    // The value list is the inner `cboValue` control of the field's `CKVXEdit`; a field without
    // one, or one whose combo box is not created, gives CLR_INVALID.
    auto* edit = plat::ControlOf<CKVXEdit>(row.Controls().Item(name));
    auto* list = edit ? plat::ControlOf<CKVXDropList>(edit->Controls().Item(u"cboValue")) : nullptr;
    if (!list || !list->ComboBox())
        return CLR_INVALID;
    HWND combo = list->ComboBox()->ComboWindow();
    // Forces an immediate repaint so the paint record holds this draw; the first text draw whose
    // string equals `text` supplies the colour.
    RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    for (const plat::CDrawOp& op : plat::GetPaintRecord(combo)->OfKind(plat::EDrawOp::Text))
        if (op.text == text)
            return op.color;
    return CLR_INVALID;
}

} // namespace

TEST_F(CompareRowTest, AMissingFirstVariableDisablesItsFieldAndCountsAsEqual)
{
    ctrlGrid& grid = AddGrid();
    // Only the second side is given, so the row has no first variable.
    grid.AddItem(nullptr, FloatVariable(2.0f, "Second label").Get());
    ctrlRow& row = *grid.Rows().front();
    EXPECT_FALSE(FieldFlag(row, ctrlRow::kFirstField, &_KVXEdit::get_Enabled)) << "the first field is disabled";
    EXPECT_TRUE(FieldFlag(row, ctrlRow::kSecondField, &_KVXEdit::get_Enabled)) << "the second is not";
    // Even the disabled first field takes its label from the second variable.
    EXPECT_EQ(LabelOf(row, ctrlRow::kFirstField), u"Second label") << "the first field shows the second label";
    // A missing side counts as equal, so there is nothing to copy and no copy button is enabled.
    EXPECT_TRUE(row.Equal()) << "equal";
    EXPECT_FALSE(ButtonsEnabled(row)) << "no copy";
    EXPECT_TRUE(FieldFlag(row, ctrlRow::kFirstField, &_KVXEdit::get_Locked)) << "first field locked";
    EXPECT_TRUE(FieldFlag(row, ctrlRow::kSecondField, &_KVXEdit::get_Locked)) << "second field locked";
    EXPECT_FALSE(FieldFlag(row, ctrlRow::kSecondField, &_KVXEdit::get_LabelVisible)) << "the second label is hidden";
}

// Each case fills the grid's single row afresh. A row is unequal when the values differ even in
// letter case, and equal when an Int and an Unsigned hold the same number.
TEST_F(CompareRowTest, ValuesThatDifferAreBlueWithCopyButtonsAndEqualOnesBlack)
{
    struct SCase {
        const char* label;
        SSceneVariable first;
        SSceneVariable second;
        bool equal;
    };
    const SCase cases[] = {
        {"equal floats",
         {"p", "P", "", ddvTFloat, CDDCommonVariant(1.5f)},
         {"p", "P", "", ddvTFloat, CDDCommonVariant(1.5f)},
         true},
        {"differing floats",
         {"p", "P", "", ddvTFloat, CDDCommonVariant(1.5f)},
         {"p", "P", "", ddvTFloat, CDDCommonVariant(2.5f)},
         false},
        {"texts differing in case",
         {"t", "T", "", ddvTASCII, CDDCommonVariant("abc")},
         {"t", "T", "", ddvTASCII, CDDCommonVariant("ABC")},
         false},
        {"visible strings differing",
         {"v", "V", "", ddvTVisible, CDDCommonVariant("PT 101")},
         {"v", "V", "", ddvTVisible, CDDCommonVariant("PT 102")},
         false},
        {"an Int and an Unsigned of one value",
         {"n", "N", "", ddvTInt, CDDCommonVariant(7L)},
         {"n", "N", "", ddvTUnsigned, CDDCommonVariant(7UL)},
         true},
    };
    ctrlGrid& grid = AddGrid();
    for (const SCase& c : cases) {
        // Clearing first keeps the row under test at index 0 for both `Rows().front()` and
        // `grid.Equal(0)`.
        grid.Clear();
        grid.AddItem(Variable(c.first).Get(), Variable(c.second).Get());
        ctrlRow& row = *grid.Rows().front();
        EXPECT_EQ(row.Equal(), c.equal) << c.label;
        EXPECT_EQ(grid.Equal(0), c.equal) << c.label << " (through the grid)";
        // Equal rows draw black (0). Differing rows draw 0xFF0000, which in COLORREF byte order is
        // RGB(0, 0, 255), the blue in the test's name. The label, the value and both fields share
        // that colour.
        const LONG color = c.equal ? 0 : 0xFF0000;
        EXPECT_EQ(ColorOf(row, ctrlRow::kFirstField), color) << c.label << ": first colour";
        EXPECT_EQ(ColorOf(row, ctrlRow::kSecondField), color) << c.label << ": second colour";
        EXPECT_EQ(ColorOf(row, ctrlRow::kFirstField, &_KVXEdit::get_ValueForeColor), color)
            << c.label << ": first value's colour";
        EXPECT_EQ(ColorOf(row, ctrlRow::kSecondField, &_KVXEdit::get_ValueForeColor), color)
            << c.label << ": second value's colour";
        EXPECT_EQ(ButtonsEnabled(row), !c.equal) << c.label << ": copy buttons";
        // A differing value changes only the colour; the field stays enabled.
        EXPECT_TRUE(FieldFlag(row, ctrlRow::kFirstField, &_KVXEdit::get_Enabled)) << c.label << ": enabled";
    }
}

TEST_F(CompareRowTest, AListValueIsDrawnBlueWhenItDiffersAndBlackWhenEqual)
{
    // Both sides are enumerators over the same two names, so a value of 1 shows as "Automatic" and
    // 2 as "Manual", as the expected texts below give.
    const auto mode = [](unsigned long value) {
        return SSceneVariable{"mode", "Mode", "", ddvTEnumerator, CDDCommonVariant(value), true, false,
                              {"Automatic", "Manual"}};
    };
    struct SCase {
        const char* label;
        unsigned long second;
        const char16_t* secondText;
        COLORREF color;
    };
    const SCase cases[] = {
        {"differing", 2, u"Manual", RGB(0, 0, 255)},
        {"equal", 1, u"Automatic", RGB(0, 0, 0)},
    };
    ctrlGrid& grid = AddGrid();
    for (const SCase& c : cases) {
        grid.Clear();
        // The first side always holds 1; only the second varies, so the first field's text stays
        // "Automatic" while its colour follows the comparison.
        grid.AddItem(Variable(mode(1)).Get(), Variable(mode(c.second)).Get());
        ctrlRow& row = *grid.Rows().front();
        // Checks the colour drawn inside the drop-down itself, separately from the field's
        // `ValueForeColor` checked in the test above.
        EXPECT_EQ(ListValueColorOf(row, ctrlRow::kFirstField, u"Automatic"), c.color) << c.label << ": first value";
        EXPECT_EQ(ListValueColorOf(row, ctrlRow::kSecondField, c.secondText), c.color) << c.label << ": second value";
    }
}

TEST_F(CompareRowTest, SynchronizeCopiesTheShownValueMarksItChangedAndKeepsTheEqualFlag)
{
    ctrlGrid& grid = AddGrid();
    // Two identical differing rows: row 0 is copied first to second and row 1 second to first, so
    // neither direction runs on a row the other has already made equal.
    grid.AddItem(FloatVariable(1.5f).Get(), FloatVariable(2.5f).Get());
    grid.AddItem(FloatVariable(1.5f).Get(), FloatVariable(2.5f).Get());
    for (const auto& [label, index, firstToSecond] :
         {std::tuple{"first to second", SHORT{0}, true}, std::tuple{"second to first", SHORT{1}, false}}) {
        ctrlRow& row = *grid.FindRow(index);
        const char16_t* source = firstToSecond ? ctrlRow::kFirstField : ctrlRow::kSecondField;
        const char16_t* target = firstToSecond ? ctrlRow::kSecondField : ctrlRow::kFirstField;
        // The text is taken before the copy, so the target must end up with exactly what the
        // source showed.
        const std::u16string shown = ValueTextOf(row, source);
        grid.Syncronize(index, firstToSecond);
        EXPECT_EQ(ValueTextOf(row, target), shown) << label << ": the value is copied";
        EXPECT_EQ(StateImageOf(row, target), kvxImageChanged) << label << ": the target is marked changed";
        EXPECT_EQ(StateImageOf(row, source), kvxImageInfo) << label << ": the source keeps its icon";
        EXPECT_FALSE(ButtonsEnabled(row)) << label << ": no more copy";
        EXPECT_EQ(ColorOf(row, ctrlRow::kFirstField), 0) << label << ": black";
        // After the copy the buttons are off and the colour is black, yet `grid.Equal` still
        // reports the row unequal. The equal flag is kept from the fill and is not recomputed by
        // the copy.
        EXPECT_FALSE(grid.Equal(index)) << label << ": still reported unequal";
    }
    // One call clears the changed mark on every row: row 0's target is the second field and row
    // 1's is the first, and both go back to the info image.
    grid.RemoveChangedFlag();
    EXPECT_EQ(StateImageOf(*grid.FindRow(0), ctrlRow::kSecondField), kvxImageInfo) << "RemoveChangedFlag";
    EXPECT_EQ(StateImageOf(*grid.FindRow(1), ctrlRow::kFirstField), kvxImageInfo) << "on every row";
}

TEST_F(CompareRowTest, StateIconsFollowAvailabilityAndWhatIsToBeWritten)
{
    ctrlGrid& grid = AddGrid();
    // A row made from two null variables already shows the needed image on its bound first field.
    grid.AddItem(nullptr, nullptr);
    EXPECT_EQ(StateImageOf(*grid.Rows().front(), ctrlRow::kFirstField), kvxImageNeeded) << "bound, not filled";
    struct SCase {
        const char* label;
        bool available;
        bool toBeWritten;
        int image;
    };
    // The image follows availability first: an unavailable value shows needed even when it is to
    // be written. Only an available value splits into info (nothing to write) and changed (to be
    // written).
    for (const SCase& c :
         {SCase{"available", true, false, kvxImageInfo}, SCase{"to be written", true, true, kvxImageChanged},
          SCase{"not available", false, false, kvxImageNeeded},
          SCase{"not available, to be written", false, true, kvxImageNeeded}}) {
        // `SetItem` refills row 0 in place, so each case rebinds the same row rather than adding
        // one.
        grid.SetItem(Variable({"p", "P", "", ddvTFloat, CDDCommonVariant(1.0f), c.available, c.toBeWritten}).Get(),
                     nullptr, 0);
        EXPECT_EQ(StateImageOf(*grid.Rows().front(), ctrlRow::kFirstField), c.image) << c.label;
    }
}

TEST_F(CompareRowTest, FieldTypesFollowTheVariablesTypeKindWithListEntriesOnce)
{
    struct SCase {
        const char* label;
        SSceneVariable variable;
        kvxValueType type;
        SHORT entries;
        // The value the field shows; null: not looked at.
        const char16_t* shown = nullptr;
    };
    // Float and Double map to double; Int and Unsigned to long; ASCII, visible strings and any
    // kind not listed (octet string here) to string.
    const SCase cases[] = {
        {"Float", {"v", "V", "", ddvTFloat, CDDCommonVariant(1.0f)}, kvxTypeDouble, 0},
        {"Double", {"v", "V", "", ddvTDouble, CDDCommonVariant(1.0)}, kvxTypeDouble, 0},
        {"Int", {"v", "V", "", ddvTInt, CDDCommonVariant(3L)}, kvxTypeLong, 0},
        {"Unsigned", {"v", "V", "", ddvTUnsigned, CDDCommonVariant(3UL)}, kvxTypeLong, 0},
        {"Enumerator",
         {"v", "V", "", ddvTEnumerator, CDDCommonVariant(2UL), true, false, {"Off", "On", "Auto"}},
         kvxTypeList,
         3},
        {"BitEnumerator",
         {"v", "V", "", ddvTBitEnumerator, CDDCommonVariant(1UL), true, false, {"Low", "High"}},
         kvxTypeBitfield,
         2},
        {"ASCII", {"v", "V", "", ddvTASCII, CDDCommonVariant("x")}, kvxTypeString, 0, u"x"},
        {"Visible string", {"v", "V", "", ddvTVisible, CDDCommonVariant("PT 101")}, kvxTypeString, 0, u"PT 101"},
        {"Date", {"v", "V", "", ddvTDate, CDDCommonVariant()}, kvxTypeDate, 0},
        {"OctetString (any other kind)", {"v", "V", "", ddvTOCtet, CDDCommonVariant()}, kvxTypeString, 0},
    };
    ctrlGrid& grid = AddGrid();
    for (const SCase& c : cases) {
        grid.Clear();
        // Filling twice with the same variable is the refill under test: a list field must end up
        // with one entry per enumerator, not two sets.
        grid.AddItem(Variable(c.variable).Get(), nullptr);
        grid.SetItem(Variable(c.variable).Get(), nullptr, 0);
        ctrlRow& row = *grid.Rows().front();
        // Starts from a type no case expects, so a getter that writes nothing cannot pass.
        kvxValueType type = kvxTypeArray;
        Field(row, ctrlRow::kFirstField).get_ValueType(&type);
        EXPECT_EQ(type, c.type) << c.label;
        if (c.shown) {
            EXPECT_EQ(ValueTextOf(row, ctrlRow::kFirstField), c.shown) << c.label << ": its value";
        }
        if (c.entries > 0) {
            SHORT count = 0;
            Field(row, ctrlRow::kFirstField).get_ValueCount(&count);
            EXPECT_EQ(count, c.entries) << c.label << ": one entry per enumerator after a refill";
            plat::CVariant name;
            // Entry 1 is compared with the variable's enumerators[1] (for example "On" for the
            // Enumerator case), which proves the entries keep the set's order.
            Field(row, ctrlRow::kFirstField).get_ValueNames(1, &name);
            EXPECT_EQ(plat::BstrView(name.bstrVal), plat::CBstr::FromAnsi(c.variable.enumerators[1]).View())
                << c.label << ": in set order";
        }
    }
}

TEST_F(CompareRowTest, ARowIsFourHundredHighAtLeastItsDesignWidthAndStretchesItsMiddle)
{
    ctrlGrid& grid = AddGrid();
    grid.AddItem(FloatVariable(1.0f).Get(), FloatVariable(1.0f).Get());
    ctrlRow& row = *grid.Rows().front();
    plat::CExtender& site = Child(grid, u"row0");
    // `half` is half of how far the width passes the 5415 design width. For example, 7005 gives
    // (7005 - 5415) / 2 = 795. For 5460 the excess of 45 halves to 22.5 and is expected as 22; for
    // 5430 the excess of 15 halves to 7.5 and is expected as 8, so halves round to the even
    // neighbour.
    for (const auto& [label, width, half] :
         {std::tuple{"narrower than the design", 4005.0, 0.0}, std::tuple{"the design width", 5415.0, 0.0},
          std::tuple{"wider", 7005.0, 795.0}, std::tuple{"22.5 halves to 22", 5460.0, 22.0},
          std::tuple{"7.5 halves to 8", 5430.0, 8.0}}) {
        // Asks for a height of 375; the row keeps its own height of 400 and never narrows below
        // the design width.
        site.Move(50, 495, width, 375);
        EXPECT_EQ(site.Height(), 400) << label << ": height";
        EXPECT_EQ(site.Width(), std::max(width, 5415.0)) << label << ": width";
        // The first field, both buttons and the second field all shift or grow by the same `half`,
        // so the extra width is shared by the two fields.
        EXPECT_EQ(Child(row, ctrlRow::kFirstField).Width(), half + 2895) << label << ": first field";
        EXPECT_EQ(Child(row, ctrlRow::kSecondField).Left(), half + 3750) << label << ": second field left";
        EXPECT_EQ(Child(row, ctrlRow::kSecondField).Width(), half + 1695) << label << ": second field width";
        EXPECT_EQ(Child(row, ctrlRow::kFirstToSecondButton).Left(), half + 2970) << label << ": first button";
        EXPECT_EQ(Child(row, ctrlRow::kSecondToFirstButton).Left(), half + 3300) << label << ": second button";
        LONG valueWidth = 0;
        Field(row, ctrlRow::kSecondField).get_ValueWidth(&valueWidth);
        // The second field's value column grows by `half` / 15. For the 795 case that is 53 + 78 =
        // 131; for 22 it is 1 + 78 = 79.
        EXPECT_EQ(valueWidth, static_cast<LONG>(half) / 15 + 78) << label << ": value column";
    }
}

TEST_F(CompareRowTest, TheTipShowsTheDescriptionAtTheCursorAndTheNextPressHidesIt)
{
    ctrlGrid& grid = AddGrid();
    grid.AddItem(Variable({"pressure", "Pressure", "The process pressure", ddvTFloat, CDDCommonVariant(1.5f)}).Get(),
                 Variable({"pressure", "Pressure", "The process pressure", ddvTFloat, CDDCommonVariant(2.5f)}).Get());
    ctrlRow& row = *grid.Rows().front();
    for (const auto& [label, side] :
         {std::tuple{"first field: right of the cursor", 1}, std::tuple{"second: left of it", 2}}) {
        // Fixes the cursor so the tip's placement can be checked against known screen coordinates.
        SetCursorPos(400, 300);
        row.ShowTip(side);
        frmTip* tip = frmTip::ExistingForThisThread();
        ASSERT_NE(tip, nullptr) << label;
        EXPECT_TRUE(tip->IsVisible()) << label << ": shown";
        RECT place{};
        GetWindowRect(tip->hWnd(), &place);
        // Side 1 (first field) opens the tip with its left edge at the cursor. Side 2 (second
        // field) ends it at the cursor, so its left is 400 minus the tip's width.
        EXPECT_EQ(place.left, side == 1 ? 400 : 400 - tip->WidthInPixels()) << label << ": left";
        EXPECT_EQ(place.top, 300) << label << ": top";
        const plat::CVariant text = plat::CallByName(*tip->Tip(), u"Text", {}, DISPATCH_PROPERTYGET);
        // The value line shows the text of the field on the chosen side, so the tip differs
        // between the two sides of one row.
        EXPECT_EQ(plat::BstrView(text.bstrVal),
                  u"Parameter 'pressure'\r\nValue: "
                      + ValueTextOf(row, side == 1 ? ctrlRow::kFirstField : ctrlRow::kSecondField)
                      + u"\r\nDescription: The process pressure")
            << label << ": the text";
        // While the tip is up the row captures the mouse, so the next press anywhere reaches the
        // row, which hides the tip and releases the capture.
        EXPECT_EQ(GetCapture(), row.hWnd()) << label << ": the row holds the mouse";
        plat::CInputSimulator input;
        input.Click(plat::CInputSimulator::OnScreen(tip->hWnd(), 3, 3));
        EXPECT_FALSE(tip->IsVisible()) << label << ": the next press hides it";
        EXPECT_NE(GetCapture(), row.hWnd()) << label << ": and the mouse is free again";
    }
    const plat::CVariant bold =
        plat::CallByName(*frmTip::ExistingForThisThread()->Tip(), u"FontBold", {}, DISPATCH_PROPERTYGET);
    // After the last tip the text's font-bold attribute is read back and must come as a VT_BOOL
    // variant.
    EXPECT_EQ(bold.vt, VT_BOOL) << "the attribute of the text's end";
}

namespace {

// A form of the application that takes the activation from the tip.
class COtherForm final : public plat::CForm {
    // Befriends `plat::CForm` so that `CForm::New` can reach the private constructor.
    friend class plat::CForm;
    COtherForm() : CForm(u"Other", 1500, 1500) { }
};

} // namespace

TEST_F(CompareRowTest, TheTipHidesWhenAnotherFormIsActivatedOrTheGridIsPressed)
{
    ctrlGrid& grid = AddGrid();
    grid.AddItem(FloatVariable(1.0f).Get(), FloatVariable(2.0f).Get());
    ctrlRow& row = *grid.Rows().front();
    row.ShowTip(1);
    frmTip& tip = *frmTip::ExistingForThisThread();
    ASSERT_TRUE(tip.IsVisible()) << "shown";
    // Showing another form of the same application takes the activation away from the tip, which
    // must hide it.
    const auto other = plat::CForm::New<COtherForm>();
    other->Show();
    EXPECT_FALSE(tip.IsVisible()) << "another form became active";
    other->Unload();

    row.ShowTip(2);
    ASSERT_TRUE(tip.IsVisible()) << "shown again";
    // Drops the row's capture so the press lands on the grid itself; the tip must then hide
    // because the grid was pressed, not through the row's captured press.
    ReleaseCapture();
    plat::CInputSimulator input;
    // Below the only row, on the grid's own background.
    input.Click(plat::CInputSimulator::OnScreen(grid.hWnd(), 20, grid.ClientArea().bottom - 5));
    EXPECT_FALSE(tip.IsVisible()) << "a press on the grid";
}

class CompareRowWithoutImageListTest : public CCompareGridTest {
protected:
    // Starts the fixture with false, which for these tests gives rows that cannot add their image
    // list, as `HasImageStore` checks below.
    void SetUp() override { StartWith(false); }
};

TEST_F(CompareRowWithoutImageListTest, ARowWithoutStateImagesWorksOtherwise)
{
    ctrlGrid& grid = AddGrid();
    grid.AddItem(FloatVariable(1.0f).Get(), FloatVariable(2.0f).Get());
    ctrlRow& row = *grid.Rows().front();
    // The failed image list must not stay behind as a half-added control.
    EXPECT_FALSE(row.HasImageStore()) << "no image list could be added";
    EXPECT_EQ(row.Controls().Item(ctrlRow::kImageList), nullptr) << "none is left behind";
    EXPECT_FALSE(row.Equal()) << "the values still compare";
    // Comparing, copying and clearing the changed mark must all still run, now with no state image
    // to set.
    grid.Syncronize(0, true);
    EXPECT_EQ(ValueTextOf(row, ctrlRow::kSecondField), ValueTextOf(row, ctrlRow::kFirstField)) << "and copy";
    grid.RemoveChangedFlag();
}
