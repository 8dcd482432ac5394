/*
 * Answers the frame's release request through IContainerReleaseHost. The container finds the
 * context, refuses while another modal function is open or an extension panel refuses, waits while
 * the container is busy, and otherwise closes the panels, tells the frame and terminates.
 * m_lReleaseState counts the waiting calls of PrepareToRelease. It becomes 1 once a waiting call
 * has told the frame. SendTerminateToFrame then sends nothing more, and after any successful send
 * the cleared events also stop it.
 */
#include "panels/host/ContainerRelease.h"

#include "host/documents/StringUtil.h"
#include "host/documents/WrapperRead.h"
#include "panels/pages/TextLanguage.h"
#include "platform/base/Clock.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/joinery/SDKModule.h"

namespace {

// The answers of ISDKModule::QueryDisconnect that matter here.
constexpr LONG kRefuses = 1;
constexpr LONG kRefusesToo = 2;
constexpr LONG kBusy = 3;

constexpr std::uint32_t kModalFunctionText = 29000;
// Every occurrence in the standard text is replaced by the modal function's translated label.
constexpr char16_t kTitlePlaceholder[] = u"%TITLE%";

LONG AskToDisconnect(ISDKModule& panel)
{
    LONG answer = 0;
    // A failing QueryDisconnect raises, which leaves ExtensionPanelsReady and PrepareToRelease
    // with the error.
    plat::ThrowIfFailed(panel.QueryDisconnect(&answer));
    return answer;
}

// The answer that counts: a busy panel gets a few more chances.
LONG SettledAnswer(ISDKModule& panel)
{
    LONG answer = AskToDisconnect(panel);
    // A panel is asked at most six times with 10 ms pauses between; if the last answer is still
    // busy, that answer counts and does not refuse.
    for (int repeat = 0; answer == kBusy && repeat < CContainerRelease::kBusyRepeats; ++repeat) {
        plat::CClock::Sleep(CContainerRelease::kBusyPauseMs);
        answer = AskToDisconnect(panel);
    }
    return answer;
}

} // namespace

bool CContainerRelease::ExtensionPanelsReady(const std::vector<plat::CComPtr<IUnknown>>& panels)
{
    bool ready = true;
    for (const plat::CComPtr<IUnknown>& object : panels) {
        plat::CComPtr<ISDKModule> panel;
        // Null objects and objects without the SDK module face are passed over.
        if (!object || FAILED(object->QueryInterface(ISDKModule::kIid, panel.OutVoid())) || !panel)
            continue;
        // Every panel is asked even after one has refused, because the loop does not stop early.
        const LONG answer = SettledAnswer(*panel);
        if (answer == kRefuses || answer == kRefusesToo)
            ready = false;
    }
    return ready;
}

bool CContainerRelease::PrepareToRelease()
{
    IDDContext* context = m_host.ReleaseContext();
    // Without a context there is nothing to close, so the frame is told directly and the release
    // is granted.
    if (!context)
        return TellFrameWithoutContext();
    // The warning has already been shown by the check, so the answer is a refusal.
    if (AnotherModalFunctionIsOpen(*context))
        return false;
    if (!ExtensionPanelsReady(m_host.ExtensionPanelObjects()))
        return false;
    // The business object cannot be called now: the asynchronizer brings
    // the container back here on its next tick.
    if (m_host.IsActive() || !m_host.IsContextReady()) {
        WaitForSafeMoment();
        return true;
    }
    Release(*context);
    return true;
}

bool CContainerRelease::TellFrameWithoutContext()
{
    plat::CComPtr<IDtmEvents>& events = m_host.FrameEvents();
    // A failing call raises before the reset, so the events stay set for a later attempt.
    if (events)
        plat::ThrowIfFailed(events->OnApplicationClosed(plat::CBstr(m_host.ReleaseInvokeId()).Get()));
    events.Reset();
    return true;
}

bool CContainerRelease::AnotherModalFunctionIsOpen(IDDContext& context)
{
    const std::int32_t modalFunctionId = ActiveModalFunctionId(context);
    // An id of 0 means no modal function is open, and the container's own function does not count
    // as another.
    if (modalFunctionId == 0 || modalFunctionId == m_host.ReleaseFunctionId())
        return false;
    ShowModalWarning(context, modalFunctionId);
    return true;
}

