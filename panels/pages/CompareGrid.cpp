/*
 * Implements the compare grid behind its automation interface. A static dispatch table maps each
 * member's DISPID to a lambda that unpacks the arguments and calls the matching method through
 * AutomationEntryPoint. When the window is created, AddChildren builds the caption pane with its
 * three headers and labels, plus a hidden vertical scroll bar. Each AddItem call creates a row
 * control and appends its extender and row to two parallel vectors; FindRow, ScrollRows and Layout
 * walk these vectors, and Clear empties both and resets the counter. Layout decides whether the
 * bar shows, ShowScrollBar sets its range and unit, and ScrollRows places each row from its own
 * index, the caption height and the scroll offset.
 */
#include "panels/pages/CompareGrid.h"

#include "panels/pages/CompareRow.h"
#include "panels/pages/TipForm.h"
#include "platform/base/RuntimeText.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/SafeArray.h"
#include "platform/com/VbConvert.h"
#include "platform/ui/ScreenUnits.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/PictureBox.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/host/VScrollBar.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Source text carried by every automation error this file raises, both through RaiseRuntimeError
// and through Member.
constexpr char16_t kSource[] = u"Hostpanels";
constexpr CLSID kGridClsid = plat::MakeGuid("62F41047-7BC1-43EE-A803-3DCFB594FFC4");
constexpr IID kGridIid = plat::MakeGuid("2A6DECAC-2DEA-4F62-83FF-CB0DBCE6050E");

// DISPIDs of _ctrlGrid's members, numbered from 1 in declaration order. DispatchTable binds each
// one to its name, so reordering them changes the numbers callers bind to.
enum EGridMember : DISPID {
    kStrToArray = 1,
    kFirst2Second,
    kSecond2First,
    kDisplayHelp,
    kFormatString,
    kAddItem,
    kSetItem,
    kEqual,
    kSyncronize,
    kClear,
    kCount,
    kRemoveChangedFlag,
    kRowClick,
};

// A child control's position and size in twips, in the order that AddShown and Move take them.
struct SPlace {
    double left, top, width, height;
};

// The caption pane spans the design width (5025, as kDesignWidth) and is 495 twips high.
// CaptionHeight reads this height back, so rows start at 495 unless the pane is resized.
constexpr SPlace kCaptionPlace{0, 0, 5025, 495};
// Headers 1 to 3 inside the caption pane. Each starts 45 twips after the previous one ends: the
// first ends at 60 + 1335 = 1395 and the next starts at 1440.
constexpr SPlace kHeaderPlaces[] = {{60, 60, 1335, 315}, {1440, 60, 1395, 315}, {2880, 60, 1635, 315}};
// Each caption label sits 60 twips inside its header and is 2 × 60 narrower than it, e.g. 1335 −
// 120 = 1215 for the first header.
constexpr double kCaptionLabelLeft = 60;
constexpr double kCaptionLabelTop = 60;
constexpr double kCaptionLabelHeight = 195;
// FormatString's array has room for three fields.
constexpr std::size_t kCaptionFields = 3;
// Base widths to which WidenHeaders adds half the extra grid width, with 50 twips kept between the
// second and third header.
constexpr double kSecondHeaderBase = 1700;
constexpr double kThirdHeaderBase = 1750;
constexpr double kHeaderGap = 50;
// 32767, the largest SHORT. A scroll range above it makes ShowScrollBar count rows instead of
// twips.
constexpr LONG kLargestScrollValue = std::numeric_limits<SHORT>::max();

// Raises VB run-time error number with the runtime's standard text for it and this file's source.
[[noreturn]] void RaiseRuntimeError(std::uint32_t number)
{
    throw plat::EAutomationError(VbError(number), kSource, std::u16string(plat::CRuntimeErrors::StandardText(number)));
}

