#pragma once
// clsModalMessage: the one sink through which the core's user messages
// reach the user. The DTM's wiring creates it by name
// ("Hostpanels.clsModalMessage"), gives it the DTM's title, the host's
// dialog provider and the topmost flag (IFdtModalMessage), and makes it the
// message-control sink of the core's GUI dispatcher: every
// IDDGUI::ShowUserMessage of the core arrives here, and the answer given
// here is what the core's caller receives.
//
// A message is routed by the dialog provider it has been given:
// - no provider: i_BI_ERROR, nothing shown;
// - a critical message: the frame's error output (IDtmEvents::OnErrorMessage
//   of the container that the provider's model face names, with the DTM's
//   system tag), answered i_BI_ABORT; i_BI_ABORT without a frame call when
//   the container or its IDtmEvents cannot be reached;
// - private dialogs disabled by the frame: the provider's IDDGUI face shows
//   the message with all its arguments, and its answer is returned
//   (i_BI_ABORT when the provider has no such face);
// - private dialogs enabled: the flag is read once more, and while it still
//   holds the message is shown in a message window of its own
//   (frmModalMessage, topmost, captioned with the title text and the
//   message title), answered i_BI_SUCCESS for OK or an elapsed delay and
//   i_BI_ABORT otherwise. The window is modal: other calls are served while
//   it is open, a second message opens a further window.
// A failing call of the provider or the frame, outside the reads that may
// fail, is the call's error (with the thread's error information), never an
// answer.
//
// Of IDDGUI besides: QueryDisconnect and Disconnect ask, respectively tell,
// the provider's IDDGUI face (Disconnect first closes every open message
// window, whose message answers i_BI_ABORT, and drops the provider
// afterwards);
// LanguageIdentifier sets the deliverable's text language of the thread;
// ShowObject answers E_NOTIMPL; the other events are accepted without
// effect. Of IGUICtrl only Title serves (the title that DTMTitle reads and
// writes); the page operations answer E_NOTIMPL. The topmost flag is stored
// and read back, nothing else.
#include "hostkit/HostkitLib.h"
#include "core/com/QuietGuiSink.h"
#include "platform/com/ClassEntry.h"
#include "platform/joinery/SecondDispatch.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

class frmModalMessage;

class clsModalMessage final
    : public plat::CDispatchObject<clsModalMessage, plat::CPlainRefCount, IFdtModalMessage>,
      public dtm::CQuietGuiSink<clsModalMessage>,
      public joinery::CSecondDispatch<clsModalMessage, IGUICtrl> {
    using CObject = plat::CDispatchObject<clsModalMessage, plat::CPlainRefCount, IFdtModalMessage>;

public:
    // The source of the errors this object raises.
    static constexpr char16_t kErrorSource[] = u"Hostpanels.clsModalMessage";

    static const plat::CDispatchTable& DispatchTable();

    HRESULT QueryInterface(REFIID iid, void** object) override { return CObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }

    // IFdtModalMessage
    HRESULT get_DTMTitle(BSTR* result) override;
    HRESULT put_DTMTitle(BSTR value) override;
    HRESULT get_FdtDialogProvider(IFdtDialogProvider** result) override;
    HRESULT put_FdtDialogProvider(IFdtDialogProvider* value) override;
    HRESULT get_TopmostWindow(VARIANT_BOOL* result) override;
    HRESULT put_TopmostWindow(VARIANT_BOOL value) override;

    // IDDGUI
    // True without a provider or when the provider has no IDDGUI face.
    HRESULT QueryDisconnect(VARIANT_BOOL* result) override;
    // False without a provider or when the provider has no IDDGUI face.
    // The provider is dropped even when its Disconnect fails.
    HRESULT Disconnect(VARIANT_BOOL* result) override;
    HRESULT ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt, ICDDVariable* inputVariable,
                            BSTR helpString, LONG delayTime, i_enumDDBuiltinResponses* result) override;
    HRESULT put_LanguageIdentifier(BSTR value) override;
    HRESULT RefreshView(VARIANT_BOOL* result) override;
    // "H" and the window handle in decimal.
    static std::u16string WindowKeyOf(HWND window);
    // The open message windows by their keys.
    std::size_t OpenWindows() const { return m_messageWindows.size(); }

    // Not served.
    HRESULT ShowObject(i_enumDDAccessType, ICDDObject*) override { return E_NOTIMPL; }

    // IGUICtrl: the title is DTMTitle's; the page operations are not served.
    HRESULT get_Title(BSTR* result) override { return get_DTMTitle(result); }
    HRESULT put_Title(BSTR value) override { return put_DTMTitle(value); }
    HRESULT SetStartMenu(i_enumDDAccessType, BSTR) override { return E_NOTIMPL; }
    HRESULT CollectRefreshData(ICDDDefinitionSet*) override { return E_NOTIMPL; }
    HRESULT get_ActionType(enumGuiActions*) override { return E_NOTIMPL; }
    HRESULT put_ActionType(enumGuiActions) override { return E_NOTIMPL; }
    HRESULT get_IsOnline(VARIANT_BOOL*) override { return E_NOTIMPL; }

private:
    void* FindInterface(REFIID iid) override;
    i_enumDDBuiltinResponses ShowMessageWindow(i_enumDDMessageIcons icon, std::u16string_view title,
                                               std::u16string_view prompt, ICDDVariable* input,
                                               std::u16string_view help, LONG delay);
    void CloseAllWindows();

    std::u16string m_title;
    plat::CComPtr<IFdtDialogProvider> m_provider;
    bool m_topmost = false;
    std::map<std::u16string, std::shared_ptr<frmModalMessage>> m_messageWindows;
};

// "Hostpanels.clsModalMessage" (and ".1"), apartment-threaded.
const plat::SClassEntry& ModalMessageClassEntry();
