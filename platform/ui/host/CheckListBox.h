#pragma once
// The list box with a check box per entry, kind "VB.CheckListBox": the
// entries (List, ListCount, AddItem, RemoveItem, Clear), Selected(i) as
// the entry's check and ListIndex as the entry last clicked. A click on an
// entry toggles its check; ItemCheck(Item) comes for every change of a
// check, by the user or in code, then Click for the user's.
#include "platform/ui/host/UserControl.h"

#include <string>
#include <vector>

namespace plat {

class CCheckListBox final : public CUserControl<CCheckListBox> {
public:
    CCheckListBox() { EnableMouseEvents(); }

    static constexpr char16_t kKind[] = u"VB.CheckListBox";
    static constexpr DISPID kClickEvent = 1;
    static constexpr DISPID kItemCheckEvent = 2;

    static const CDispatchTable& DispatchTable();

    LONG ListCount() const { return static_cast<LONG>(m_entries.size()); }
    // 381 for an index outside the entries.
    HRESULT List(LONG index, std::u16string* text) const;
    HRESULT Selected(LONG index, bool* checked) const;
    HRESULT SetSelected(LONG index, bool checked);
    LONG ListIndex() const { return m_listIndex; }
    void AddItem(std::u16string text);
    // 5 for an index outside the entries.
    HRESULT RemoveItem(LONG index);
    void Clear();

    // The height of one entry in pixels.
    static int RowHeight();

protected:
    void OnInitProperties() override;
    void OnPaint() override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    struct SEntry {
        std::u16string text;
        bool checked = false;
    };

    bool IsEntry(LONG index) const { return index >= 0 && index < ListCount(); }
    void PaintEntry(int row, const SEntry& entry);
    void Repaint();

    std::vector<SEntry> m_entries;
    LONG m_listIndex = -1;
};

} // namespace plat
