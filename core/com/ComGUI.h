#pragma once
// ComGUI: the GUI dispatcher of one device instance. The core announces
// every user-interface event through its native face ICoreGUI, automation
// clients through IDDGUI, GUI proxies of other threads through
// IDDGUIMarshal; the dispatcher passes each event on to the sinks advised
// through IDDGUIManage:
//
// - direct sinks (IDDGUI) of the Context's thread receive wrappers of the
//   objects, made once per event with the Context's object registry and no
//   owner (object events and data-set locks only while the registry is set);
//   a sink with IDDGUIWithoutObjects (asked at its advise) gets no object
//   events, and none are wrapped while no other direct sink takes them;
// - marshal sinks (IDDGUIMarshal), one GUI marshaler per other thread,
//   receive the objects serialised once per event;
// - the message-control sink, when set, takes over user messages.
//
// Sinks are called in the order of their advise ids; a fan-out walks a copy
// of the ids, skips sinks removed meanwhile and ignores what sinks answer.
// Most events reach the marshal sinks first; StopEditItem and PutLockUpdate
// reach the direct sinks first, RefreshView the direct sinks only.
//
// GUI locks nest: the first lock and the last release tell the marshal
// sinks, then the direct sinks. A lock is held by a GuiLockToken (ICoreGUI)
// or by a ComGUILock (IDDGUIManage::GetLockObject); a token that outlives
// its dispatcher releases nothing.
#include "core/automation/ObjectRegistry.h"
#include "core/com/ContextInterfaces.h"
#include "core/processing/CoreGUI.h"
#include "platform/joinery/SecondDispatch.h"

#include <map>
#include <memory>
#include <set>

namespace dtm::detail {

// IDDGUI and IDDGUIMarshal have LockGUI and UnlockGUI of the same form as
// ICoreGUI::LockGUI but another result: each side answers them in a base of
// its own, so that the dispatcher declares neither.
template <typename T>
class CComGUIFaces : public plat::CDispatchObject<T, plat::CPlainRefCount, IDDGUI, IDDGUIManage, IDDGUIMarshal> {
public:
    // Locks are taken through IDDGUIManage::GetLockObject.
    HRESULT LockGUI() final { return E_ACCESSDENIED; }
    HRESULT UnlockGUI() final { return E_ACCESSDENIED; }
};

class CCoreGUIFace : public ICoreGUI {
public:
    std::unique_ptr<GuiLockToken> LockGUI() final { return TakeGUILock(); }

protected:
    virtual std::unique_ptr<GuiLockToken> TakeGUILock() = 0;
};

} // namespace dtm::detail

