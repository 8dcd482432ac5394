#pragma once
// clsKVXAction: an action item of a display panel, wrapping one command
// item (KVXMenuItem) of the panel's item area: a menu, a method or an edit
// display, told apart by its icon. Its clicks become the panel's
// ActionClick, or the panel's Click when the item is no button (such an
// item raises no Click: its plain clicks reach the panel); its menu
// and key events are raised again as the panel's, with the item's position
// at the time of raising. Errors of its handlers are shown, never passed on.
#include "platform/com/DispatchTable.h"
#include "platform/com/Variant.h"
#include "platform/ui/host/Extender.h"
#include "widgets/display/KVXItemsInterfaces.h"

#include <memory>

class CKVXMenuItem;

class clsKVXAction final : public plat::CDispatchObject<clsKVXAction, plat::CPlainRefCount, _clsKVXAction> {
public:
    static const plat::CDispatchTable& DispatchTable();

    void Attach(plat::CExtender* item);
    plat::CExtender* Item() const { return m_mnuItem.Get(); }
    // The collection lets it go: its control's events no longer reach it.
    void Detach() { m_alive.reset(); }
    void ApplyDefaultLayout(ddtypeAction type);

    // _clsKVXAction
    HRESULT get_Tag(VARIANT* tag) override;
    HRESULT put_Tag(VARIANT tag) override;
    HRESULT putref_Tag(VARIANT tag) override;
    HRESULT get_Control(IDispatch** control) override;
    HRESULT SetDefaultLayout(ddtypeAction ActionType) override;

private:
    CKVXMenuItem& MenuItem() const;
    LONG Position() const;
    void OnItemEvent(plat::CEventInfo& event);
    void OnItemClick();

    plat::CVariant m_tag;
    plat::CComPtr<plat::CExtender> m_mnuItem;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
