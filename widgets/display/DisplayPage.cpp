/*
 * Ties one page record to a child control of a page stack. Attach checks that the control's owner
 * is a page stack, stores the control with the page's number and subscribes to every event the
 * control raises. Each event goes through OnPanelEvent, which holds references to the page and the
 * stack and runs Forward. Forward picks by DISPID range whether the event is raised again on the
 * stack or becomes the stack's activate, close, restore or maximise handling. The subscription
 * lasts only while m_alive does, so Detach silences it.
 */
#include "widgets/display/DisplayPage.h"

#include "platform/com/AutomationError.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "widgets/display/ItemSupport.h"
#include "widgets/display/KVXDisplay.h"
#include "widgets/display/KVXDisplayStack.h"
#include "widgets/edit/KVXErrors.h"
#include "widgets/edit/MemberAnswers.h"

namespace {

constexpr char16_t kSource[] = u"clsDisplayPage";
constexpr std::int32_t kTypeMismatch = 13;

} // namespace

const plat::CDispatchTable& clsDisplayPage::DispatchTable()
{
    // Built on the first call and shared by every instance afterwards.
    static const plat::CDispatchTable table(_clsDisplayPage::kIid, kSource,
                                            joinery::DispatchMembersOf<clsDisplayPage, _clsDisplayPage>());
    return table;
}

CKVXDisplay& clsDisplayPage::Panel() const
{
    auto* panel = plat::ControlOf<CKVXDisplay>(m_display.Get());
    if (!panel)
        KVXErrors_RaiseError(static_cast<std::int32_t>(plat::kVbObjectNotSet), plat::CVariant(kSource));
    return *panel;
}

HRESULT clsDisplayPage::get_Control(IDispatch** control)
{
    return AnswerObject(control, m_display.Get());
}

HRESULT clsDisplayPage::Attach(IDispatch* Display, LONG PageIndex)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        auto* display = dynamic_cast<plat::CExtender*>(Display);
        // Both failures raise 13 before any field is assigned, so a failed Attach leaves the
        // earlier control and page number in place.
        if (!display || !dynamic_cast<CKVXDisplayStack*>(&display->Owner()))
            KVXErrors_RaiseError(kTypeMismatch, plat::CVariant(kSource));
        m_display = plat::CComPtr<plat::CExtender>(display);
        m_pageIndex = PageIndex;
        // The handler captures this; the weak token taken from m_alive stops the calls once Detach
        // resets it.
        ListenTo(*display, m_alive, [this](plat::CEventInfo& event) { OnPanelEvent(event); });
    });
}

void clsDisplayPage::OnPanelEvent(plat::CEventInfo& event)
{
    // Closing from the page's own icon removes this record on the way.
    const plat::CComPtr<clsDisplayPage> keep(this);
    auto* stack = dynamic_cast<CKVXDisplayStack*>(&m_display->Owner());
    // The stack is held as well, so it stays alive while its own page handling runs.
    const plat::CComPtr<IDispatch> keepStack(stack->AsDispatch());
    plat::TryStep([&] { Forward(*stack, event); });
}

void clsDisplayPage::Forward(CKVXDisplayStack& stack, plat::CEventInfo& event)
{
    const DISPID id = event.Dispid();
    // The checks rely on the DISPID order: ids from item focus through button click are raised
    // with false, the key ids with true, and any id matched by no branch is dropped.
    if (id >= fieldwidgets::kDisplayItemGotFocus && id <= fieldwidgets::kDisplayButtonClick)
        stack.RaisePageEvent(m_pageIndex, event, false);
    else if (id >= fieldwidgets::kDisplayKeyDown && id <= fieldwidgets::kDisplayKeyUp)
        stack.RaisePageEvent(m_pageIndex, event, true);
    else if (id == fieldwidgets::kDisplayClick)
        stack.Activate(m_pageIndex);
    else if (id == fieldwidgets::kDisplayClose)
        stack.ClosePagesFrom(m_pageIndex);
    else if (id == fieldwidgets::kDisplayRestore)
        stack.RestorePages(m_pageIndex);
    else if (id == fieldwidgets::kDisplayMaximize)
        stack.MaximizePages(m_pageIndex);
}
