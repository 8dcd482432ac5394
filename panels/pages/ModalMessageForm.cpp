/*
 * Runs one modal message window. CreateMsgBox stores the message and creates the clsMsgBox object,
 * then shows the form modally. On the first activation the box is built into the form's controls
 * and the clock starts. A 100 ms timer added in OnLoad drives UpdateCountdown, and a click sink
 * passes button codes to Answer. Answer and an elapsed countdown set m_result and unload the form.
 * OnUnload then removes the box, unadvises the sink and drops it.
 */
#include "panels/pages/ModalMessageForm.h"

#include "core/text/StringConstants.h"
#include "host/documents/API32Helpers.h"
#include "pages/stdparam/MsgBoxInterfaces.h"
#include "panels/pages/MsgBoxClickSink.h"
#include "panels/pages/TextLanguage.h"
#include "platform/base/WallClock.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ComObject.h"
#include "platform/com/CallByName.h"
#include "platform/com/Dispatch.h"
#include "platform/com/VbConvert.h"
#include "platform/ui/host/ControlsFace.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Screen.h"
#include "platform/ui/host/TimerControl.h"

namespace {

constexpr LONG kOkCode = 1;
constexpr LONG kSuccess = 0;
constexpr LONG kAbort = -2;
constexpr std::int64_t kSecondMs = 1000;

plat::CComPtr<IDispatch> GetObjectOf(IDispatch& object, std::u16string_view name)
{
    plat::CVariant value = plat::CallByName(object, name, {}, DISPATCH_PROPERTYGET);
    plat::ThrowIfFailed(value.ChangeType(VT_DISPATCH));
    return plat::CComPtr<IDispatch>(value.pdispVal);
}

} // namespace

frmModalMessage::frmModalMessage() : CForm(u"Message", kWidth, kHeight) { }

frmModalMessage::~frmModalMessage() = default;

LONG frmModalMessage::EffectiveDelay(LONG delay)
{
    // 0 and 1 both give 2, 5 stays 5, and -1 stays -1, which UpdateCountdown skips.
    return delay == 0 || delay == 1 ? 2 : delay;
}

void frmModalMessage::OnLoad()
{
    plat::CExtender* child = nullptr;
    // Without the timer control the form still shows the box, but no countdown ever runs.
    if (FAILED(Controls().Add(plat::CTimerControl::kKind, kTimer, nullptr, &child)) || !child)
        return;
    if (auto* timer = plat::ControlOf<plat::CTimerControl>(child)) {
        timer->SetInterval(kTickMs);
        timer->SetEnabled(true);
    }
    child->OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) {
        // Only the Timer event counts, and a throw in one tick is held in TryStep so later ticks
        // still run.
        if (event.Name() == u"Timer")
            plat::TryStep([&] { UpdateCountdown(); });
    });
}

void frmModalMessage::CreateMsgBox(i_enumDDMessageIcons icon, std::u16string title, std::u16string prompt,
                                   std::u16string help, LONG delay, ICDDVariable* input)
{
    PrepareMsgBox(icon, std::move(title), std::move(prompt), std::move(help), delay, input);
    plat::CScreen::SetMousePointer(plat::vbArrow);
    Show(plat::vbModal);
    plat::CScreen::SetMousePointer(plat::vbDefault);
}

void frmModalMessage::PrepareMsgBox(i_enumDDMessageIcons icon, std::u16string title, std::u16string prompt,
                                    std::u16string help, LONG delay, ICDDVariable* input)
{
    // Set before anything can fail, so a window closed without an answer reads -6.
    m_result = kHandedOver;
    // A creation failure throws out of CreateMsgBox before the window is shown.
    plat::ThrowIfFailed(CoCreateInstance(plotwidgets::CLSID_clsMsgBox, nullptr, CLSCTX_INPROC_SERVER, _clsMsgBox::kIid,
                                         m_msgBox.OutVoid()));
    m_icon = icon;
    m_title = std::move(title);
    m_prompt = std::move(prompt);
    m_help = std::move(help);
    m_delay = EffectiveDelay(delay);
    m_input = input;
}

// A window that becomes active again keeps its box and its countdown.
void frmModalMessage::OnActivate()
{
    if (m_topmost)
        API32Helpers_SetTopmost(hWnd(), true);
    // m_activatedMs is set only after a successful build, so a later activation does not build the
    // box again.
    if (m_activatedMs > 0 || !m_msgBox)
        return;
    SetCaption(m_title);
    // A box that cannot be built closes the window with -2.
    if (FAILED(plat::TryStep([&] { BuildBox(); })))
        Answer(kAbort);
}