// Turns a VARIANT argument into the ICDDVariable it holds. Empty, null, or an object slot with a
// null pointer gives a null variable. An object lacking the interface fails through ThrowIfFailed,
// and any other type raises Type mismatch.
plat::CComPtr<ICDDVariable> VariableArgument(const VARIANT& value)
{
    plat::CComPtr<ICDDVariable> variable;
    if ((value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) && value.punkVal)
        plat::ThrowIfFailed(value.punkVal->QueryInterface(ICDDVariable::kIid, variable.OutVoid()));
    else if (value.vt != VT_EMPTY && value.vt != VT_NULL && value.vt != VT_DISPATCH && value.vt != VT_UNKNOWN)
        RaiseRuntimeError(kVbTypeMismatch);
    return variable;
}

// StrToArray's fields into the caller's string array, field n at index n; 9 past its bounds.
void StoreFields(VARIANT& arr, const std::vector<std::u16string>& fields)
{
    // arr arrives as a VARIANT by reference. Unwrapping it once lets the string array be held
    // either directly or by reference.
    VARIANT* target = arr.vt == (VT_VARIANT | VT_BYREF) ? arr.pvarVal : &arr;
    SAFEARRAY* array = nullptr;
    if (target->vt == (VT_ARRAY | VT_BSTR))
        array = target->parray;
    else if (target->vt == (VT_ARRAY | VT_BSTR | VT_BYREF))
        array = *target->pparray;
    else
        RaiseRuntimeError(kVbTypeMismatch);
    LONG lower = 0;
    LONG upper = -1;
    // The array must exist and have one dimension; its bounds then limit which fields fit.
    if (!array || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetLBound(array, 1, &lower))
        || FAILED(SafeArrayGetUBound(array, 1, &upper)))
        RaiseRuntimeError(plat::kVbSubscriptOutOfRange);
    for (std::size_t field = 0; field < fields.size(); ++field) {
        // Field 0 goes to index 1. With bounds 1 to 3, three fields fit and a fourth raises
        // Subscript out of range after the first three were stored.
        const LONG index = static_cast<LONG>(field + 1);
        if (index < lower || index > upper)
            RaiseRuntimeError(plat::kVbSubscriptOutOfRange);
        // SafeArrayPutElement copies a BSTR into the array, so the temporary can be freed when
        // text leaves scope.
        const plat::CBstr text(fields[field]);
        plat::ThrowIfFailed(SafeArrayPutElement(array, &index, text.Get()));
    }
}

// Wraps a member body so it runs on the grid the dispatch targets, inside AutomationEntryPoint
// with this file's source, which receives any exception the body throws.
template <typename Body>
plat::DispThunk Member(Body body)
{
    return plat::Thunk<ctrlGrid>([body](ctrlGrid& self, plat::CDispArgs& args, VARIANT* result) {
        return plat::AutomationEntryPoint(kSource, [&] { return body(self, args, result); });
    });
}

// A 16-bit integer passed by reference, which the members read through piVal.
plat::SDispParam ShortByReference(const char16_t* name)
{
    return {.name = name, .vt = VT_I2, .byRef = true};
}

} // namespace

ctrlGrid::ctrlGrid() = default;

ctrlGrid::~ctrlGrid() = default;

