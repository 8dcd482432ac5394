#pragma once
// The combo box, kind "VB.ComboBox", over a "COMBOBOX" window: a drop-down
// combo (Style 0: a text field and a drop-down list), a simple combo (1: a
// text field over an always shown list) or a drop-down list (2, the
// default here: the user can only pick an entry). The entries (List, ListCount, AddItem, RemoveItem, Clear) with
// their ItemData (List(i) replaces an entry's text), ListIndex (-1 for none, 380 past the entries) and Locked
// (the user cannot change the choice). A change of ListIndex, by the user
// or in code, raises Click, then Change when the shown text changed;
// opening the list raises DropDown. In the styles with a text field, Text
// is the field's text: typing there or setting Text raises Change; in the
// drop-down list setting Text chooses the entry of that text (383 for a
// text no entry has). The drop-down styles are as high as a line of the
// list plus 8 pixels. The field and the list show ForeColor on BackColor.
#include "platform/ui/host/FieldColors.h"
#include "platform/ui/host/UserControl.h"

#include <string>

namespace plat {

class CComboBox final : public CUserControl<CComboBox> {
public:
    static constexpr char16_t kKind[] = u"VB.ComboBox";
    static constexpr DISPID kClickEvent = 1;
    static constexpr DISPID kChangeEvent = 2;
    static constexpr DISPID kDropDownEvent = 3;
    static constexpr LONG vbComboDropdown = 0;
    static constexpr LONG vbComboSimple = 1;
    static constexpr LONG vbComboDropdownList = 2;

    static const CDispatchTable& DispatchTable();

    // 381 for an index outside the entries.
    HRESULT List(LONG index, std::u16string* text) const;
    // Replaces the entry's text; its data and the choice stay (381 outside the entries).
    HRESULT SetList(LONG index, std::u16string text);
    LONG ListCount() const;
    LONG ListIndex() const;
    HRESULT SetListIndex(LONG index);
    HRESULT ItemData(LONG index, LONG* data) const;
    HRESULT SetItemData(LONG index, LONG data);
    // At the end, or before `index` (0 to ListCount; 5 otherwise).
    HRESULT AddItem(const std::u16string& text, LONG index = -1);
    // 5 for an index outside the entries.
    HRESULT RemoveItem(LONG index);
    void Clear();
    std::u16string Text() const;
    HRESULT SetText(const std::u16string& text);
    LONG Style() const { return m_style; }
    // 0 to 2 (380 otherwise); the entries, their data and the choice stay.
    HRESULT SetStyle(LONG style);
    bool Locked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }

    HWND ComboWindow() const { return m_combo; }
    HRESULT NaturalSize(SIZE* size) override;

protected:
    // A field on the window colours, whatever its container's colours.
    void OnInitProperties() override;
    void OnWindowCreated() override;
    void OnResize() override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    bool IsEntry(LONG index) const { return index >= 0 && index < ListCount(); }
    // Click, then Change when the text is not `previousText`.
    void ChoiceChanged(const std::u16string& previousText);
    void CreateCombo();
    bool HasTextField() const { return m_style != vbComboDropdownList; }
    // The combo box's window or its edit field.
    bool IsOwnField(HWND window) const;

    HWND m_combo = nullptr;
    bool m_locked = false;
    LONG m_style = vbComboDropdownList;
    LONG m_shownIndex = -1;
    CFieldColors m_fieldColors;
};

} // namespace plat
