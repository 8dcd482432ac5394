// The compare grid: its controls, captions and StrToArray, adding, finding
// and clearing rows, the events its rows raise through it, and the layout
// for narrow and wide grids with few and many rows, scrolling included.
#include "panels/pages/tests/CompareGridFixture.h"

#include "platform/com/Bstr.h"
#include "platform/com/CallByName.h"
#include "platform/com/ErrorInfo.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/ScreenUnits.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/host/VScrollBar.h"

#include <cmath>

namespace {

using CompareGridTest = CCompareGridTest;

// Caption labels are numbered 0 to 2, while HeaderName takes 1 to 3.
std::u16string Caption(ctrlGrid& grid, int index)
{
    return plat::ControlOf<plat::CLabel>(grid.Controls().Item(ctrlGrid::CaptionName(index)))->Caption();
}

plat::CVScrollBar& Bar(ctrlGrid& grid)
{
    return *plat::ControlOf<plat::CVScrollBar>(grid.Controls().Item(ctrlGrid::kScrollBar));
}

// Invokes a member with its arguments given first to last, as they are (by reference where they say so).
HRESULT Invoke(IDispatch& object, const char16_t* name, WORD flags, std::vector<VARIANT> arguments, VARIANT* result)
{
    // GetIDsOfNames takes an array of non-const names, and this single name is passed in it.
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    if (const HRESULT hr = object.GetIDsOfNames(IID_NULL, names, 1, 0, &id); FAILED(hr))
        return hr;
    // IDispatch expects its arguments last to first. For example, {text, array, separator} is sent
    // as {separator, array, text}.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPID put = DISPID_PROPERTYPUT;
    // A property put needs its value marked as the one named argument, DISPID_PROPERTYPUT. Other
    // calls send no named arguments.
    DISPPARAMS params{reversed.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr,
                      static_cast<UINT>(reversed.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    EXCEPINFO exception{};
    const HRESULT hr = object.Invoke(id, IID_NULL, 0, flags, &params, result, &exception, nullptr);
    // The caller owns the strings that a DISP_E_EXCEPTION result puts in EXCEPINFO. Fields that
    // were not set stay null from the zero initialisation, and freeing null does nothing.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return hr;
}

// Points at the caller's SHORT, which must stay alive through the call; the callee may write
// through it.
VARIANT ShortByReference(SHORT& value)
{
    VARIANT argument{};
    argument.vt = VT_I2 | VT_BYREF;
    argument.piVal = &value;
    return argument;
}

} // namespace

TEST_F(CompareGridTest, HasTheDesignedControlsWithBoldCaptionsAndNoScrollBarAtFirst)
{
    ctrlGrid& grid = AddGrid();
    const plat::CExtender& caption = Child(grid, ctrlGrid::kCaptionPane);
    // 495 twips is the caption height that the row and scroll bar layout below measure from.
    EXPECT_EQ(caption.Height(), 495) << "the caption strip gives the caption height";
    // Each entry holds left, top, width and height, but only the left and width are checked.
    const double headers[][4] = {{60, 60, 1335, 315}, {1440, 60, 1395, 315}, {2880, 60, 1635, 315}};
    for (int index = 1; index <= 3; ++index) {
        const plat::CExtender& header = Child(grid, ctrlGrid::HeaderName(index));
        SCOPED_TRACE(index);
        EXPECT_EQ(header.Left(), headers[index - 1][0]) << "header left";
        EXPECT_EQ(header.Width(), headers[index - 1][2]) << "header width (grid below 5415 twips)";
        auto* label = plat::ControlOf<plat::CLabel>(&Child(grid, ctrlGrid::CaptionName(index - 1)));
        ASSERT_NE(label, nullptr) << "caption label";
        EXPECT_EQ(label->Font().face, u"MS Sans Serif") << "caption face";
        EXPECT_TRUE(label->Font().Bold()) << "caption bold";
        EXPECT_EQ(Child(grid, ctrlGrid::CaptionName(index - 1)).Top(), 60) << "caption top in its header";
    }
    EXPECT_FALSE(Child(grid, ctrlGrid::kScrollBar).Visible()) << "no rows, no scroll bar";
    EXPECT_EQ(grid.Count(), 0) << "no rows";
}

TEST_F(CompareGridTest, FormatStringSetsThreeCaptionsAndFailsOnAFourthField)
{
    ctrlGrid& grid = AddGrid();
    struct SCase {
        const char* label;
        const char16_t* text;
        const char16_t* captions[3];
    };
    const SCase cases[] = {
        {"three fields",
         u"Parameter\tOwn value\tCompared device value",
         {u"Parameter", u"Own value", u"Compared device value"}},
        {"one field", u"Name", {u"Name", u"", u""}},
        {"an empty middle field", u"A\t\tC", {u"A", u"", u"C"}},
        {"nothing", u"", {u"", u"", u""}},
    };
    // A missing field leaves an empty caption, and an empty middle field stays empty rather than
    // shifting C left.
    for (const SCase& c : cases) {
        grid.SetFormatString(c.text);
        for (int index = 0; index < 3; ++index)
            EXPECT_EQ(Caption(grid, index), c.captions[index]) << c.label << ", caption " << index;
    }

    // Known captions are set first, so a failed put can be shown to change nothing.
    grid.SetFormatString(u"Parameter\tOwn value\tCompared device value");
    plat::CVariant ignored;
    const plat::CBstr four(u"A\tB\tC\tD");
    VARIANT text{};
    text.vt = VT_BSTR;
    text.bstrVal = four.Get();
    EXPECT_EQ(Invoke(*grid.AsDispatch(), u"FormatString", DISPATCH_PROPERTYPUT, {text}, &ignored), DISP_E_EXCEPTION)
        << "a fourth field";
    plat::CComPtr<IErrorInfo> error;
    // Takes the error information the failed put left on the thread, so it does not carry over
    // into later checks.
    GetErrorInfo(0, error.Out());
    EXPECT_EQ(Caption(grid, 0), u"Parameter") << "the captions stay as they were";
}

TEST_F(CompareGridTest, StrToArrayStoresTheFieldsBeforeEachSeparatorFromIndexOne)
{
    struct SCase {
        const char* label;
        const char16_t* text;
        const char16_t* separator;
        std::vector<std::u16string> fields;
    };
    // A field is stored only when a separator follows it. For example, "a\tb\tc" stores "a" and
    // "b" and drops "c". In the case-sensitive case, "aXbxc" with "x" splits only at the lowercase
    // x, giving "aXb".
    const SCase cases[] = {
        {"text after the last separator is not stored", u"a\tb\tc", u"\t", {u"a", u"b"}},
        {"a closing separator stores the last field", u"a\tb\t", u"\t", {u"a", u"b"}},
        {"a lone separator stores nothing", u"\t", u"\t", {}},
        {"an empty field before the last character", u"\t\tx", u"\t", {u"", u""}},
        {"a separator of several characters", u"one, two, ", u", ", {u"one", u"two"}},
        {"case-sensitive", u"aXbxc", u"x", {u"aXb"}},
        {"no separator", u"abc", u"\t", {}},
        {"an empty separator stores nothing", u"abc", u"", {}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ctrlGrid::StrToArray(c.text, c.separator), c.fields) << c.label;

    ctrlGrid& grid = AddGrid();
    // Fields go from index 1 on. An upper bound of 3 (elements 0 to 3) holds "x" at 1 and "y" at
    // 2, but an upper bound of 1 has no index 2.
    for (const auto& [label, upper, expected] :
         {std::tuple{"room for the fields", 3, S_OK}, std::tuple{"too small an array", 1, DISP_E_EXCEPTION}}) {
        SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(upper + 1));
        VARIANT arrayValue{};
        arrayValue.vt = VT_ARRAY | VT_BSTR;
        arrayValue.parray = array;
        VARIANT arrayArgument{};
        // The array goes by reference so that the method can fill it.
        arrayArgument.vt = VT_VARIANT | VT_BYREF;
        arrayArgument.pvarVal = &arrayValue;
        const plat::CBstr text(u"x\ty\tz");
        const plat::CBstr separator(u"\t");
        VARIANT textArgument{};
        textArgument.vt = VT_BSTR;
        textArgument.bstrVal = text.Get();
        VARIANT separatorArgument{};
        separatorArgument.vt = VT_BSTR;
        separatorArgument.bstrVal = separator.Get();
        plat::CVariant result;
        // Arguments are listed as declared: text, array, separator.
        EXPECT_EQ(Invoke(*grid.AsDispatch(), u"StrToArray", DISPATCH_METHOD,
                         {textArgument, arrayArgument, separatorArgument}, &result),
                  expected)
            << label;
        // Even a successful call answers Empty.
        EXPECT_EQ(result.vt, VT_EMPTY) << label << ": the answer is Empty";
        if (expected == S_OK) {
            for (LONG index : {1, 2}) {
                BSTR field = nullptr;
                // SafeArrayGetElement hands back a copy of the BSTR, which is freed below.
                ASSERT_EQ(SafeArrayGetElement(array, &index, &field), S_OK) << label;
                EXPECT_EQ(plat::BstrView(field), index == 1 ? u"x" : u"y") << label << ", field " << index;
                SysFreeString(field);
            }
        }
        plat::CComPtr<IErrorInfo> error;
        // Clears the error that the too-small case leaves on the thread.
        GetErrorInfo(0, error.Out());
        SafeArrayDestroy(array);
    }
}

TEST_F(CompareGridTest, RowsAreNamedByTheCounterPlacedBelowTheCaptionAndStartAgainAfterClear)
{
    // A height of 6000 leaves room for all three rows (495 + 3 × 400 = 1695), so no scroll bar
    // shifts them.
    ctrlGrid& grid = AddGrid(ctrlGrid::kDesignWidth, 6000);
    for (int row = 0; row < 3; ++row)
        grid.AddItem(FloatVariable(1.0f).Get(), FloatVariable(1.0f).Get());
    EXPECT_EQ(grid.Count(), 3) << "the counter";
    for (int row = 0; row < 3; ++row) {
        // Builds "row0" to "row2". A single digit character only covers rows below 10.
        const std::u16string name = u"row" + std::u16string(1, static_cast<char16_t>(u'0' + row));
        const plat::CExtender& site = Child(grid, name);
        SCOPED_TRACE(row);
        EXPECT_TRUE(site.Visible()) << "shown";
        EXPECT_EQ(site.Left(), 50) << "left";
        // For example, row 2 sits at 495 + 800 = 1295.
        EXPECT_EQ(site.Top(), 495 + row * 400) << "caption height + index × 400";
        EXPECT_EQ(grid.Rows()[row]->index(), row) << "its index";
        EXPECT_EQ(grid.Rows()[row]->Grid(), &grid) << "bound to the grid";
    }

    grid.Clear();
    EXPECT_EQ(grid.Count(), 0) << "Clear resets the counter";
    EXPECT_TRUE(grid.Rows().empty()) << "and empties the collections";
    for (const auto& child : grid.Controls())
        EXPECT_FALSE(child->Name().starts_with(u"row")) << "no row control is left";
    // A null second variable is accepted when adding a row.
    grid.AddItem(FloatVariable(1.0f).Get(), nullptr);
    EXPECT_NE(grid.Controls().Item(u"row0"), nullptr) << "the next row is row0 again";
    EXPECT_EQ(grid.Rows().front()->index(), 0) << "with index 0";
}

TEST_F(CompareGridTest, LookupsOfAnIndexNoRowHasDoNothing)
{
    ctrlGrid& grid = AddGrid();
    grid.AddItem(FloatVariable(1.0f).Get(), FloatVariable(2.0f).Get());
    ctrlRow& row = *grid.Rows().front();
    // No row has index 7, so row 0 keeps its unequal values, 1 and 2.
    grid.SetItem(FloatVariable(3.0f).Get(), FloatVariable(3.0f).Get(), 7);
    EXPECT_FALSE(row.Equal()) << "SetItem for index 7 leaves row 0 alone";
    grid.Syncronize(7, true);
    // Row 0 still differs, so its copy button stays enabled.
    EXPECT_TRUE(Child(row, ctrlRow::kFirstToSecondButton).Enabled()) << "Syncronize for index 7 copies nothing";
    EXPECT_FALSE(grid.Equal(7)) << "Equal of index 7";
    EXPECT_FALSE(grid.Equal(0)) << "Equal of the unequal row 0";

    grid.SetItem(FloatVariable(3.0f).Get(), FloatVariable(3.0f).Get(), 0);
    EXPECT_TRUE(grid.Equal(0)) << "SetItem refills row 0";
    SHORT index = 0;
    plat::CVariant equal;
    // The index goes as VT_I2 by reference, as a 16-bit caller would pass it.
    EXPECT_EQ(Invoke(*grid.AsDispatch(), u"Equal", DISPATCH_PROPERTYGET, {ShortByReference(index)}, &equal), S_OK)
        << "Equal with a 16-bit argument by reference";
    EXPECT_EQ(equal.vt, VT_BOOL) << "a Boolean";
    EXPECT_EQ(equal.boolVal, VARIANT_TRUE) << "True";
}

TEST_F(CompareGridTest, ARowAnswersThroughItsDispatchInterface)
{
    ctrlGrid& grid = AddGrid();
    grid.AddItem(FloatVariable(1.0f).Get(), FloatVariable(2.0f).Get());
    ctrlRow& row = *grid.Rows().front();
    IDispatch& object = *row.AsDispatch();
    EXPECT_EQ(plat::CallByName(object, u"Equal", {}, DISPATCH_PROPERTYGET).boolVal, VARIANT_FALSE) << "Equal";
    SHORT index = 5;
    VARIANT gridArgument{};
    gridArgument.vt = VT_DISPATCH;
    // The grid's extender is passed as the IDispatch that Initialise binds to.
    gridArgument.pdispVal = m_gridSite;
    plat::CVariant result;
    // Grid first, then the index; Invoke reverses them.
    EXPECT_EQ(Invoke(object, u"Initialise", DISPATCH_METHOD, {gridArgument, ShortByReference(index)}, &result), S_OK)
        << "Initialise with the grid's extender and an index by reference";
    EXPECT_EQ(result.vt, VT_EMPTY) << "Initialise answers Empty";
    const plat::CVariant answered = plat::CallByName(object, u"index", {}, DISPATCH_PROPERTYGET);
    EXPECT_EQ(answered.vt, VT_I2) << "index is 16-bit";
    EXPECT_EQ(answered.iVal, 5) << "the new index";
    // The row is now found by 5, no longer by 0.
    EXPECT_EQ(grid.FindRow(5), &row) << "the grid finds the row by it";
    EXPECT_EQ(row.Grid(), &grid) << "bound through the extender";
}

TEST_F(CompareGridTest, TheRowsButtonsAndBackgroundRaiseTheGridsEventsWithTheRowIndex)
{
    ctrlGrid& grid = AddGrid();
    grid.AddItem(FloatVariable(1.0f).Get(), FloatVariable(1.0f).Get());
    grid.AddItem(FloatVariable(1.0f).Get(), FloatVariable(2.0f).Get());
    // Row 1 differs (1 against 2), so both of its copy buttons are enabled and clickable.
    ctrlRow& row = *grid.Rows()[1];
    plat::CInputSimulator input;
    for (const char16_t* button : {ctrlRow::kFirstToSecondButton, ctrlRow::kSecondToFirstButton}) {
        const plat::CExtender& site = Child(row, button);
        // Clicks 5 px inside each button, converted to screen coordinates.
        input.Click(plat::CInputSimulator::OnScreen(site.hWnd(), 5, 5));
    }
    // Above the fields, on the row's own background.
    input.Click(plat::CInputSimulator::OnScreen(row.hWnd(), 2, 0));
    const std::vector<std::pair<std::u16string, SHORT>> expected = {
        {u"firstToSecond", 1}, {u"SecondToFirst", 1}, {u"Click", 1}};
    EXPECT_EQ(m_events, expected) << "the copy buttons, then the background";
    m_events.clear();
    grid.DisplayHelp(1, 1);
    EXPECT_TRUE(m_events.empty()) << "DisplayHelp raises nothing";
}

TEST_F(CompareGridTest, LaysOutHeadersScrollBarAndRowsForItsSize)
{
    struct SCase {
        double width;
        int rows;
    };
    // A grid scrolls once caption + rows × 400 reaches this height. Three rows (1695) fit, but 100
    // rows (40495) do not, and equality already counts as not fitting.
    const double height = 4620;
    const double caption = 495;
    const double barWidth = 255;
    for (const SCase c : {SCase{5000, 3}, SCase{5415, 3}, SCase{7000, 3}, SCase{5000, 100}, SCase{7000, 100}}) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << ", " << c.rows << " rows");
        ctrlGrid& grid = AddGrid(c.width, height);
        for (int row = 0; row < c.rows; ++row)
            grid.AddItem(FloatVariable(1.0f).Get(), nullptr);
        // The grid's client area, whole pixels as twips.
        const double width = plat::PixelsToTwips(grid.ClientArea().right);
        const plat::CExtender& bar = Child(grid, ctrlGrid::kScrollBar);
        const bool scrolls = caption + c.rows * 400 >= height;
        EXPECT_EQ(bar.Visible(), scrolls) << "the scroll bar";
        if (scrolls) {
            EXPECT_EQ(bar.Top(), caption) << "bar top";
            EXPECT_EQ(bar.Left(), width - barWidth - 50) << "bar left";
            EXPECT_EQ(bar.Height(), height - caption - 50) << "bar height";
            // For 100 rows this is 40000 − 4620 + 495 + 50 = 35925, which is past 32767, so Max is
            // ceil(35925 / 400) = 90.
            const double range = c.rows * 400 - height + caption + 50;
            if (range <= 32767)
                EXPECT_EQ(Bar(grid).Max(), range) << "max in twips";
            else
                EXPECT_EQ(Bar(grid).Max(), std::ceil(range / 400)) << "past 16 bits the bar counts rows";
        }
        // For a client width of 7015, e is 1600, so the second header is 2500 wide and the third
        // is 2550 wide. At exactly 5415 or less, the fixed widths apply.
        const double e = std::nearbyint(width - 5415);
        const plat::CExtender& second = Child(grid, ctrlGrid::HeaderName(2));
        const plat::CExtender& third = Child(grid, ctrlGrid::HeaderName(3));
        EXPECT_EQ(second.Width(), c.width > 5415 ? e / 2 + 1700 : 1395) << "second header";
        EXPECT_EQ(third.Left(), c.width > 5415 ? second.Left() + second.Width() + 50 : 2880) << "third header left";
        EXPECT_EQ(third.Width(), c.width > 5415 ? e / 2 + 1750 : 1635) << "third header width";
        // The bar's width is subtracted even when the bar is hidden. For a width of 5000, 5000 −
        // 305 = 4695 is raised to 5415, so the rows are wider than the grid.
        const double rowWidth = std::max(5415.0, width - 50 - barWidth);
        EXPECT_EQ(Child(grid, u"row0").Width(), rowWidth) << "rows: W - 50 - bar, at least 5415";
        EXPECT_EQ(Child(grid, u"row0").Height(), 400) << "rows are 400 high";
        EXPECT_EQ(Child(grid, ctrlGrid::kCaptionPane).Width(), width) << "the caption strip spans the grid";
        // Removed so the next case can add a fresh "grid"; AddGrid then points m_gridSite at the
        // new one.
        dynamic_cast<plat::CPictureBox*>(m_site.Control())->Controls().Remove(u"grid");
    }
}