const plat::CDispatchTable& ctrlGrid::DispatchTable()
{
    using plat::CDispArgs;
    using plat::CVariant;
    // Built once on first call and shared by every grid. Parameters are listed in call order, so
    // args[n] is the nth parameter.
    static const plat::CDispatchTable table(
        kGridIid, u"_ctrlGrid",
        {{.name = u"StrToArray",
          .dispid = kStrToArray,
          .params = {{u"str", VT_BSTR}, {.name = u"arr", .vt = VT_VARIANT, .byRef = true}, {u"separator", VT_BSTR}},
          .resultType = VT_VARIANT,
          .invoke = Member([](ctrlGrid&, CDispArgs& args, VARIANT*) {
              // str is args[0] and separator is args[2]; args[1] is the caller's arr, filled in
              // place.
              StoreFields(args[1], StrToArray(plat::BstrView(args[0].bstrVal), plat::BstrView(args[2].bstrVal)));
          })},
         {.name = u"First2Second",
          .dispid = kFirst2Second,
          .params = {ShortByReference(u"row")},
          .invoke = Member([](ctrlGrid& self, CDispArgs& args, VARIANT*) { self.First2Second(*args[0].piVal); })},
         {.name = u"Second2First",
          .dispid = kSecond2First,
          .params = {ShortByReference(u"row")},
          .invoke = Member([](ctrlGrid& self, CDispArgs& args, VARIANT*) { self.Second2First(*args[0].piVal); })},
         {.name = u"DisplayHelp",
          .dispid = kDisplayHelp,
          .params = {ShortByReference(u"row"), ShortByReference(u"col")},
          .invoke = Member(
              [](ctrlGrid& self, CDispArgs& args, VARIANT*) { self.DisplayHelp(*args[0].piVal, *args[1].piVal); })},
         {.name = u"FormatString",
          .dispid = kFormatString,
          .kind = plat::EDispKind::PropertyPut,
          .params = {{u"value", VT_BSTR}},
          .invoke = Member([](ctrlGrid& self, CDispArgs& args, VARIANT*) {
              // Property put: each assignment sets or clears all three caption labels.
              self.SetFormatString(plat::BstrView(args[0].bstrVal));
          })},
         {.name = u"AddItem",
          .dispid = kAddItem,
          .params = {{u"var1", VT_VARIANT}, {u"var2", VT_VARIANT}},
          .invoke = Member([](ctrlGrid& self, CDispArgs& args, VARIANT*) {
              // Either argument may be empty, which gives a row with that side missing.
              self.AddItem(VariableArgument(args[0]).Get(), VariableArgument(args[1]).Get());
          })},
         {.name = u"SetItem",
          .dispid = kSetItem,
          .params = {{u"var1", VT_VARIANT}, {u"var2", VT_VARIANT}, ShortByReference(u"row")},
          .invoke = Member([](ctrlGrid& self, CDispArgs& args, VARIANT*) {
              self.SetItem(VariableArgument(args[0]).Get(), VariableArgument(args[1]).Get(), *args[2].piVal);
          })},
         {.name = u"Equal",
          .dispid = kEqual,
          .kind = plat::EDispKind::PropertyGet,
          .params = {ShortByReference(u"rownumber")},
          .resultType = VT_BOOL,
          .invoke = Member([](ctrlGrid& self, CDispArgs& args, VARIANT* result) {
              // Read as a property with the row number as its index; a missing row reads False.
              CVariant(self.Equal(*args[0].piVal)).Detach(result);
          })},
         {.name = u"Syncronize",
          .dispid = kSyncronize,
          .params = {ShortByReference(u"rownumber"), {u"firstToSecond", VT_BOOL}},
          .invoke = Member([](ctrlGrid& self, CDispArgs& args, VARIANT*) {
              // Any nonzero boolVal counts as True, not only VARIANT_TRUE.
              self.Syncronize(*args[0].piVal, args[1].boolVal != 0);
          })},
         {.name = u"Clear", .dispid = kClear, .invoke = Member([](ctrlGrid& self, CDispArgs&, VARIANT*) {
                                                  self.Clear();
                                              })},
         {.name = u"Count",
          .dispid = kCount,
          .kind = plat::EDispKind::PropertyGet,
          .resultType = VT_I2,
          .invoke = Member([](ctrlGrid& self, CDispArgs&, VARIANT* result) { CVariant(self.Count()).Detach(result); })},
         {.name = u"RemoveChangedFlag",
          .dispid = kRemoveChangedFlag,
          .invoke = Member([](ctrlGrid& self, CDispArgs&, VARIANT*) { self.RemoveChangedFlag(); })},
         {.name = u"RowClick",
          .dispid = kRowClick,
          .params = {ShortByReference(u"row")},
          .invoke = Member([](ctrlGrid& self, CDispArgs& args, VARIANT*) { self.RowClick(*args[0].piVal); })}});
    return table;
}

const plat::SClassEntry& ctrlGrid::ClassEntry()
{
    // Registration data. The versioned ProgID is the ProgID with ".1" appended, e.g.
    // Hostpanels.ctrlGrid.1.
    static const plat::SClassEntry entry{
        .clsid = kGridClsid,
        .progId = kProgId,
        .versionedProgId = std::u16string(kProgId) + u".1",
        .description = u"ctrlGrid Control",
        .create = &plat::CreateInstanceOf<ctrlGrid>,
    };
    return entry;
}