// A variable that cannot be read names no modal function.
std::int32_t CContainerRelease::ActiveModalFunctionId(IDDContext& context)
{
    const plat::CComPtr<IDDStatus> offline = WrapperRead(&context, &IDDContext::get_Status, i_ddmaTOffline);
    const plat::CComPtr<ICDDDefinition> definition =
        WrapperRead(offline.Get(), &IDDStatus::get_Definition, plat::CBstr(kActiveModalFunctionIdName).Get());
    // When the status or the definition cannot be read, no modal function is assumed.
    if (!definition)
        return 0;
    plat::CComPtr<ICDDVariable> variable;
    // A failure while reading the variable is absorbed here and leaves the variable null, which
    // reads as 0.
    plat::TryStep([&] {
        const plat::CComPtr<IDDProcessingModel> model = WrapperRead(&context, &IDDContext::get_ProcessingModel);
        variable = WrapperRead(model.Get(), &IDDProcessingModel::ReadVariable, i_ddmaTOffline, definition.Get());
    });
    if (!variable)
        return 0;
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    return WrapperRead(value.Get(), &ICDDCommonVariant::get_Long);
}

void CContainerRelease::ShowModalWarning(IDDContext& context, std::int32_t modalFunctionId)
{
    const std::u16string label = hostpanels::TranslatedText(m_host.ModalGuiLabel(modalFunctionId));
    const std::u16string text =
        STRING_UTIL_ReplaceAll(hostpanels::StdText(kModalFunctionText), kTitlePlaceholder, label);
    const plat::CComPtr<IDDGUI> dispatcher = WrapperRead(&context, &IDDContext::get_DDDTMGUI);
    // A missing dispatcher is raised as an E_POINTER failure instead of being dereferenced.
    if (!dispatcher)
        plat::ThrowIfFailed(E_POINTER);
    // The user's response is read but not used; the message only informs.
    i_enumDDBuiltinResponses ignored = i_BI_SUCCESS;
    plat::ThrowIfFailed(dispatcher->ShowUserMessage(i_ddmIExclamation, plat::CBstr(u"Warning").Get(),
                                                    plat::CBstr(text).Get(), nullptr, plat::CBstr(u"").Get(), -1,
                                                    &ignored));
}

void CContainerRelease::WaitForSafeMoment()
{
    // Trace: the first waiting call turns 0 into 2, calls two to twenty-one count up to 22, and
    // the twenty-second sends. State 1 stays 1.
    if (m_lReleaseState < 2) {
        if (m_lReleaseState < 1)
            m_lReleaseState = 2;
    } else if (m_lReleaseState < kReleaseGiveUpState) {
        ++m_lReleaseState;
    } else if (SendTerminateToFrame()) {
        m_lReleaseState = 1;
    }
}

// Past the SDK manager's lookup every step goes on after a failure: the
// frame gets True whatever the panels and the business object answer.
void CContainerRelease::Release(IDDContext& context)
{
    // The lookup is the one step not wrapped, so its failure raises before anything else has
    // happened.
    const plat::CComPtr<ISDK2StdCode> manager = WrapperRead(&context, &IDDContext::get_SDKManager);
    if (manager)
        plat::TryStep([&] {
            return manager->CloseActiveX(m_host.ReleaseFunctionId(), plat::CBstr(m_host.ReleaseInvokeId()).Get());
        });
    // The steps run in order: close the panels, tell the frame, terminate, then drop the events,
    // so that a later SendTerminateToFrame has nothing to send.
    plat::TryStep([&] { SendTerminateToFrame(); });
    plat::TryStep([&] { m_host.TerminateControl(); });
    m_host.FrameEvents().Reset();
}

bool CContainerRelease::SendTerminateToFrame()
{
    plat::CComPtr<IDtmEvents>& events = m_host.FrameEvents();
    // State 1 means a waiting call has already told the frame.
    if (m_lReleaseState == 1 || !events)
        return false;
    // A failed send keeps the events and leaves the state unchanged, so a later call can retry.
    if (FAILED(events->OnApplicationClosed(plat::CBstr(m_host.ReleaseInvokeId()).Get())))
        return false;
    events.Reset();
    return true;
}