TEST_F(CompareGridTest, ScrollingMovesTheRowsAndAGridThatFitsThemAgainResetsTheBar)
{
    ctrlGrid& grid = AddGrid(7000, 4620);
    for (int row = 0; row < 20; ++row)
        grid.AddItem(FloatVariable(1.0f).Get(), nullptr);
    ASSERT_TRUE(Child(grid, ctrlGrid::kScrollBar).Visible()) << "20 rows do not fit";
    ASSERT_EQ(Bar(grid).SetValue(1000), S_OK);
    // 20 rows give a range of 8000 − 4620 + 545 = 3925, which stays in twips. At a value of 1000,
    // row 3 sits at 1200 + 495 − 1000 = 695.
    EXPECT_EQ(Child(grid, u"row3").Top(), 3 * 400 + 495 - 1000) << "index × 400 + K - value";

    // A height of 8595 exceeds the 8495 the rows need, so the bar hides.
    m_gridSite->Move(0, 0, 7000, 495 + 20 * 400 + 100);
    EXPECT_FALSE(Child(grid, ctrlGrid::kScrollBar).Visible()) << "all rows fit";
    EXPECT_EQ(Bar(grid).Value(), 0) << "the value is reset";
    EXPECT_EQ(Child(grid, u"row3").Top(), 3 * 400 + 495) << "the rows go back";
}