ctrlGrid* ctrlGrid::FromObject(IDispatch* object)
{
    // A failed QueryInterface leaves control null, and dynamic_cast of null stays null, so any
    // object other than a grid yields null without raising an error.
    plat::CComPtr<IHostedControl> control;
    if (object)
        object->QueryInterface(IHostedControl::kIid, control.OutVoid());
    return dynamic_cast<ctrlGrid*>(control.Get());
}

std::u16string ctrlGrid::HeaderName(int index)
{
    // Writes the single character '0' + index, so only 0 to 9 give a digit; index 2 gives
    // picHeader(2).
    return u"picHeader(" + std::u16string(1, static_cast<char16_t>(u'0' + index)) + u")";
}

std::u16string ctrlGrid::CaptionName(int index)
{
    return u"lblCaption(" + std::u16string(1, static_cast<char16_t>(u'0' + index)) + u")";
}

void ctrlGrid::OnWindowCreated()
{
    // Until this runs, Layout finds no scroll bar and returns without doing anything.
    AddChildren();
}

void ctrlGrid::AddChildren()
{
    // Headers go into the caption pane and labels into their headers, so each label is placed
    // relative to its header.
    plat::CExtender* caption = Controls().AddShown(plat::CPictureBox::kKind, kCaptionPane, kCaptionPlace.left,
                                                   kCaptionPlace.top, kCaptionPlace.width, kCaptionPlace.height);
    auto* captionPane = plat::ControlOf<plat::CPictureBox>(caption);
    plat::CFontSpec bold;
    // 700 is the bold weight used for all three captions.
    bold.weight = 700;
    // Header names run 1 to 3 while caption names run 0 to 2, so loop index 0 makes picHeader(1),
    // which holds lblCaption(0).
    for (int index = 0; index < static_cast<int>(std::size(kHeaderPlaces)); ++index) {
        const SPlace& place = kHeaderPlaces[index];
        plat::CExtender* header =
            Controls().AddShown(plat::CPictureBox::kKind, HeaderName(index + 1), place.left, place.top, place.width,
                                place.height, captionPane ? captionPane->AsDispatch() : nullptr);
        auto* headerPane = plat::ControlOf<plat::CPictureBox>(header);
        plat::CExtender* label = Controls().AddShown(
            plat::CLabel::kKind, CaptionName(index), kCaptionLabelLeft, kCaptionLabelTop,
            place.width - 2 * kCaptionLabelLeft, kCaptionLabelHeight, headerPane ? headerPane->AsDispatch() : nullptr);
        if (auto* text = plat::ControlOf<plat::CLabel>(label)) {
            text->SetCaption(u"");
            text->SetFont(bold);
        }
    }
    // The bar's width is fixed in pixels and converted to twips so the bar can sit 50 twips inside
    // the right edge of the design area, below the caption pane: top 495, height 4620 − 495 − 50 =
    // 4075.
    const double barWidth = plat::PixelsToTwips(plat::CVScrollBar::kWidth);
    plat::CExtender* bar =
        Controls().AddShown(plat::CVScrollBar::kKind, kScrollBar, kDesignWidth - barWidth - kMargin,
                            kCaptionPlace.height, barWidth, kDesignHeight - kCaptionPlace.height - kMargin);
    if (bar) {
        // Stays hidden until Layout finds rows that do not fit.
        bar->SetVisible(false);
        bar->OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) {
            // Both dragging (Scroll) and a finished change (Change) re-place the rows from the
            // bar's new value.
            if (event.Name() == u"Change" || event.Name() == u"Scroll")
                ScrollRows();
        });
    }
}

