#pragma once
// A form's menus (the menu editor's tree of named menus, each a control
// array) and the window's menu bar built from them: top-level menus are the
// bar's captions, a menu with menus under it opens a drop-down, the others
// are commands; hidden entries are left out, disabled ones grayed, checked
// ones checked, a caption "-" is a separator. Any change to a menu rebuilds
// the bar; a command from the bar raises the entry's Click(Index).
#include "platform/ui/WindowTypes.h"
#include "platform/ui/host/MenuArray.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat {

class CFormMenuBar {
public:
    CFormMenuBar() = default;
    CFormMenuBar(const CFormMenuBar&) = delete;
    CFormMenuBar& operator=(const CFormMenuBar&) = delete;

    // A new menu, on the bar (no parent) or under `parent`, after the menus there already.
    CMenuArray& Add(std::u16string name, std::u16string caption, CMenuArray* parent);
    // Null for a name no menu has.
    CMenuArray* Find(std::u16string_view name) const;
    // The window whose bar shows the menus; null takes the bar away.
    void Attach(HWND window);
    // The WM_COMMAND id of the entry on the bar; 0 for an entry never shown.
    UINT CommandId(const CMenuArray& menu, int index) const;
    // Raises Click for the command; false for an id that is not one of the bar's.
    bool Command(UINT id);

private:
    struct SMenu {
        std::unique_ptr<CMenuArray> menu;
        CMenuArray* parent = nullptr;
    };

    void Rebuild();
    // The menus under `parent`, as items of `target`.
    void AppendChildren(HMENU target, const CMenuArray* parent);
    bool HasChildren(const CMenuArray* parent) const;
    UINT IdFor(CMenuArray& menu, int index);

    std::vector<SMenu> m_menus;
    HWND m_window = nullptr;
    std::map<std::pair<const CMenuArray*, int>, UINT> m_ids;
    std::map<UINT, std::pair<CMenuArray*, int>> m_entries;
};

} // namespace plat