TEST_F(CompareGridTest, AGridLowerThanItsCaptionKeepsAnEmptyScrollBar)
{
    // Lower than the 495 caption, so even one row does not fit, and 300 − 495 − 50 = −245 becomes
    // 0.
    ctrlGrid& grid = AddGrid(7000, 300);
    grid.AddItem(FloatVariable(1.0f).Get(), nullptr);
    const plat::CExtender& bar = Child(grid, ctrlGrid::kScrollBar);
    EXPECT_TRUE(bar.Visible()) << "the row does not fit";
    EXPECT_EQ(bar.Height(), 0) << "no negative height";
    EXPECT_EQ(grid.Count(), 1) << "the row was added";
}

TEST_F(CompareGridTest, BeyondSixteenBitsTheBarCountsRowsAndRowsStayInPlace)
{
    ctrlGrid& grid = AddGrid(7000, 4620);
    for (int row = 0; row < 120; ++row)
        grid.AddItem(FloatVariable(1.0f).Get(), nullptr);
    // Row tops are kept in twips, even past the 16-bit range.
    EXPECT_EQ(Child(grid, u"row100").Top(), 100 * 400 + 495) << "a position past 32767 twips";
    const LONG last = Bar(grid).Max();
    // (48000 − 4620 + 545) / 400 = 109.8125, which rounds up to 110 steps.
    EXPECT_EQ(last, static_cast<LONG>(std::ceil((120 * 400 - 4620 + 495 + 50) / 400.0))) << "rows to scroll";
    ASSERT_EQ(Bar(grid).SetValue(last), S_OK);
    const double top = Child(grid, u"row119").Top();
    // Scrolled to the last step, row 119's top must lie between 495 and 4620 − 400 = 4220.
    EXPECT_LE(top + 400, 4620) << "the last row can be scrolled into view";
    EXPECT_GE(top, 495) << "and not past the caption";
}
