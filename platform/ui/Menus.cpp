/*
 * Menus live in one process-wide table keyed by handle value and guarded by a mutex. Each menu
 * holds its items in order, and a drop-down item refers by handle to another menu in the same
 * table. Lookups by command search depth-first through those drop-downs, while lookups by position
 * stay within the one menu. Destroying a menu takes the drop-downs it holds with it.
 * TrackPopupMenu asks the installed chooser for an id, checks that it is an enabled command in
 * that drop-down's tree, then answers it or sends WM_COMMAND.
 */
#include "platform/ui/Menus.h"

#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/Windowing.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>

namespace {

using plat::detail::CMenuItemData;

struct CMenuData {
    bool dropDown = false;
    std::vector<CMenuItemData> items;
};

class CMenuTable {
public:
    static CMenuTable& Instance()
    {
        static CMenuTable table;
        return table;
    }

    HMENU Add(bool dropDown)
    {
        std::lock_guard lock(m_mutex);
        // Handles are consecutive numbers from a counter that only grows, so a destroyed menu's
        // handle is never handed out again.
        const auto key = m_next++;
        m_menus[key].dropDown = dropDown;
        return reinterpret_cast<HMENU>(key);
    }

    CMenuData* Find(HMENU menu)
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_menus.find(reinterpret_cast<std::uintptr_t>(menu));
        return found == m_menus.end() ? nullptr : &found->second;
    }

    // The drop-downs the menu held, which go with it.
    std::vector<HMENU> Remove(HMENU menu)
    {
        std::lock_guard lock(m_mutex);
        std::vector<HMENU> dropDowns;
        const auto found = m_menus.find(reinterpret_cast<std::uintptr_t>(menu));
        if (found == m_menus.end())
            return dropDowns;
        // The drop-down handles are collected before erasing frees the items, so DestroyMenu can
        // then destroy each one after this lock is released.
        for (const CMenuItemData& item : found->second.items)
            if (item.popup)
                dropDowns.push_back(item.popup);
        m_menus.erase(found);
        return dropDowns;
    }

    plat::MenuChooser SwapChooser(plat::MenuChooser chooser)
    {
        std::lock_guard lock(m_mutex);
        std::swap(chooser, m_chooser);
        return chooser;
    }

    plat::MenuChooser Chooser()
    {
        std::lock_guard lock(m_mutex);
        // Answers a copy, so TrackPopupMenu calls the chooser without holding the table's lock,
        // and a chooser that installs another chooser does not block.
        return m_chooser;
    }

private:
    // Starts far from 0 so that a menu handle never looks like a small id.
    std::uintptr_t m_next = 0x4D00;
    std::map<std::uintptr_t, CMenuData> m_menus;
    plat::MenuChooser m_chooser;
    std::mutex m_mutex;
};

CMenuItemData* FindItem(HMENU menu, UINT item, UINT flags)
{
    CMenuData* data = CMenuTable::Instance().Find(menu);
    if (!data)
        return nullptr;
    // By position only this menu's direct items count, separators and drop-downs included.
    if (flags & MF_BYPOSITION)
        return item < data->items.size() ? &data->items[item] : nullptr;
    for (CMenuItemData& entry : data->items) {
        // Each entry is checked before the contents of its drop-down, and those before later
        // entries; separators and drop-down entries never match an id.
        if (!entry.popup && !(entry.flags & MF_SEPARATOR) && entry.id == item)
            return &entry;
        if (entry.popup)
            if (CMenuItemData* inner = FindItem(entry.popup, item, flags))
                return inner;
    }
    return nullptr;
}

DWORD ChangeFlags(HMENU menu, UINT item, UINT flags, UINT mask)
{
    CMenuItemData* entry = FindItem(menu, item, flags);
    if (!entry)
        return static_cast<DWORD>(-1);
    const DWORD previous = entry->flags & mask;
    // Only the masked bits change: an item with MF_CHECKED | MF_GRAYED given MF_ENABLED under the
    // enable mask answers MF_GRAYED and keeps MF_CHECKED.
    entry->flags = (entry->flags & ~mask) | (flags & mask);
    return previous;
}

// A chosen id counts only for an enabled command of the drop-down (or of one inside it).
bool IsChoosable(HMENU dropDown, UINT id)
{
    const CMenuItemData* entry = FindItem(dropDown, id, MF_BYCOMMAND);
    return entry && !(entry->flags & (MF_GRAYED | MF_DISABLED));
}

} // namespace

