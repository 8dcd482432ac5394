#pragma once
// The child controls of a user control (Controls): added by ProgID or kind
// under a unique name into the control itself or into a child that is a
// container, found by name or position, enumerated in the order they were
// added, removed by name (the control is closed: Terminate runs). Names
// are indexed: a panel of a thousand rows is looked up by name at every
// row it adds and at every refresh.
#include "platform/base/CaseFold.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/host/ControlInterfaces.h"
#include "platform/ui/host/Extender.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <string_view>
#include <vector>

namespace plat {

class CUserControlCore;

class CControlCollection {
public:
    explicit CControlCollection(CUserControlCore& owner) : m_owner(owner) { }
    ~CControlCollection();
    CControlCollection(const CControlCollection&) = delete;
    CControlCollection& operator=(const CControlCollection&) = delete;

    // Creates the control hidden, at the container's top left in its natural size (else 100 ×
    // 25 pixels), in `container` (null: the owner). 360 for a name in use,
    // 380 for an empty name, 91 without a window to place it in, 13 for a
    // container that holds no controls, 5 for one that is neither the owner
    // nor one of its controls; a class that cannot be made gives
    // its creation error. On failure nothing is left behind.
    HRESULT Add(std::u16string_view progIdOrKind, std::u16string_view name, IUnknown* container, CExtender** added);
    // Add, then Move to the place in the container's scale and Visible =
    // True, as a designer's control stands; null when it cannot be made.
    CExtender* AddShown(std::u16string_view progIdOrKind, std::u16string_view name, double left, double top,
                        double width, double height, IUnknown* container = nullptr);
    // Closes the control and the controls placed in it, then forgets them. 9 for an unknown name.
    HRESULT Remove(std::u16string_view name);
    void RemoveAll();

    // Null for an unknown name or a position past the end.
    CExtender* Item(std::u16string_view name) const;
    CExtender* Item(std::size_t index) const;
    // The controls whose names begin with `prefix` (ignoring case, as names
    // compare), in the order they were added.
    std::vector<CExtender*> ItemsNamedFrom(std::u16string_view prefix) const;
    std::size_t Count() const { return m_items.size(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    // The child whose window has the focus or holds it; null for none.
    CExtender* ActiveControl() const;
    // Its place in the tab order (0 first).
    int TabIndexOf(const CExtender* child) const;
    // Moves it to `index` in the tab order, the others keeping their order; 380 for a negative index.
    HRESULT SetTabIndex(CExtender* child, int index);

private:
    bool HoldsOrIs(IUnknown* container) const;
    // Takes the item out of the indexes and the tab order.
    void Forget(CExtender& item);

    CUserControlCore& m_owner;
    std::vector<CComPtr<CExtender>> m_items;
    std::vector<CExtender*> m_tabOrder;
    struct SNamed {
        CExtender* item;
        // Rises with every Add: the items' order in m_items, which keeps the order they were added in.
        std::uint64_t addedAs;
        // The identity of the control it is placed in.
        IUnknown* container;
    };
    // Each item, by its own name.
    std::map<std::u16string_view, SNamed, SLessNoCase> m_byName;
    std::uint64_t m_added = 0;
    // How many items each container (by identity) holds: only a control
    // that holds some has items to remove with it.
    std::unordered_map<IUnknown*, std::size_t> m_placedIn;
};

} // namespace plat