class ComGUI final : public dtm::detail::CComGUIFaces<ComGUI>,
                     public dtm::detail::CCoreGUIFace,
                     public joinery::CSecondDispatch<ComGUI, IDDPrint> {
    using CObject = dtm::detail::CComGUIFaces<ComGUI>;

public:
    static const plat::CDispatchTable& DispatchTable();

    // Out of line, so that the module lock counted is always the core's.
    ComGUI();
    ~ComGUI() override;

    // Every face's IUnknown is the object's one.
    HRESULT QueryInterface(REFIID iid, void** object) override { return CObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }

    // The registry through which direct sinks get their wrappers; null
    // (the Context disconnected) keeps object events from them.
    void SetObjectRegistry(CObjectRegistry* registry) { m_registry = registry; }

    // IDDGUI: each member unwraps its objects and raises the ICoreGUI event.
    // A null or foreign object answers E_FAIL, the definitions of
    // StopEditItem E_POINTER; a null input variable is passed on as none and
    // a null transaction as an empty transaction definition.
    HRESULT Initialize(IDDContext* context) override;
    HRESULT QueryDisconnect(VARIANT_BOOL* result) override;
    HRESULT Disconnect(VARIANT_BOOL* result) override;
    HRESULT ShowObject(i_enumDDAccessType access, ICDDObject* object) override;
    HRESULT StartMenu(i_enumDDAccessType access, ICDDMenu* menu) override;
    HRESULT StartEditDisplay(i_enumDDAccessType access, ICDDEditDisplay* edit) override;
    HRESULT ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt, ICDDVariable* inputVariable,
                            BSTR helpString, LONG delayTime, i_enumDDBuiltinResponses* result) override;
    HRESULT CommunicationSignal(i_enumCommunicationSignal signalType, ICDDTransactionDef* transaction) override;
    HRESULT StopEditItem(ICDDDefinition* contextDefinition, LONG item, ICDDDefinition* itemDefinition) override;
    HRESULT StartRecord(i_enumDDAccessType access, ICDDRecord* record) override;
    HRESULT StartWriteAsOne(i_enumDDAccessType access, ICDDWriteAsOne* writeAsOne) override;
    HRESULT UpdateMenu(i_enumDDAccessType access, ICDDMenu* menu) override;
    HRESULT UpdateEditDisplay(i_enumDDAccessType access, ICDDEditDisplay* edit) override;
    HRESULT put_LanguageIdentifier(BSTR value) override;

    // Shared by IDDGUI and IDDGUIMarshal.
    HRESULT NotifyConnectionStatusChange(VARIANT_BOOL deviceOnline) override;
    HRESULT put_LockUpdate(VARIANT_BOOL value) override;
    HRESULT get_LockUpdate(VARIANT_BOOL* result) override;
    HRESULT RefreshView(VARIANT_BOOL* result) override;
    HRESULT OnLockDataSet(BSTR userName) override;
    HRESULT OnUnlockDataSet(BSTR userName) override;

    // IDDGUIManage. Advise ids come from one counter for both maps, start
    // at 1 and are never reused; a null sink is refused with E_POINTER.
    HRESULT AdviseMarshal(IDDGUIMarshal* sink, LONG* adviseId) override;
    HRESULT AdviseDirect(IDDGUI* sink, LONG* adviseId) override;
    HRESULT UnAdviseMarshal(LONG adviseId) override;
    HRESULT UnAdviseDirect(LONG adviseId) override;
    HRESULT put_MessageControl(IDDGUI* value) override;
    HRESULT GetLockObject(IUnknown** lock) override;
    HRESULT IsLocked(VARIANT_BOOL* locked) override;

    // IDDGUIMarshal: the objects are rebuilt from the caller's buffers
    // (never freed here) and raised as ICoreGUI events, so they reach every
    // sink, the sending thread's marshal sink included. An unreadable
    // buffer answers E_FAIL; a user message's empty variable buffer is no
    // variable.
    HRESULT QueryGUIDisconnect(VARIANT_BOOL* result) override;
    HRESULT GUIDisconnect(VARIANT_BOOL* result) override;
    HRESULT ShowObject(i_enumDDAccessType access, LONG objectBytes, BYTE* object) override;
    HRESULT StartMenu(i_enumDDAccessType access, LONG menuBytes, BYTE* menu) override;
    HRESULT ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt, LONG variableBytes, BYTE* variable,
                            BSTR helpString, LONG delayTime, i_enumDDBuiltinResponses* result) override;
    HRESULT CommunicationSignal(i_enumCommunicationSignal signalType, LONG transactionBytes,
                                BYTE* transaction) override;
    HRESULT StartEditDisplay(i_enumDDAccessType access, LONG editBytes, BYTE* edit) override;
    HRESULT StartRecord(i_enumDDAccessType access, LONG recordBytes, BYTE* record) override;
    HRESULT StartWriteAsOne(i_enumDDAccessType access, LONG writeAsOneBytes, BYTE* writeAsOne) override;
    HRESULT UpdateMenu(i_enumDDAccessType access, LONG menuBytes, BYTE* menu) override;
    HRESULT UpdateEditDisplay(i_enumDDAccessType access, LONG editBytes, BYTE* edit) override;
    HRESULT put_GUILanguageIdentifier(BSTR value) override;
    HRESULT StopEditItem(LONG contextBytes, BYTE* contextDefinition, LONG item, LONG itemBytes,
                         BYTE* itemDefinition) override;

    // IDDPrint: asks every direct sink that has IDDPrint; printData holds
    // what the last of them wrote.
    HRESULT GetDocumentation(LONG functionId, BSTR printType, BSTR* printData, VARIANT_BOOL* result) override;

    // ICoreGUI.
    void Initialize(ILibraryContext* core) override;
    bool QueryGUIDisconnect() override;
    void GUIDisconnect() override;
    void ShowObject(i_enumDDAccessType access, CDDObject* object) override;
    void StartMenu(i_enumDDAccessType access, CDDMenu* menu) override;
    void StartEditDisplay(i_enumDDAccessType access, CDDEditDisplay* editDisplay) override;
    void StartRecord(i_enumDDAccessType access, CDDRecord* record) override;
    void StartWriteAsOne(i_enumDDAccessType access, CDDWriteAsOne* writeAsOne) override;
    void Reserved(std::int32_t first, std::int32_t second) override;
    void UpdateMenu(i_enumDDAccessType access, CDDMenu* menu) override;
    void UpdateEditDisplay(i_enumDDAccessType access, CDDEditDisplay* editDisplay) override;
    void StopEditItem(CDDDefinition* container, std::int32_t item, CDDDefinition* itemDefinition) override;
    bool IsLocked() override;
    // Answers i_BI_ABORT when no sink answers.
    std::int32_t ShowUserMessage(i_enumDDMessageIcons icon, CStrPP title, CStrPP prompt, CDDVariable* input,
                                 CStrPP help, std::int32_t delay) override;
    void CommunicationSignal(i_enumCommunicationSignal signal, CDDTransactionDef* transaction) override;
    void NotifyConnectionStatusChange(bool deviceOnline) override;
    void LanguageIdentifier(const CStrPP& language) override;
    void PutLockUpdate(bool lockUpdate) override;
    bool GetLockUpdate() override;
    void RefreshView() override;
    void OnLockDataSet(const CStrPP& user) override;
    void OnUnlockDataSet(const CStrPP& user) override;

