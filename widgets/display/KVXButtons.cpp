/*
 * Keeps the bar's buttons in CPanelCollection's keyed list and runs the single timer that counts
 * their AutoFireDelay down. AddButton makes the command button in the panel's button area, starts
 * the timer when it is not running, inserts a new clsKVXButton, then attaches and sizes it.
 * RemoveAt removes the control, detaches the button and stops the timer once the bar is empty.
 */
#include "widgets/display/KVXButtons.h"

#include "platform/com/AutomationError.h"
#include "platform/com/ClassFactory.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/TimerControl.h"
#include "widgets/display/ItemSupport.h"
#include "widgets/display/KVXButton.h"
#include "widgets/display/KVXDisplay.h"
#include "widgets/edit/MemberAnswers.h"

namespace {

constexpr char16_t kSource[] = u"clsKVXButtons";

} // namespace

const plat::CDispatchTable& clsKVXButtons::DispatchTable()
{
    static const plat::CDispatchTable table(_clsKVXButtons::kIid, kSource,
                                            joinery::DispatchMembersOf<clsKVXButtons, _clsKVXButtons>());
    return table;
}

clsKVXButton& clsKVXButtons::At(LONG position) const
{
    return dynamic_cast<clsKVXButton&>(*m_entries.At(position));
}

void clsKVXButtons::StartFireTimer()
{
    plat::CExtender* timer = nullptr;
    // The timer is a child of the panel under a fixed name, and StopFireTimer removes it by that
    // name.
    plat::ThrowIfFailed(Panel().Controls().Add(plat::CTimerControl::kKind, kFireTimerName, nullptr, &timer));
    auto& control = dynamic_cast<plat::CTimerControl&>(*timer->Control());
    plat::ThrowIfFailed(control.SetInterval(kFireInterval));
    control.SetEnabled(true);
    ListenTo(*timer, m_alive, [this](plat::CEventInfo& event) {
        if (event.Dispid() != plat::CTimerControl::kTimerEvent)
            return;
        const plat::CComPtr<clsKVXButtons> keep(this);
        CountDown();
    });
    // The flag is set only after every step succeeded, so a failed start is tried again by the
    // next AddButton.
    m_timerRunning = true;
}

void clsKVXButtons::StopFireTimer()
{
    m_timerRunning = false;
    plat::TryStep([&] { return Panel().Controls().Remove(kFireTimerName); });
}

void clsKVXButtons::CountDown()
{
    // A click's handler may change the bar: walk a snapshot.
    for (const plat::CVariant& entry : m_entries.Snapshot()) {
        auto& button = dynamic_cast<clsKVXButton&>(*entry.pdispVal);
        if (button.AutoFireDelay() < 0)
            continue;
        // Example with the 100 ms interval: a delay of 250 goes to 150, then 50, then 0, which
        // clicks; a delay of 30 goes straight to 0. Buttons at -1 are skipped, and TryStep keeps
        // one button's failure from stopping the rest.
        const LONG left = button.AutoFireDelay() - kFireInterval;
        plat::TryStep([&] { button.SetAutoFireDelay(left > 0 ? left : 0); });
    }
}

void clsKVXButtons::RemoveAt(LONG position)
{
    // The control goes first, then Detach cancels any click still posted, and only then is the
    // entry erased.
    RemoveEntryControl(Panel(), m_entries.KeyAt(position));
    At(position).Detach();
    m_entries.Erase(position);
    if (m_entries.Count() == 0)
        StopFireTimer();
}

// --- _clsKVXButtons

HRESULT clsKVXButtons::AddButton(BSTR CtlName, BSTR Caption, joinery::COptionalVariant AtPosition,
                                 IDispatch** button)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        CKVXDisplay& panel = Panel();
        std::u16string key;
        const plat::CComPtr<plat::CExtender> control = AddEntryControl(
            panel, m_entries, CtlName, u"Button", plat::CCommandButton::kKind, panel.ButtonsArea().Control(), key);
        if (!m_timerRunning)
            StartFireTimer();
        const plat::CComPtr<clsKVXButton> added = plat::CreateComObject<clsKVXButton>();
        // The button is inserted before Attach and ApplyDefaultLayout because the layout raises
        // ButtonLayout with the button's position, which is looked up in this list.
        Insert(AtPosition.Get(), std::move(key), added.Get());
        added->Attach(control.Get());
        added->ApplyDefaultLayout(TextOf(Caption));
        return AnswerObject(button, added.Get());
    });
}
