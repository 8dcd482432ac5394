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
//   holds the message is answered i_BI_ABORT, the answer to a message that
//   cannot be shown, as there is no message window of its own.
// A failing call of the provider or the frame, outside the reads that may
// fail, is the call's error (with the thread's error information), never an
// answer.
//
// Of IDDGUI besides: QueryDisconnect and Disconnect ask, respectively tell,
// the provider's IDDGUI face (Disconnect drops the provider afterwards);
// LanguageIdentifier sets the deliverable's text language of the thread;
// ShowObject answers E_NOTIMPL; the other events are accepted without
// effect. Of IGUICtrl only Title serves (the title that DTMTitle reads and
// writes); the page operations answer E_NOTIMPL. The topmost flag is stored
// and read back, nothing else.
#include "hostkit/HostkitLib.h"
#include "platform/com/ClassEntry.h"
#include "platform/joinery/SecondDispatch.h"

#include <string>

class clsModalMessage final
    : public plat::CDispatchObject<clsModalMessage, plat::CPlainRefCount, IFdtModalMessage>,
      public joinery::CSecondDispatch<clsModalMessage, IDDGUI>,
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
    HRESULT Initialize(IDDContext* context) override;
    // True without a provider or when the provider has no IDDGUI face.
    HRESULT QueryDisconnect(VARIANT_BOOL* result) override;
    // False without a provider or when the provider has no IDDGUI face.
    // The provider is dropped even when its Disconnect fails.
    HRESULT Disconnect(VARIANT_BOOL* result) override;
    HRESULT ShowObject(i_enumDDAccessType access, ICDDObject* object) override;
    HRESULT StartMenu(i_enumDDAccessType access, ICDDMenu* menu) override;
    HRESULT StartEditDisplay(i_enumDDAccessType access, ICDDEditDisplay* edit) override;
    HRESULT LockGUI() override;
    HRESULT UnlockGUI() override;
    HRESULT ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt, ICDDVariable* inputVariable,
                            BSTR helpString, LONG delayTime, i_enumDDBuiltinResponses* result) override;
    HRESULT CommunicationSignal(i_enumCommunicationSignal signalType, ICDDTransactionDef* transaction) override;
    HRESULT NotifyConnectionStatusChange(VARIANT_BOOL deviceOnline) override;
    HRESULT put_LanguageIdentifier(BSTR value) override;
    HRESULT StopEditItem(ICDDDefinition* contextDefinition, LONG item, ICDDDefinition* itemDefinition) override;
    HRESULT put_LockUpdate(VARIANT_BOOL value) override;
    HRESULT get_LockUpdate(VARIANT_BOOL* result) override;
    HRESULT RefreshView(VARIANT_BOOL* result) override;
    HRESULT StartRecord(i_enumDDAccessType access, ICDDRecord* record) override;
    HRESULT StartWriteAsOne(i_enumDDAccessType access, ICDDWriteAsOne* writeAsOne) override;
    HRESULT UpdateMenu(i_enumDDAccessType access, ICDDMenu* menu) override;
    HRESULT UpdateEditDisplay(i_enumDDAccessType access, ICDDEditDisplay* edit) override;
    HRESULT OnLockDataSet(BSTR userName) override;
    HRESULT OnUnlockDataSet(BSTR userName) override;

    // IGUICtrl
    HRESULT SetStartMenu(i_enumDDAccessType access, BSTR menuName) override;
    HRESULT get_Title(BSTR* result) override;
    HRESULT put_Title(BSTR value) override;
    HRESULT CollectRefreshData(ICDDDefinitionSet* definitions) override;
    HRESULT get_ActionType(enumGuiActions* result) override;
    HRESULT put_ActionType(enumGuiActions value) override;
    HRESULT get_IsOnline(VARIANT_BOOL* result) override;

private:
    void* FindInterface(REFIID iid) override;

    std::u16string m_title;
    plat::CComPtr<IFdtDialogProvider> m_provider;
    bool m_topmost = false;
};

// "Hostpanels.clsModalMessage" (and ".1"), apartment-threaded.
const plat::SClassEntry& ModalMessageClassEntry();
