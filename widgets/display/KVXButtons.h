#pragma once
// clsKVXButtons: a display panel's button bar, reached through the panel's
// Buttons (made on the first request). Its buttons (clsKVXButton over a
// command button "Button" + n in the panel's button area) keep the order,
// keys and selectors of the item collection (CItemList).
//
// The fire timer "tmrButtonFire" (100 ms) counts the buttons' AutoFireDelay
// down. It is a child of the panel exactly while the bar holds buttons:
// made with the first, removed with the last, so a bar that was emptied
// and filled again counts down as before.
#include "platform/com/DispatchTable.h"
#include "platform/com/Variant.h"
#include "widgets/display/ItemList.h"
#include "widgets/display/KVXItemsInterfaces.h"
#include "widgets/edit/HiddenRef.h"

#include <memory>

class CKVXDisplay;
class clsKVXButton;
namespace plat {
class CExtender;
}

class clsKVXButtons final : public plat::CDispatchObject<clsKVXButtons, plat::CPlainRefCount, _clsKVXButtons> {
public:
    static constexpr char16_t kFireTimerName[] = u"tmrButtonFire";
    static constexpr LONG kFireInterval = 100;

    clsKVXButtons() : m_buttons(u"clsKVXButtons") { }

    static const plat::CDispatchTable& DispatchTable();

    // The panel that owns the bar, held without a count.
    void Attach(IDispatch* panel) { m_owner.SetObject(panel); }

    LONG Count() const { return m_buttons.Count(); }
    // The button at a position from 1 to Count.
    clsKVXButton& At(LONG position) const;
    // GetIndexOf of a button object: 0x80040003 when it is not held.
    LONG IndexOfObject(IDispatch* button) const;
    // Removes every button, each step's failure ignored: the panel's end.
    void Clear();

    // _clsKVXButtons
    HRESULT AddButton(BSTR CtlName, BSTR Caption, joinery::COptionalVariant AtPosition, IDispatch** button) override;
    HRESULT Remove(VARIANT aSelector) override;
    HRESULT RemoveAll() override;
    HRESULT get_Count(LONG* count) override;
    HRESULT get_NewEnum(IUnknown** enumerator) override;
    HRESULT GetIndexOf(VARIANT aSelector, LONG* position) override;
    HRESULT get_Item(VARIANT aSelector, IDispatch** button) override;

private:
    CKVXDisplay& Panel() const;
    void StartFireTimer();
    void StopFireTimer();
    void CountDown();
    void RemoveAt(LONG position);

    clsHiddenRef<> m_owner;
    CItemList m_buttons;
    bool m_timerRunning = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
