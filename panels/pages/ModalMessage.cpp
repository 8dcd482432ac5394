#include "panels/pages/ModalMessage.h"

#include "core/automation/Wrapper.h"
#include "panels/pages/ModalMessageForm.h"
#include "panels/pages/TextLanguage.h"
#include "platform/base/RuntimeText.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ErrorInfo.h"
#include "platform/fdt/DtmEvents.h"

#include <cstdint>
#include <functional>
#include <string>

namespace {

// A user message as the core hands it over, passed on unchanged.
struct SUserMessage {
    i_enumDDMessageIcons icon;
    BSTR title;
    BSTR prompt;
    ICDDVariable* inputVariable;
    BSTR helpString;
    LONG delayTime;
};

// The frame's error output as the dialog provider's model face leads to
// it; a face that cannot be reached is null.
struct SFrameOutput {
    plat::CComPtr<IFdtModelProvider> model;
    plat::CComPtr<IDtmEvents> events;
};

// Error information that an earlier call left on the thread must not pass
// for a neighbour's own when the neighbour fails without setting any.
void ForgetEarlierErrors()
{
    SetErrorInfo(0, nullptr);
}

// A neighbour's failed call as this call's error: the neighbour's own error
// text when it left one on the thread, else `what`.
HRESULT PassFailure(HRESULT code, std::u16string_view what)
{
    plat::SErrorDetails details;
    if (plat::TakeErrorDetails(details) && !details.description.empty())
        return plat::RaiseError(code, details.source, details.description);
    return plat::RaiseError(code, clsModalMessage::kErrorSource, what);
}

// Failures on the way are no error: the frame is then out of reach.
SFrameOutput FindFrameOutput(IFdtDialogProvider& provider)
{
    SFrameOutput frame;
    if (FAILED(provider.get_ModelProvider(frame.model.Out())) || !frame.model)
        return {};
    plat::CComPtr<IFdtContainer> container;
    if (SUCCEEDED(frame.model->get_ParentContainer(container.Out())))
        container.QueryInterface(frame.events);
    return frame;
}

// The provider's IDDGUI face; null without a provider or the face.
plat::CComPtr<IDDGUI> GUIFaceOf(IFdtDialogProvider* provider)
{
    plat::CComPtr<IDDGUI> gui;
    if (provider)
        provider->QueryInterface(IDDGUI::kIid, gui.OutVoid());
    return gui;
}

HRESULT ReadPrivateDialogsEnabled(IFdtDialogProvider& provider, bool& enabled)
{
    VARIANT_BOOL flag = VARIANT_FALSE;
    if (const HRESULT code = provider.get_PrivateDialogsEnabled(&flag); FAILED(code))
        return PassFailure(code, u"The dialog provider does not tell whether private dialogs are enabled.");
    enabled = flag != VARIANT_FALSE;
    return S_OK;
}

// A frame whose error output cannot be reached is not called: the message
// is lost, and its caller learns so from the answer.
HRESULT ReportCritical(const SFrameOutput& frame, BSTR prompt, i_enumDDBuiltinResponses& answer)
{
    answer = i_BI_ABORT;
    if (!frame.events)
        return S_OK;
    plat::CBstr systemTag;
    if (const HRESULT code = frame.model->get_systemTag(systemTag.Out()); FAILED(code))
        return PassFailure(code, u"The DTM's system tag for a critical message cannot be read.");
    if (const HRESULT code = frame.events->OnErrorMessage(systemTag.Get(), prompt); FAILED(code))
        return PassFailure(code, u"The frame did not take a critical message.");
    return S_OK;
}

HRESULT ShowThroughProvider(IFdtDialogProvider& provider, const SUserMessage& message,
                            i_enumDDBuiltinResponses& answer)
{
    const plat::CComPtr<IDDGUI> gui = GUIFaceOf(&provider);
    if (!gui) {
        answer = i_BI_ABORT;
        return S_OK;
    }
    const HRESULT code = gui->ShowUserMessage(message.icon, message.title, message.prompt, message.inputVariable,
                                              message.helpString, message.delayTime, &answer);
    return FAILED(code) ? PassFailure(code, u"The dialog provider did not show the message.") : code;
}

// The message window's answer to a message.
using OwnWindowFn = std::function<i_enumDDBuiltinResponses(const SUserMessage&)>;

// The frame may have forbidden private dialogs meanwhile, so the flag is
// read once more.
HRESULT ShowInOwnWindow(IFdtDialogProvider& provider, const SUserMessage& message, i_enumDDBuiltinResponses& answer,
                        const OwnWindowFn& ownWindow)
{
    bool privateDialogs = false;
    if (const HRESULT code = ReadPrivateDialogsEnabled(provider, privateDialogs); FAILED(code))
        return code;
    if (!privateDialogs)
        return ShowThroughProvider(provider, message, answer);
    answer = ownWindow(message);
    return S_OK;
}

// The frame's error output is looked for before the flag is read, whatever
// the message; only a critical message uses it.
HRESULT Route(IFdtDialogProvider& provider, const SUserMessage& message, i_enumDDBuiltinResponses& answer,
              const OwnWindowFn& ownWindow)
{
    const SFrameOutput frame = FindFrameOutput(provider);
    bool privateDialogs = false;
    if (const HRESULT code = ReadPrivateDialogsEnabled(provider, privateDialogs); FAILED(code))
        return code;
    if (message.icon == i_ddmICritical)
        return ReportCritical(frame, message.prompt, answer);
    if (!privateDialogs)
        return ShowThroughProvider(provider, message, answer);
    return ShowInOwnWindow(provider, message, answer, ownWindow);
}

} // namespace

