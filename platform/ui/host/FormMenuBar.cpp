/*
 * Keeps a form's menus as a flat list of owned menus, each with a pointer to its parent menu, and
 * turns them into the window's menu bar. Add hooks each menu's change notice to Rebuild, so any
 * change replaces the whole bar; Rebuild does nothing until Attach has given it a window. Command
 * ids are handed out by IdFor the first time an entry is shown and kept in two maps, entry to id
 * and id to entry, so an entry keeps its id across rebuilds. Command looks the id up again and
 * raises that entry's Click.
 */
#include "platform/ui/host/FormMenuBar.h"

#include "platform/ui/Menus.h"
#include "platform/ui/Windowing.h"

namespace plat {

namespace {

// Command ids start above the small numbers dialogs use for their buttons.
constexpr UINT kFirstCommandId = 0x1000;

// A "-" caption yields only MF_SEPARATOR, so the entry's enabled and checked states are ignored
// for separators.
UINT StateFlags(const SMenuEntry& entry)
{
    if (entry.caption == u"-")
        return MF_SEPARATOR;
    return (entry.enabled ? MF_ENABLED : MF_GRAYED) | (entry.checked ? MF_CHECKED : MF_UNCHECKED);
}

} // namespace

CMenuArray& CFormMenuBar::Add(std::u16string name, std::u16string caption, CMenuArray* parent)
{
    // Each menu is held through a unique_ptr, so its address stays the same when the vector grows;
    // parent pointers and both id maps are keyed on that address.
    auto& added = m_menus.emplace_back(SMenu{std::make_unique<CMenuArray>(std::move(name), std::move(caption)), parent});
    added.menu->OnChange([this] { Rebuild(); });
    // Does nothing until Attach has set a window.
    Rebuild();
    return *added.menu;
}

CMenuArray* CFormMenuBar::Find(std::u16string_view name) const
{
    for (const SMenu& entry : m_menus)
        if (entry.menu->Name() == name)
            return entry.menu.get();
    return nullptr;
}

void CFormMenuBar::Attach(HWND window)
{
    m_window = window;
    Rebuild();
}

UINT CFormMenuBar::CommandId(const CMenuArray& menu, int index) const
{
    // Only looks up, never assigns, so an entry that AppendChildren has not yet shown gives 0.
    const auto found = m_ids.find({&menu, index});
    return found == m_ids.end() ? 0 : found->second;
}

bool CFormMenuBar::Command(UINT id)
{
    const auto found = m_entries.find(id);
    // Short-circuits on an unknown id; otherwise the result is whatever Click returns.
    return found != m_entries.end() && found->second.first->Click(found->second.second);
}

void CFormMenuBar::Rebuild()
{
    if (!m_window)
        return;
    HMENU bar = nullptr;
    // With no menus at all the bar handle stays null, and SetMenu then removes the bar.
    if (!m_menus.empty()) {
        bar = CreateMenu();
        AppendChildren(bar, nullptr);
    }
    // The old bar is destroyed only after the new one is set, so the window never holds a
    // destroyed menu.
    HMENU previous = GetMenu(m_window);
    SetMenu(m_window, bar);
    if (previous)
        DestroyMenu(previous);
}

void CFormMenuBar::AppendChildren(HMENU target, const CMenuArray* parent)
{
    for (const SMenu& child : m_menus) {
        if (child.parent != parent)
            continue;
        CMenuArray& menu = *child.menu;
        // A menu that has any child menu shows its LBound entry as the drop-down holding those
        // children. Its other entries stay plain commands, and if LBound is not among the visible
        // indexes no drop-down is appended.
        const bool dropDown = HasChildren(&menu);
        for (int index : menu.VisibleIndexes()) {
            const SMenuEntry& entry = *menu.Item(index);
            const UINT flags = StateFlags(entry);
            if (dropDown && index == menu.LBound()) {
                HMENU items = CreatePopupMenu();
                AppendChildren(items, &menu);
                // For MF_POPUP the id argument carries the popup handle, and the popup then
                // belongs to `target`.
                AppendMenuW(target, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(items), entry.caption.c_str());
            } else {
                AppendMenuW(target, flags, IdFor(menu, index), entry.caption.c_str());
            }
        }
    }
}

bool CFormMenuBar::HasChildren(const CMenuArray* parent) const
{
    for (const SMenu& entry : m_menus)
        if (entry.parent == parent)
            return true;
    return false;
}

UINT CFormMenuBar::IdFor(CMenuArray& menu, int index)
{
    // The candidate id is computed from the map size before insertion: the first entry gets 0x1000
    // and the fourth gets 0x1003. Nothing is ever removed from either map, so ids are never
    // reused.
    const auto [found, added] = m_ids.try_emplace({&menu, index}, kFirstCommandId + static_cast<UINT>(m_ids.size()));
    if (added)
        m_entries[found->second] = {&menu, index};
    return found->second;
}

} // namespace plat