namespace plat::detail {

std::vector<CMenuItemData>* MenuItems(HMENU menu)
{
    CMenuData* data = CMenuTable::Instance().Find(menu);
    return data ? &data->items : nullptr;
}

} // namespace plat::detail

namespace plat {

MenuChooser SetMenuChooser(MenuChooser chooser)
{
    return CMenuTable::Instance().SwapChooser(std::move(chooser));
}

} // namespace plat

HMENU CreateMenu()
{
    return CMenuTable::Instance().Add(false);
}

HMENU CreatePopupMenu()
{
    return CMenuTable::Instance().Add(true);
}

BOOL DestroyMenu(HMENU menu)
{
    if (!CMenuTable::Instance().Find(menu))
        return FALSE;
    for (HMENU dropDown : CMenuTable::Instance().Remove(menu))
        DestroyMenu(dropDown);
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    return CMenuTable::Instance().Find(menu) ? TRUE : FALSE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text)
{
    CMenuData* data = CMenuTable::Instance().Find(menu);
    if (!data)
        return FALSE;
    CMenuItemData item;
    // MF_BYPOSITION chooses how an item is looked up and is not a state, so it is not stored.
    item.flags = flags & ~MF_BYPOSITION;
    if (flags & MF_POPUP) {
        item.popup = reinterpret_cast<HMENU>(idOrPopup);
        // The drop-down must already exist and must not be the menu itself.
        if (!CMenuTable::Instance().Find(item.popup) || item.popup == menu)
            return FALSE;
    } else if (!(flags & MF_SEPARATOR)) {
        item.id = idOrPopup;
    }
    // Separators keep no text, and no id either, so GetMenuItemID answers 0 for them.
    if (text && !(flags & MF_SEPARATOR))
        item.text = text;
    data->items.push_back(std::move(item));
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT item, UINT flags)
{
    CMenuData* data = CMenuTable::Instance().Find(menu);
    if (!data)
        return FALSE;
    const CMenuItemData* entry = FindItem(menu, item, flags);
    // FindItem by command can find an item inside a drop-down. Matching addresses against this
    // menu's own vector removes only direct items, so a nested match answers FALSE.
    const auto found = std::find_if(data->items.begin(), data->items.end(),
                                    [entry](const CMenuItemData& candidate) { return &candidate == entry; });
    if (found == data->items.end())
        return FALSE;
    data->items.erase(found);
    return TRUE;
}

DWORD EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    return ChangeFlags(menu, item, enable, MF_GRAYED | MF_DISABLED);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    return ChangeFlags(menu, item, check, MF_CHECKED);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    const CMenuItemData* entry = FindItem(menu, item, flags);
    return entry ? entry->flags : static_cast<UINT>(-1);
}

int GetMenuItemCount(HMENU menu)
{
    const CMenuData* data = CMenuTable::Instance().Find(menu);
    return data ? static_cast<int>(data->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    // Negative positions are rejected before the cast would turn them into huge indexes.
    const CMenuItemData* entry = position < 0 ? nullptr : FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
    if (!entry || entry->popup)
        return static_cast<UINT>(-1);
    return static_cast<UINT>(entry->id);
}

HMENU GetSubMenu(HMENU menu, int position)
{
    const CMenuItemData* entry = position < 0 ? nullptr : FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
    return entry ? entry->popup : nullptr;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags)
{
    const CMenuItemData* entry = FindItem(menu, item, flags);
    if (!entry)
        return 0;
    // Without a buffer the full length comes back; otherwise the text is cut to size - 1 and
    // terminated, so "&Open" with size 3 copies "&O" and answers 2.
    if (!buffer || size <= 0)
        return static_cast<int>(entry->text.size());
    const std::size_t length = std::min<std::size_t>(entry->text.size(), static_cast<std::size_t>(size - 1));
    std::copy_n(entry->text.begin(), length, buffer);
    buffer[length] = 0;
    return static_cast<int>(length);
}

// The position, reserved value and rectangle are ignored; only the chooser decides the outcome.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int, int, int, HWND owner, const RECT*)
{
    if (!CMenuTable::Instance().Find(menu) || !IsWindow(owner))
        return FALSE;
    const plat::MenuChooser chooser = CMenuTable::Instance().Chooser();
    const std::optional<UINT> chosen = chooser ? chooser(menu) : std::nullopt;
    // With no chooser, a dismissal, or an id that is not an enabled command in this drop-down or
    // its inner ones, nothing is sent and FALSE comes back.
    if (!chosen || !IsChoosable(menu, *chosen))
        return FALSE;
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(*chosen);
    SendMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(*chosen), 0), 0);
    return TRUE;
}
