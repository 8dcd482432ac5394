#pragma once
// A menu's entries as a control array under one name (mnuItem(0),
// mnuItem(1), …): entry 0 exists from the start, others come with Load and
// go with Unload; each has Caption, Visible, Enabled and Checked. A popup
// menu (CForm::PopupMenu) shows the visible entries and raises Click(Index)
// for the one chosen. On a form's menu bar (CForm::AddMenu) a menu with
// menus under it is a drop-down, the others are commands; a caption "-"
// is a separator.
#include "platform/base/HResult.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace plat {

struct SMenuEntry {
    std::u16string caption;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
};

class CMenuArray {
public:
    using ClickHandler = std::function<void(int index)>;

    explicit CMenuArray(std::u16string name, std::u16string caption = {});

    const std::u16string& Name() const { return m_name; }
    // A new entry with entry 0's caption; 360 for an index in use, 380 for a negative one.
    HRESULT Load(int index);
    // 340 for an index not loaded, 365 for entry 0 (it stays as long as the menu).
    HRESULT Unload(int index);
    // Null for an index not loaded.
    SMenuEntry* Item(int index);
    // A copy of the entry; 340 for an index not loaded.
    HRESULT Read(int index, SMenuEntry* entry) const;
    // The entry's properties, told to the menu's owner (a form's bar follows
    // them); 340 for an index not loaded.
    HRESULT SetCaption(int index, std::u16string caption);
    HRESULT SetVisible(int index, bool visible);
    HRESULT SetEnabled(int index, bool enabled);
    HRESULT SetChecked(int index, bool checked);
    // Called after every change of the entries (load, unload, a property).
    void OnChange(std::function<void()> changed) { m_changed = std::move(changed); }
    int Count() const { return static_cast<int>(m_entries.size()); }
    int LBound() const { return m_entries.begin()->first; }
    int UBound() const { return m_entries.rbegin()->first; }
    // The indexes a popup menu shows, in order.
    std::vector<int> VisibleIndexes() const;

    void OnClick(ClickHandler handler) { m_handlers.push_back(std::move(handler)); }
    // Raises Click(Index) for a loaded, visible and enabled entry; false for any other index.
    bool Click(int index);

private:
    HRESULT Change(int index, const std::function<void(SMenuEntry&)>& change);
    HRESULT RaiseNoSuchElement() const;
    void Changed() const;

    std::u16string m_name;
    std::map<int, SMenuEntry> m_entries;
    std::vector<ClickHandler> m_handlers;
    std::function<void()> m_changed;
};

} // namespace plat
