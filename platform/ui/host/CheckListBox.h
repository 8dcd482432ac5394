#pragma once
// The list box with a check box per entry, kind "VB.CheckListBox": the
// entries (List, ListCount, AddItem, RemoveItem, Clear) with their
// ItemData, Selected(i) as the entry's check and ListIndex as the current
// entry (the one last clicked, or set: -1 for none). A click on an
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
    HRESULT SetList(LONG index, std::u16string text);
    HRESULT Selected(LONG index, bool* checked) const;
    HRESULT SetSelected(LONG index, bool checked);
    HRESULT ItemData(LONG index, LONG* data) const;
    HRESULT SetItemData(LONG index, LONG data);
    LONG ListIndex() const { return m_listIndex; }
    // -1 to ListCount - 1; 380 otherwise.
    HRESULT SetListIndex(LONG index);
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
        LONG data = 0;
    };

    bool IsEntry(LONG index) const { return index >= 0 && index < ListCount(); }
    void PaintEntry(int row, const SEntry& entry);
    void Repaint();

    std::vector<SEntry> m_entries;
    LONG m_listIndex = -1;
};

} // namespace plat
