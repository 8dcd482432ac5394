/*
 * Keeps the entries of a check list in m_entries and paints them itself, one row per entry, with
 * no child window. Each indexed accessor checks its index with IsEntry before touching the vector.
 * Each change to what is shown ends with Repaint. A left click is mapped to a row by the row
 * height, makes that row current and toggles its check through SetSelected, so ItemCheck comes
 * before Click.
 */
#include "platform/ui/host/CheckListBox.h"

#include "platform/ui/ControlSupport.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/AmbientProperties.h"
#include "platform/ui/host/ControlEvents.h"
#include "platform/ui/host/DispatchProperties.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/host/ScaleFace.h"

namespace plat {

namespace {

constexpr IID kCheckListBoxIid = MakeGuid("6E0F3C8B-2C4B-4D8E-9A17-3B5C7D9E0F21");
constexpr int kBoxSize = 13;
constexpr int kBoxLeft = 2;
// Text starts 4 pixels right of the box, at 2 + 13 + 4 = 19 pixels from the left edge.
constexpr int kTextLeft = kBoxLeft + kBoxSize + 4;
constexpr LONG kBlack = 0x000000;
constexpr LONG kWhite = 0xFFFFFF;

HRESULT BadIndex()
{
    // Each indexed property rejects an index outside 0 to ListCount - 1 with error 381; RemoveItem
    // uses error 5 instead.
    return CRuntimeErrors::Raise(381, CCheckListBox::kKind, u"Invalid property array index");
}

} // namespace

const CDispatchTable& CCheckListBox::DispatchTable()
{
    static const CDispatchTable table = [] {
        std::vector<SDispMember> members;
        CDispatchProperties<CCheckListBox>(members)
            .Indexed(u"List", 1, &CCheckListBox::List, &CCheckListBox::SetList)
            .LongGet(u"ListCount", 2, &CCheckListBox::ListCount)
            .Long(u"ListIndex", 3, &CCheckListBox::ListIndex, &CCheckListBox::SetListIndex)
            .Indexed(u"Selected", 4, &CCheckListBox::Selected, &CCheckListBox::SetSelected)
            .Indexed(u"ItemData", 8, &CCheckListBox::ItemData, &CCheckListBox::SetItemData)
            .Method(u"Clear", 7, &CCheckListBox::Clear);
        members.push_back({.name = u"AddItem",
                           .dispid = 5,
                           .params = {{u"Item", VT_BSTR}},
                           .invoke = Thunk<CCheckListBox>([](CCheckListBox& self, CDispArgs& args, VARIANT*) {
                               // A null string is added as an empty entry rather than failing.
                               self.AddItem(args[0].bstrVal ? args[0].bstrVal : u"");
                               return S_OK;
                           })});
        members.push_back({.name = u"RemoveItem",
                           .dispid = 6,
                           .params = {{u"Index", VT_I4}},
                           .invoke = Thunk<CCheckListBox>([](CCheckListBox& self, CDispArgs& args, VARIANT*) {
                               return self.RemoveItem(args[0].lVal);
                           })});
        return CDispatchTable(kCheckListBoxIid, u"CheckListBox", std::move(members));
    }();
    return table;
}

int CCheckListBox::RowHeight()
{
    // Uses the default GUI font's line height, so every instance has the same row height.
    return CControlSupport::LineHeight(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
}

void CCheckListBox::OnInitProperties()
{
    SetBackColor(SystemOleColor(COLOR_WINDOW));
    SetForeColor(SystemOleColor(COLOR_WINDOWTEXT));
}

HRESULT CCheckListBox::List(LONG index, std::u16string* text) const
{
    if (!IsEntry(index))
        return BadIndex();
    *text = m_entries[static_cast<std::size_t>(index)].text;
    return S_OK;
}

HRESULT CCheckListBox::SetList(LONG index, std::u16string text)
{
    if (!IsEntry(index))
        return BadIndex();
    m_entries[static_cast<std::size_t>(index)].text = std::move(text);
    Repaint();
    return S_OK;
}

HRESULT CCheckListBox::ItemData(LONG index, LONG* data) const
{
    if (!IsEntry(index))
        return BadIndex();
    *data = m_entries[static_cast<std::size_t>(index)].data;
    return S_OK;
}

HRESULT CCheckListBox::SetItemData(LONG index, LONG data)
{
    if (!IsEntry(index))
        return BadIndex();
    m_entries[static_cast<std::size_t>(index)].data = data;
    return S_OK;
}

HRESULT CCheckListBox::SetListIndex(LONG index)
{
    if (index < -1 || index >= ListCount())
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kKind);
    m_listIndex = index;
    Repaint();
    return S_OK;
}

HRESULT CCheckListBox::Selected(LONG index, bool* checked) const
{
    if (!IsEntry(index))
        return BadIndex();
    *checked = m_entries[static_cast<std::size_t>(index)].checked;
    return S_OK;
}

HRESULT CCheckListBox::SetSelected(LONG index, bool checked)
{
    if (!IsEntry(index))
        return BadIndex();
    SEntry& entry = m_entries[static_cast<std::size_t>(index)];
    // Setting the check it already has raises no ItemCheck and repaints nothing.
    if (entry.checked == checked)
        return S_OK;
    entry.checked = checked;
    Repaint();
    // ItemCheck carries the 0-based index of the entry whose check changed.
    CControlEvents::Raise(*this, u"ItemCheck", kItemCheckEvent, u"Item", index);
    return S_OK;
}

void CCheckListBox::AddItem(std::u16string text)
{
    // New entries go to the end, unchecked, with ItemData 0; ListIndex is left as it is.
    m_entries.push_back({std::move(text)});
    Repaint();
}

HRESULT CCheckListBox::RemoveItem(LONG index)
{
    if (!IsEntry(index))
        return CRuntimeErrors::Raise(kVbInvalidProcedureCall, kKind);
    m_entries.erase(m_entries.begin() + index);
    // ListIndex is reset only when it no longer names an entry: with 3 entries and ListIndex 2,
    // removing any entry leaves 2 entries and sets it to -1.
    if (m_listIndex >= ListCount())
        m_listIndex = -1;
    Repaint();
    return S_OK;
}

void CCheckListBox::Clear()
{
    m_entries.clear();
    m_listIndex = -1;
    Repaint();
}

void CCheckListBox::Repaint()
{
    if (hWnd())
        InvalidateRect(hWnd(), nullptr, TRUE);
}

void CCheckListBox::OnPaint()
{
    for (std::size_t row = 0; row < m_entries.size(); ++row)
        PaintEntry(static_cast<int>(row), m_entries[row]);
}

void CCheckListBox::PaintEntry(int row, const SEntry& entry)
{
    CScaleFace& scale = Scale();
    // The box is centred in its row: with a row height of 16, row 2 has its box top at 32 + (16 -
    // 13) / 2 = 33 pixels.
    const int top = row * RowHeight() + (RowHeight() - kBoxSize) / 2;
    auto x = [&](int pixels) { return scale.XFromPixels(pixels); };
    auto y = [&](int pixels) { return scale.YFromPixels(pixels); };
    // White fill first, then the black outline over it, so the box looks the same whatever
    // BackColor is.
    scale.Line(x(kBoxLeft), y(top), x(kBoxLeft + kBoxSize - 1), y(top + kBoxSize - 1), kWhite, ELineShape::FilledBox);
    scale.Line(x(kBoxLeft), y(top), x(kBoxLeft + kBoxSize - 1), y(top + kBoxSize - 1), kBlack, ELineShape::Box);
    if (entry.checked) {
        // The check mark is two strokes in pixels from the box top, down from (5, 6) to (7, 9) and
        // up to (12, 3).
        scale.Line(x(kBoxLeft + 3), y(top + 6), x(kBoxLeft + 5), y(top + 9), kBlack);
        scale.Line(x(kBoxLeft + 5), y(top + 9), x(kBoxLeft + 10), y(top + 3), kBlack);
    }
    scale.currentX = x(kTextLeft);
    scale.currentY = y(row * RowHeight());
    scale.Print(entry.text);
}

bool CCheckListBox::OnWindowMessage(UINT message, WPARAM, LPARAM lParam, LRESULT& result)
{
    if (message != WM_LBUTTONDOWN)
        return false;
    result = 0;
    // A click at y = 40 with a row height of 16 hits row 2; a click below the last entry is
    // swallowed without any event.
    const LONG row = GET_Y_LPARAM(lParam) / RowHeight();
    if (!IsEntry(row))
        return true;
    // The current entry is set directly with no repaint of its own; SetSelected then repaints and
    // raises ItemCheck before Click.
    m_listIndex = row;
    SetSelected(row, !m_entries[static_cast<std::size_t>(row)].checked);
    CControlEvents::Raise(*this, u"Click", kClickEvent);
    return true;
}

} // namespace plat
