#pragma once
// ComGUIProxy: the GUI dispatcher as a panel of another GUI thread meets it.
// Its GUI marshaler binds it to the dispatcher's IDDGUIMarshal face; every
// IDDGUI member then goes there with its objects as serialised-object
// buffers (ShowObject's pointer-framed, the others typed as the member
// says), which the proxy frees after the call. No wrapper of this side ever
// reaches the dispatcher.
//
// Each member answers the target's HRESULT, strings, flags and out slots
// passed through as given. Initialize answers E_FAIL (the marshaler binds
// the proxy, not its users); an unbound proxy, a null or foreign object
// argument or a buffer that cannot be written answers E_FAIL and calls
// nothing. A user message without input variable goes as an empty buffer,
// which the dispatcher reads as none.
//
// QueryInterface answers IUnknown and IDDGUI. The proxy counts in the
// module's lock while it lives and releases its target when it goes.
#include "core/com/ContextInterfaces.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/RefCount.h"

class CObjectRegistry;

class ComGUIProxy final : public plat::CDispatchObject<ComGUIProxy, plat::CPlainRefCount, IDDGUI> {
public:
    static const plat::CDispatchTable& DispatchTable();

    // Out of line, so that the module lock counted is always the core's.
    ComGUIProxy();
    ~ComGUIProxy() override;

    // Takes over the caller's reference on `dispatcher` and keeps its
    // IDDGUIMarshal face as the target; `registry` (the marshaler's) is
    // stored, not used. True when the target was obtained; a second
    // binding is refused and keeps the first.
    bool Bind(IDDGUI* dispatcher, CObjectRegistry* registry);

    HRESULT Initialize(IDDContext* context) override;
    HRESULT QueryDisconnect(VARIANT_BOOL* result) override;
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

private:
    void* FindInterface(REFIID iid) override;

    template <typename Call>
    HRESULT ToTarget(Call&& call);
    template <typename I, typename Call>
    HRESULT SendTyped(I* wrapper, Call&& call);

    plat::CComPtr<IDDGUIMarshal> m_target;
    CObjectRegistry* m_registry = nullptr;
};
