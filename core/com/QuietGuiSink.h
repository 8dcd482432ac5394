#pragma once
// dtm::CQuietGuiSink<T, Base>: the IDDGUI face of a page or sink that
// shows nothing the core asks of a GUI (menus, edit displays, records,
// objects, locks and signals): every such notification is accepted with
// nothing to do (S_OK), disconnect requests and the update lock answer
// False. The class answers the user's messages and the refresh itself, and
// overrides any member it does react to. `Base` implements IDDGUI: by
// default a second dispatch face beside the class's first; a class whose
// first face is IDDGUI names its dispatch object.
#include "core/com/GUIInterfaces.h"
#include "platform/joinery/SecondDispatch.h"

namespace dtm {

template <typename T, typename Base = joinery::CSecondDispatch<T, IDDGUI>>
class CQuietGuiSink : public Base {
public:
    HRESULT Initialize(IDDContext*) override { return S_OK; }
    HRESULT QueryDisconnect(VARIANT_BOOL* result) override { return AnswerFalse(result); }
    HRESULT Disconnect(VARIANT_BOOL* result) override { return AnswerFalse(result); }
    HRESULT ShowObject(i_enumDDAccessType, ICDDObject*) override { return S_OK; }
    HRESULT StartMenu(i_enumDDAccessType, ICDDMenu*) override { return S_OK; }
    HRESULT StartEditDisplay(i_enumDDAccessType, ICDDEditDisplay*) override { return S_OK; }
    HRESULT LockGUI() override { return S_OK; }
    HRESULT UnlockGUI() override { return S_OK; }
    HRESULT CommunicationSignal(i_enumCommunicationSignal, ICDDTransactionDef*) override { return S_OK; }
    HRESULT NotifyConnectionStatusChange(VARIANT_BOOL) override { return S_OK; }
    HRESULT put_LanguageIdentifier(BSTR) override { return S_OK; }
    HRESULT StopEditItem(ICDDDefinition*, LONG, ICDDDefinition*) override { return S_OK; }
    HRESULT put_LockUpdate(VARIANT_BOOL) override { return S_OK; }
    HRESULT get_LockUpdate(VARIANT_BOOL* result) override { return AnswerFalse(result); }
    HRESULT StartRecord(i_enumDDAccessType, ICDDRecord*) override { return S_OK; }
    HRESULT StartWriteAsOne(i_enumDDAccessType, ICDDWriteAsOne*) override { return S_OK; }
    HRESULT UpdateMenu(i_enumDDAccessType, ICDDMenu*) override { return S_OK; }
    HRESULT UpdateEditDisplay(i_enumDDAccessType, ICDDEditDisplay*) override { return S_OK; }
    HRESULT OnLockDataSet(BSTR) override { return S_OK; }
    HRESULT OnUnlockDataSet(BSTR) override { return S_OK; }

    // False through `result`; E_POINTER for null.
    static HRESULT AnswerFalse(VARIANT_BOOL* result)
    {
        if (!result)
            return E_POINTER;
        *result = VARIANT_FALSE;
        return S_OK;
    }

protected:
    ~CQuietGuiSink() = default;
};

} // namespace dtm