std::vector<std::u16string> ctrlGrid::StrToArray(std::u16string_view str, std::u16string_view separator)
{
    std::vector<std::u16string> fields;
    // An empty separator would be found at every position, so it returns no fields.
    if (separator.empty())
        return fields;
    // p counts from 1 as the run time's string positions do.
    std::size_t p = 1;
    // Traced for str "A\tB\t" with a tab separator: p=1 finds a tab at 1, giving "A"; p=3 finds a
    // tab at 3, giving "B"; p=5 ends the loop.
    while (p < str.size()) {
        const std::size_t found = str.find(separator, p - 1);
        if (found == std::u16string_view::npos)
            break;
        fields.emplace_back(str.substr(p - 1, found - (p - 1)));
        // Moves p to the character after the separator, still counted from 1.
        p = found + separator.size() + 1;
    }
    return fields;
}

void ctrlGrid::First2Second(SHORT row)
{
    // The event names differ in case (firstToSecond, SecondToFirst), and ctrlCompare's handler
    // compares them exactly.
    RaiseRowEvent(u"firstToSecond", kFirstToSecondEvent, row);
}

void ctrlGrid::Second2First(SHORT row)
{
    RaiseRowEvent(u"SecondToFirst", kSecondToFirstEvent, row);
}

void ctrlGrid::DisplayHelp(SHORT, SHORT) { }

void ctrlGrid::RowClick(SHORT row)
{
    RaiseRowEvent(u"Click", kClickEvent, row);
}

void ctrlGrid::RaiseRowEvent(const char16_t* name, DISPID id, SHORT row)
{
    plat::CEventInfo event(name, id);
    // The row goes as the event's only parameter; ctrlCompare reads it back as Parameter(0).iVal.
    event.Add(u"row", plat::CVariant(row));
    RaiseEvent(event);
}

void ctrlGrid::SetFormatString(std::u16string_view text)
{
    // Appending a tab makes the text after the last tab a field, so "A\tB\tC" yields three fields.
    // Empty text yields none and clears all three labels.
    const std::vector<std::u16string> fields = StrToArray(std::u16string(text) + u"\t", u"\t");
    // A fourth field raises the error before any label is changed.
    if (fields.size() > kCaptionFields)
        RaiseRuntimeError(plat::kVbSubscriptOutOfRange);
    // Labels beyond the fields given are cleared, so "A" leaves the second and third captions
    // empty.
    for (std::size_t index = 0; index < kCaptionFields; ++index)
        if (auto* label = plat::ControlOf<plat::CLabel>(Controls().Item(CaptionName(static_cast<int>(index)))))
            label->SetCaption(index < fields.size() ? fields[index] : u"");
}

void ctrlGrid::AddItem(ICDDVariable* var1, ICDDVariable* var2)
{
    // m_count only grows between Clears. At 32767 the next index would not fit a SHORT, so
    // Overflow is raised before any control is made.
    if (m_count == std::numeric_limits<SHORT>::max())
        RaiseRuntimeError(kVbOverflow);
    // Indices are handed out from 0 in creation order and name the row, so the fourth row after a
    // Clear is row3.
    const SHORT index = m_count++;
    const std::u16string name = kRowPrefix + plat::DecimalText(index);
    plat::CExtender* site = nullptr;
    plat::ThrowIfFailed(Controls().Add(ctrlRow::kProgId, name, nullptr, &site));
    auto* row = plat::ControlOf<ctrlRow>(site);
    if (!row)
        RaiseRuntimeError(kVbTypeMismatch);
    // The row's index is set here; ScrollRows and FindRow go by this index, not by the row's
    // position.
    row->Initialise(this, index);
    row->SetValues(var1, var2);
    // The row is first placed below the rows already there, e.g. the third row at 495 + 2 × 400 =
    // 1295. Layout then re-places every row for the current scroll offset.
    plat::ThrowIfFailed(site->Move(kRowLeft, CaptionHeight() + static_cast<double>(m_rows.size()) * kRowPitch,
                                   site->Width(), site->Height()));
    site->SetVisible(true);
    // Both vectors grow together, so position n in each refers to the same row; ScrollRows relies
    // on that.
    m_rowSites.emplace_back(site);
    m_rows.push_back(row);
    Layout();
}

ctrlRow* ctrlGrid::FindRow(SHORT index) const
{
    // Linear search. With duplicate indices the first in creation order wins; a missing index
    // gives null, which SetItem, Equal and Syncronize treat as nothing to do.
    const auto found =
        std::find_if(m_rows.begin(), m_rows.end(), [index](ctrlRow* row) { return row->index() == index; });
    return found == m_rows.end() ? nullptr : *found;
}