void frmModalMessage::BuildBox()
{
    plat::CComPtr<plat::CControlsFace> controls =
        plat::CreateComObject<plat::CControlsFace>(plat::CComPtr<IUnknown>(Face().AsDispatch()), Controls());
    plat::CComPtr<IclsMsgBoxEvents> events;
    plat::ThrowIfFailed(m_msgBox.QueryInterface(events));
    const plat::CComPtr<hostpanels::CMsgBoxClickSink> sink = plat::CreateComObject<hostpanels::CMsgBoxClickSink>([this](LONG code) { Answer(code); });
    // Kept so OnUnload can detach and release the sink that calls back into this form.
    m_sink = sink.Get();
    plat::ThrowIfFailed(events->Advise(m_sink.Get(), &m_cookie));
    plat::CBstr title(m_title);
    plat::CBstr prompt(m_prompt);
    // help and input go by reference to CreateMsgBox; the extra BSTR and the added reference on
    // input are released after the call, whatever it returned.
    BSTR help = plat::AllocBstr(m_help);
    ICDDVariable* input = m_input.Get();
    if (input)
        input->AddRef();
    const HRESULT hr =
        m_msgBox->CreateMsgBox(controls.Get(), m_icon, title.Get(), prompt.Get(), &help, m_delay, &input, VARIANT_TRUE);
    SysFreeString(help);
    if (input)
        input->Release();
    plat::ThrowIfFailed(hr);
    // Marks the box as built and starts the countdown.
    m_activatedMs = plat::CWallClock::NowMs();
}

void frmModalMessage::UpdateCountdown()
{
    // Before activation, or with a negative delay, nothing counts down.
    if (m_activatedMs <= 0 || m_delay < 0)
        return;
    // Whole seconds are subtracted, not milliseconds: with activation at 12.9 s and now at 15.1 s,
    // elapsed is 15 - 12 = 3.
    const std::int64_t elapsed = plat::CWallClock::NowMs() / kSecondMs - m_activatedMs / kSecondMs;
    const plat::CComPtr<IDispatch> ok = OkButtonControl();
    if (!ok)
        return;
    // Strictly greater: with a delay of 3, the window closes on the first tick where elapsed is 4.
    if (elapsed > m_delay) {
        plat::CallByName(*ok, u"Enabled", {plat::CVariant(true)}, DISPATCH_PROPERTYPUT);
        plat::CallByName(*ok, u"Caption", {plat::CVariant(hostpanels::StdText(idSOK))}, DISPATCH_PROPERTYPUT);
        m_result = kSuccess;
        CloseWindow();
        return;
    }
    std::u16string share;
    // The share of the delay as a percentage: elapsed 1 of 3 gives 33.333…, which is formatted as
    // 33.3.
    plat::ThrowIfFailed(plat::VbFormat(plat::CVariant(static_cast<double>(elapsed) * 100 / m_delay), u"0.0", share));
    plat::CallByName(*ok, u"Caption", {plat::CVariant(share + u"%")}, DISPATCH_PROPERTYPUT);
}

plat::CComPtr<IDispatch> frmModalMessage::OkButtonControl() const
{
    if (!m_msgBox)
        return {};
    plat::CComPtr<IDispatch> button;
    if (FAILED(m_msgBox->get_OkButton(button.Out())) || !button)
        return {};
    plat::CComPtr<IDispatch> control;
    // A failing Control read gives null instead of a throw.
    plat::TryStep([&] { control = GetObjectOf(*button, u"Control"); });
    return control;
}

void frmModalMessage::Answer(LONG buttonCode)
{
    // Only code 1 counts as OK; any other button code gives -2.
    m_result = buttonCode == kOkCode ? kSuccess : kAbort;
    CloseWindow();
}

void frmModalMessage::CloseWindow()
{
    Unload();
}

void frmModalMessage::OnUnload(int&)
{
    if (m_msgBox) {
        plat::CComPtr<plat::CControlsFace> controls =
            plat::CreateComObject<plat::CControlsFace>(plat::CComPtr<IUnknown>(Face().AsDispatch()), Controls());
        IDispatch* face = controls.Get();
        m_msgBox->RemoveMsgBox(&face);
        // Unadvise only when Advise handed out a cookie.
        if (plat::CComPtr<IclsMsgBoxEvents> events; SUCCEEDED(m_msgBox.QueryInterface(events)) && m_cookie)
            events->Unadvise(m_cookie);
        if (auto* sink = dynamic_cast<hostpanels::CMsgBoxClickSink*>(m_sink.Get()))
            sink->Detach();
        m_sink.Reset();
        m_msgBox.Reset();
    }
    m_unloaded = true;
}