const plat::CDispatchTable& clsModalMessage::DispatchTable()
{
    return joinery::DispatchTableOf<clsModalMessage, IFdtModalMessage>();
}

void* clsModalMessage::FindInterface(REFIID iid)
{
    if (iid == IDDGUI::kIid)
        return static_cast<IDDGUI*>(this);
    if (iid == IGUICtrl::kIid)
        return static_cast<IGUICtrl*>(this);
    return CObject::FindInterface(iid);
}

HRESULT clsModalMessage::get_DTMTitle(BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = plat::AllocBstr(m_title);
    return S_OK;
}

HRESULT clsModalMessage::put_DTMTitle(BSTR value)
{
    m_title = plat::BstrView(value);
    return S_OK;
}

HRESULT clsModalMessage::get_FdtDialogProvider(IFdtDialogProvider** result)
{
    return m_provider.CopyTo(result);
}

HRESULT clsModalMessage::put_FdtDialogProvider(IFdtDialogProvider* value)
{
    m_provider = value;
    return S_OK;
}

HRESULT clsModalMessage::get_TopmostWindow(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = dtm::ToVariantBool(m_topmost);
    return S_OK;
}

HRESULT clsModalMessage::put_TopmostWindow(VARIANT_BOOL value)
{
    m_topmost = value != VARIANT_FALSE;
    return S_OK;
}

HRESULT clsModalMessage::QueryDisconnect(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_TRUE;
    ForgetEarlierErrors();
    const plat::CComPtr<IDDGUI> gui = GUIFaceOf(m_provider.Get());
    if (!gui)
        return S_OK;
    const HRESULT code = gui->QueryDisconnect(result);
    return FAILED(code) ? PassFailure(code, u"The dialog provider does not tell whether it may disconnect.") : code;
}

HRESULT clsModalMessage::Disconnect(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    ForgetEarlierErrors();
    CloseAllWindows();
    const plat::CComPtr<IDDGUI> gui = GUIFaceOf(m_provider.Get());
    m_provider.Reset();
    if (!gui)
        return S_OK;
    const HRESULT code = gui->Disconnect(result);
    return FAILED(code) ? PassFailure(code, u"The dialog provider did not disconnect.") : code;
}

HRESULT clsModalMessage::ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt,
                                         ICDDVariable* inputVariable, BSTR helpString, LONG delayTime,
                                         i_enumDDBuiltinResponses* result)
{
    if (!result)
        return E_POINTER;
    // Held for the call: a Disconnect may arrive while the message is shown.
    const plat::CComPtr<IFdtDialogProvider> provider = m_provider;
    if (!provider) {
        *result = i_BI_ERROR;
        return S_OK;
    }
    i_enumDDBuiltinResponses answer = i_BI_ABORT;
    ForgetEarlierErrors();
    const HRESULT code =
        Route(*provider, {icon, title, prompt, inputVariable, helpString, delayTime}, answer,
              [this](const SUserMessage& message) {
                  return ShowMessageWindow(message.icon, plat::BstrView(message.title), plat::BstrView(message.prompt),
                                           message.inputVariable, plat::BstrView(message.helpString), message.delayTime);
              });
    if (SUCCEEDED(code))
        *result = answer;
    return code;
}

std::u16string clsModalMessage::WindowKeyOf(HWND window)
{
    return u"H" + plat::DecimalText(reinterpret_cast<std::intptr_t>(window));
}

// A window leaves the list as soon as it closes: a later window whose
// handle repeats a closed one's never meets its key.
i_enumDDBuiltinResponses clsModalMessage::ShowMessageWindow(i_enumDDMessageIcons icon, std::u16string_view title,
                                                            std::u16string_view prompt, ICDDVariable* input,
                                                            std::u16string_view help, LONG delay)
{
    const std::shared_ptr<frmModalMessage> window = plat::CForm::New<frmModalMessage>();
    window->Load();
    const std::u16string key = WindowKeyOf(window->hWnd());
    m_messageWindows[key] = window;
    window->SetCaption(m_title + u" - " + std::u16string(title));
    window->SetTopmost(true);
    const HRESULT shown = plat::TryStep([&] {
        window->CreateMsgBox(icon, std::u16string(title), std::u16string(prompt), std::u16string(help), delay, input);
    });
    if (window->IsLoaded())
        window->Unload();
    m_messageWindows.erase(key);
    return SUCCEEDED(shown) && window->MsgBoxResult() == i_BI_SUCCESS ? i_BI_SUCCESS : i_BI_ABORT;
}

// Each open window's pending message answers i_BI_ABORT.
void clsModalMessage::CloseAllWindows()
{
    const auto windows = m_messageWindows;
    for (const auto& [key, window] : windows) {
        if (window->IsLoaded())
            window->Unload();
    }
    m_messageWindows.clear();
}

HRESULT clsModalMessage::put_LanguageIdentifier(BSTR value)
{
    hostpanels::SetTextLanguage(std::u16string(plat::BstrView(value)));
    return S_OK;
}

HRESULT clsModalMessage::RefreshView(VARIANT_BOOL* result)
{
    return AnswerFalse(result);
}

const plat::SClassEntry& ModalMessageClassEntry()
{
    static const plat::SClassEntry entry{
        .clsid = plat::MakeGuid("8F3BCA50-CEF1-4D25-9D20-6C95C24C256E"),
        .progId = u"Hostpanels.clsModalMessage",
        .versionedProgId = u"Hostpanels.clsModalMessage.1",
        .description = u"clsModalMessage Class",
        .create = &plat::CreateInstanceOf<clsModalMessage>,
    };
    return entry;
}