void ctrlGrid::SetItem(ICDDVariable* var1, ICDDVariable* var2, SHORT row)
{
    if (ctrlRow* found = FindRow(row))
        found->SetValues(var1, var2);
}

bool ctrlGrid::Equal(SHORT rowNumber) const
{
    const ctrlRow* found = FindRow(rowNumber);
    return found && found->Equal();
}

void ctrlGrid::Syncronize(SHORT rowNumber, bool firstToSecond)
{
    if (ctrlRow* found = FindRow(rowNumber))
        found->Synchronize(firstToSecond);
}

void ctrlGrid::RemoveChangedFlag()
{
    // Clears the mark on every row; ctrlCompare calls this after its download was accepted.
    for (ctrlRow* row : m_rows)
        row->RemoveChangedFlag();
}

void ctrlGrid::Clear()
{
    // Names are gathered first and removed afterwards so the collection is not changed while it is
    // walked. Every child whose name starts with "row" is removed.
    std::vector<std::u16string> names;
    for (const auto& child : Controls())
        if (child->Name().starts_with(kRowPrefix))
            names.push_back(child->Name());
    for (const std::u16string& name : names)
        Controls().Remove(name);
    // Resetting the counter makes the next AddItem start at row0 again.
    m_count = 0;
    // The extender references and row pointers are dropped only after their controls are removed.
    while (!m_rowSites.empty())
        m_rowSites.pop_back();
    while (!m_rows.empty())
        m_rows.pop_back();
}

double ctrlGrid::CaptionHeight() const
{
    // Controls() is not const, hence the cast. With no caption pane, rows start at 0.
    const plat::CExtender* caption = const_cast<ctrlGrid*>(this)->Controls().Item(kCaptionPane);
    return caption ? caption->Height() : 0;
}

double ctrlGrid::ScrollOffset() const
{
    const auto* bar = plat::ControlOf<plat::CVScrollBar>(const_cast<ctrlGrid*>(this)->Controls().Item(kScrollBar));
    // Bar value times twips per step: value 3 with a unit of 400 scrolls by 1200 twips. No bar
    // means no offset.
    return bar ? bar->Value() * m_scrollUnit : 0;
}

void ctrlGrid::OnResize()
{
    Layout();
}

void ctrlGrid::Layout()
{
    // There is nothing to lay out before AddChildren has made the bar.
    plat::CExtender* barSite = Controls().Item(kScrollBar);
    auto* bar = plat::ControlOf<plat::CVScrollBar>(barSite);
    if (!bar)
        return;
    const RECT client = ClientArea();
    // Converts client pixels to twips, the unit of every position here.
    const double width = plat::PixelsToTwips(client.right);
    const double height = plat::PixelsToTwips(client.bottom);
    // The caption strip is aligned to the top: it spans the grid's width.
    if (plat::CExtender* caption = Controls().Item(kCaptionPane))
        caption->SetWidth(width);
    const double captionHeight = CaptionHeight();
    const double rows = static_cast<double>(m_rows.size());
    // Everything fits when the caption plus the rows stays below the client height. With a 495
    // caption and 4620 height, ten rows (4495) fit and an eleventh (4895) brings up the bar.
    if (captionHeight + rows * kRowPitch < height) {
        barSite->SetVisible(false);
        // Value 0 removes the offset, so ScrollRows moves the rows back to their unscrolled tops.
        bar->SetValue(0);
        ScrollRows();
    } else {
        ShowScrollBar(width, height, captionHeight);
    }
    // Headers only grow past 5415 twips; narrower grids leave the headers as they are.
    if (width > kHeaderFitWidth)
        WidenHeaders(width);
    // Rows leave room for the margin and the bar's width whether or not the bar is shown, e.g.
    // width 6000 less 50 less the bar's width, never below 0.
    const double rowWidth = std::max(0.0, width - kMargin - barSite->Width());
    // Every row added lays the grid out again: rows already in place are left alone.
    for (const auto& site : m_rowSites)
        if (site->Width() != rowWidth)
            site->SetWidth(rowWidth);
}