private:
    class CLockToken;
    template <typename Sink>
    using SinkMap = std::map<LONG, plat::CComPtr<Sink>>;
    enum class ERegistry { Unneeded, Needed };

    void* FindInterface(REFIID iid) override;

    std::unique_ptr<GuiLockToken> TakeGUILock() override;
    void ReleaseGUILock(CLockToken& token);
    void TellLockChange(bool locked);

    template <typename Sink>
    HRESULT Advise(SinkMap<Sink>& sinks, Sink* sink, LONG* adviseId);
    template <typename Sink>
    static HRESULT UnAdvise(SinkMap<Sink>& sinks, LONG adviseId);

    template <typename Sink, typename Call>
    static bool EachSink(SinkMap<Sink>& sinks, Call call);
    template <typename Prepare, typename Call>
    void ToMarshalSinks(Prepare prepare, Call call);
    template <typename Prepare, typename Call>
    void ToDirectSinks(ERegistry registry, Prepare prepare, Call call);
    template <typename Prepare, typename Call>
    void ToObjectSinks(Prepare prepare, Call call);
    // An object event passes over the sinks without objects; the
    // communication's signal, raised the same way, reaches every sink.
    enum class EEvent { Object, Communication };
    template <typename I, typename T, typename ToMarshal, typename ToDirect>
    void RaiseObjectEvent(T* object, ToMarshal toMarshal, ToDirect toDirect, EEvent event = EEvent::Object);
    template <typename I, typename T>
    plat::CComPtr<I> Wrap(T* object) const;

    SinkMap<IDDGUI> m_directSinks;
    // The direct sinks with IDDGUIWithoutObjects, once for each advise.
    std::multiset<const IDDGUI*> m_withoutObjects;
    SinkMap<IDDGUIMarshal> m_marshalSinks;
    LONG m_adviseCounter = 0;
    LONG m_lockCount = 0;
    bool m_lockUpdate = false;
    plat::CComPtr<IDDGUI> m_messageControl;
    plat::CComPtr<IDDContext> m_context;
    CObjectRegistry* m_registry = nullptr;
    std::set<CLockToken*> m_tokens;
};

// The core module's export: a new dispatcher, null when it cannot be made.
// Its reference count is 0: the caller deletes it through ICoreGUI or takes
// a COM reference on one of its faces.
extern "C" ICoreGUI* GetComGUI();
