#pragma once
// clsKVXButtons: a display panel's button bar, reached through the panel's
// Buttons (made on the first request). Its buttons (clsKVXButton over a
// command button "Button" + n in the panel's button area) keep the order,
// keys and selectors of the item collection (CPanelCollection).
//
// The fire timer "tmrButtonFire" (100 ms) counts the buttons' AutoFireDelay
// down. It is a child of the panel exactly while the bar holds buttons:
// made with the first, removed with the last, so a bar that was emptied
// and filled again counts down as before.
#include "platform/com/DispatchTable.h"
#include "platform/com/Variant.h"
#include "widgets/display/KVXItemsInterfaces.h"
#include "widgets/display/PanelCollection.h"

#include <memory>

class clsKVXButton;

class clsKVXButtons final : public CPanelCollection<clsKVXButtons, _clsKVXButtons> {
public:
    static constexpr char16_t kFireTimerName[] = u"tmrButtonFire";
    static constexpr LONG kFireInterval = 100;

    clsKVXButtons() : CPanelCollection(u"clsKVXButtons") { }

    static const plat::CDispatchTable& DispatchTable();

    // The button at a position from 1 to Count.
    clsKVXButton& At(LONG position) const;

    // _clsKVXButtons
    HRESULT AddButton(BSTR CtlName, BSTR Caption, joinery::COptionalVariant AtPosition, IDispatch** button) override;

private:
    friend CPanelCollection;

    void StartFireTimer();
    void StopFireTimer();
    void CountDown();
    void RemoveAt(LONG position);

    bool m_timerRunning = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