void ctrlGrid::ShowScrollBar(double width, double height, double captionHeight)
{
    plat::CExtender* barSite = Controls().Item(kScrollBar);
    auto* bar = plat::ControlOf<plat::CVScrollBar>(barSite);
    barSite->SetVisible(true);
    // The bar runs along the right side, from the caption's bottom to 50 twips above the bottom
    // edge.
    barSite->Move(width - barSite->Width() - kMargin, captionHeight, barSite->Width(),
                  std::max(0.0, height - captionHeight - kMargin));
    // Twips by which the rows overhang the visible area: 11 rows, height 4620 and caption 495 give
    // 4400 − 4620 + 495 + 50 = 325.
    const double range =
        plat::RoundHalfEven(static_cast<double>(m_rows.size()) * kRowPitch - height + captionHeight + kMargin);
    // One page is the visible row area, 4620 − 495 − 50 = 4075 in that example, and never less
    // than 1.
    const double page = std::max(1.0, height - captionHeight - kMargin);
    // Small ranges scroll by twips: in the example, max 325, one row per small step and one page
    // per large step.
    if (range <= kLargestScrollValue) {
        m_scrollUnit = 1;
        bar->SetSmallChange(static_cast<LONG>(kRowPitch));
        bar->SetLargeChange(static_cast<LONG>(std::min(page, static_cast<double>(kLargestScrollValue))));
        bar->SetMax(static_cast<LONG>(range));
    } else {
        // Past 16 bits the bar counts rows.
        m_scrollUnit = kRowPitch;
        // E.g. 93 rows at height 4620 give range 33125, so max is ceil(33125 / 400) = 83 and the
        // large step is floor(4075 / 400) = 10 rows.
        bar->SetSmallChange(1);
        bar->SetLargeChange(static_cast<LONG>(std::max(1.0, std::floor(page / kRowPitch))));
        bar->SetMax(static_cast<LONG>(std::ceil(range / kRowPitch)));
    }
    // Re-places the rows for the bar's current value under the new unit.
    ScrollRows();
}

void ctrlGrid::WidenHeaders(double width)
{
    plat::CExtender* second = Controls().Item(HeaderName(2));
    plat::CExtender* third = Controls().Item(HeaderName(3));
    // Both headers exist after AddChildren; before that, nothing is widened.
    if (!second || !third)
        return;
    // Half the extra width, rounded to a whole twip first. Width 6415 gives 500, so the second
    // header becomes 2200 wide and the third 2250, starting 50 after the second ends.
    const double half = plat::RoundHalfEven(width - kHeaderFitWidth) / 2;
    second->SetWidth(half + kSecondHeaderBase);
    third->Move(second->Left() + second->Width() + kHeaderGap, third->Top(), half + kThirdHeaderBase, third->Height());
    // Labels 1 and 2 belong to headers 2 and 3 and take their new widths less 120.
    for (int index : {1, 2})
        if (plat::CExtender* label = Controls().Item(CaptionName(index)))
            label->SetWidth(std::max(0.0, Controls().Item(HeaderName(index + 1))->Width() - 2 * kCaptionLabelLeft));
}

void ctrlGrid::ScrollRows()
{
    const double captionHeight = CaptionHeight();
    const double offset = ScrollOffset();
    for (std::size_t position = 0; position < m_rows.size(); ++position) {
        plat::CExtender& site = *m_rowSites[position];
        // Placed by the row's own index, not its position: index 2 with caption 495 and offset 400
        // sits at 895.
        const double top = m_rows[position]->index() * kRowPitch + captionHeight - offset;
        // Only rows whose place differs are moved, which saves a Move per row on each scroll step.
        if (site.Left() != kRowLeft || site.Top() != top)
            site.Move(kRowLeft, top, site.Width(), site.Height());
    }
}

bool ctrlGrid::OnWindowMessage(UINT message, WPARAM, LPARAM, LRESULT&)
{
    // A mouse press on the grid hides any shown tip form. The function returns false for every
    // message.
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)
        frmTip::HideIfShown();
    return false;
}
