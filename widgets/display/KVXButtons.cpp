#include "widgets/display/KVXButtons.h"

#include "platform/com/AutomationError.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/EnumVariant.h"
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

CKVXDisplay& clsKVXButtons::Panel() const
{
    return PanelOf(m_owner, kSource);
}

clsKVXButton& clsKVXButtons::At(LONG position) const
{
    return dynamic_cast<clsKVXButton&>(*m_buttons.At(position));
}

LONG clsKVXButtons::IndexOfObject(IDispatch* button) const
{
    return m_buttons.IndexOf(plat::CVariant(button));
}

void clsKVXButtons::StartFireTimer()
{
    plat::CExtender* timer = nullptr;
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
    for (const plat::CVariant& entry : m_buttons.Snapshot()) {
        auto& button = dynamic_cast<clsKVXButton&>(*entry.pdispVal);
        if (button.AutoFireDelay() < 0)
            continue;
        const LONG left = button.AutoFireDelay() - kFireInterval;
        plat::TryStep([&] { button.SetAutoFireDelay(left > 0 ? left : 0); });
    }
}

void clsKVXButtons::RemoveAt(LONG position)
{
    const std::u16string key = m_buttons.KeyAt(position);
    plat::ThrowIfFailed(Panel().Controls().Remove(key));
    At(position).Detach();
    m_buttons.Erase(position);
    if (m_buttons.Count() == 0)
        StopFireTimer();
}

void clsKVXButtons::Clear()
{
    for (LONG position = m_buttons.Count(); position >= 1; --position)
        plat::TryStep([&] { RemoveAt(position); });
}

// --- _clsKVXButtons

HRESULT clsKVXButtons::AddButton(BSTR CtlName, BSTR Caption, joinery::COptionalVariant AtPosition,
                                 IDispatch** button)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        CKVXDisplay& panel = Panel();
        std::u16string key = TextOf(CtlName);
        if (key.empty())
            key = m_buttons.FreeName(u"Button");
        plat::CExtender* control = nullptr;
        plat::ThrowIfFailed(
            panel.Controls().Add(plat::CCommandButton::kKind, key, panel.ButtonsArea().Control(), &control));
        const plat::CComPtr<plat::CExtender> held(control);
        control->SetVisible(false);
        if (!m_timerRunning)
            StartFireTimer();
        const plat::CComPtr<clsKVXButton> added = plat::CreateComObject<clsKVXButton>();
        m_buttons.Insert(m_buttons.InsertionPoint(AtPosition.Get()), std::move(key), plat::CComPtr<IDispatch>(added.Get()));
        added->Attach(control);
        added->ApplyDefaultLayout(TextOf(Caption));
        return AnswerObject(button, added.Get());
    });
}

HRESULT clsKVXButtons::Remove(VARIANT aSelector)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        if (const LONG position = m_buttons.RemovalPosition(aSelector))
            RemoveAt(position);
    });
}

HRESULT clsKVXButtons::RemoveAll()
{
    return plat::AutomationEntryPoint(kSource, [&] {
        for (LONG position = m_buttons.Count(); position >= 1; --position)
            RemoveAt(position);
    });
}

HRESULT clsKVXButtons::get_Count(LONG* count)
{
    return Answer(count, m_buttons.Count());
}

HRESULT clsKVXButtons::get_NewEnum(IUnknown** enumerator)
{
    return plat::CEnumVariant::Create(m_buttons.Snapshot(), enumerator);
}

HRESULT clsKVXButtons::GetIndexOf(VARIANT aSelector, LONG* position)
{
    return plat::AutomationEntryPoint(kSource, [&] { return Answer(position, m_buttons.IndexOf(aSelector)); });
}

HRESULT clsKVXButtons::get_Item(VARIANT aSelector, IDispatch** button)
{
    return plat::AutomationEntryPoint(kSource, [&] { return AnswerObject(button, m_buttons.Item(aSelector)); });
}
