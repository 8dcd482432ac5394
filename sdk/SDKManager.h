#pragma once
// CSDKManager ("Sidecar.SDKManager"): the one object through which a device
// instance reaches its extension modules. The core's Context creates it by
// name and hands it the context (ISDK2StdCode::Initialize); the host gives
// it the communication module and the DTM's SDK face (ISDKManagerCfg),
// stores its persistence blob and tells it when communication is about to
// be released; modules and display controls call ISDKManager and
// ISDKManagerUI.
//
// Initialize reads the device's SDK configuration file (SdkConfiguration.h)
// into the manager's module records (SDKModuleRecord.h): SDK modules,
// created at once when they start up, else on request (RequestModule), and
// GUI entries, whose extension panels the panel host starts and closes
// through the manager (StartActiveX, CloseActiveX). The module registry's
// operations live in SDKManagerModules.cpp, the fan-outs to the live
// modules (connection, language, GUI lock, disconnect questions,
// disconnection) in SDKManagerFanOuts.cpp. A module configured for an
// apartment of its own is created on the manager's module apartment
// (CPRXAxApartment), which hosts one such module at most, and is reached
// through posting proxies. Print requests of modules wait in a queue that
// the documentation request of function 99 empties.
//
// Activation (DynActivate, at the first start-up module or extension
// panel) makes the companion objects: the observer manager
// (CKVXObserverManager, the direct GUI sink that relays the connection,
// language, locks and disconnect to the fan-outs), the description
// information (CSDKDDInformation) and the description processing
// (CSDKDDProcessing, the modules' queue of edit-display, write-as-one and
// record requests). Before it the requests that need them are refused the
// documented way: a null output with S_OK. Its persistence
// blob (CSDKPersistenceBlob) packs the bytes of the SDK modules that use
// import and export (SDKManagerPersistence.cpp); the user services pass a
// module's errors, questions and progress to the DTM
// (SDKManagerUserServices.cpp, the question's document in
// UserDialogDocument.h).
//
// A module that talks to the device itself gets a communication server of
// its own (CreateCommunicationObject, TransparentCommServer.h) over a host
// comm server of the communication module; its requests for exclusive
// communication are arbitrated by the observer manager, and after a
// release the observed online variables are read again unless the
// device's setting "SDKExclusiveCommDisableRefresh" is 1.
//
// The context, the communication module and the DTM are back references,
// none of them counted: the context owns the manager, and the host clears
// the DTM and the communication module before they go (ISDKManagerCfg).
// The core's disconnection tells the SDK modules Disconnect and drops both
// (Disconnect); the manager's end releases the companions, the SDK modules
// without a call, stops the module apartment, then releases the panels
// with their containers and the print queue.
//
// Connection state: 0 connected, 1 going offline, 2 offline; the bus name
// ("PROFIBUS", "HART" or "FF") comes from the device information's bus type.
#include "core/com/HostInterfaces.h"
#include "platform/com/ClassEntry.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/RefCount.h"
#include "platform/joinery/Joinery.h"
#include "platform/joinery/SecondDispatch.h"
#include "sdk/KVXObserverManager.h"
#include "sdk/PRXAxApartment.h"
#include "sdk/ProcessingLock.h"
#include "sdk/SDKDDInformation.h"
#include "sdk/SDKDDProcessing.h"
#include "sdk/SDKModuleRecord.h"
#include "sdk/SDKPersistenceBlob.h"
#include "sdk/SdkConfiguration.h"
#include "sdk/TransparentCommServer.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CSDKManager final : public plat::CDispatchObject<CSDKManager, plat::CPlainRefCount, ISDKManager>,
                          public joinery::CSecondDispatch<CSDKManager, ISDKManagerUI>,
                          public joinery::CSecondDispatch<CSDKManager, ISDKManagerCfg>,
                          public joinery::CSecondDispatch<CSDKManager, ISDK2StdCode>,
                          public ISDKModuleRegistry {
    using CObject = plat::CDispatchObject<CSDKManager, plat::CPlainRefCount, ISDKManager>;

public:
    static constexpr LONG kConnected = 0;
    static constexpr LONG kGoingOffline = 1;
    static constexpr LONG kOffline = 2;
    // The final status of a module request.
    static constexpr LONG kRequestEnded = 6;
    // The status a queued print request's caller is told when it is taken.
    static constexpr LONG kPrintTaken = 5;
    // The documentation request that takes the oldest print request.
    static constexpr LONG kPrintQueueFunction = 99;
    // The result of a module destroyed on request.
    static constexpr LONG kModuleDestroyed = 4;
    // The per-DTM settings; a device's own key is this key, "\" and the
    // device name.
    static constexpr char16_t kDtmSettingsKey[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";
    // The configuration file in the device library's data folder.
    static constexpr char kConfigurationFileName[] = "SDKConf.xml";

    static const plat::CDispatchTable& DispatchTable();

    ~CSDKManager() override;

    HRESULT QueryInterface(REFIID iid, void** object) override { return CObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }

    // ISDKManager
    // A new transparent server over a host comm server of the communication
    // module, bound to this manager; null without a communication module or
    // when the module makes no host comm server.
    HRESULT CreateCommunicationObject(ISDKCommServer** server) override;
    HRESULT GetObjectObserver(ISDKDDObjectID* objectId, ISDKObjectObserver** observer) override;
    HRESULT RequestModule(BSTR id, ISDKAsyncStatus* status) override;
    HRESULT DestroyModule(BSTR id, LONG* result) override;
    HRESULT get_DDInformation(ISDKDDInformation2** information) override;
    HRESULT get_DDProcessing(ISDKDDProcessing** processing) override;
    HRESULT GetObjectID(LONG offline, BSTR name, ISDKDDObjectID** objectId) override;
    HRESULT FdtPrint(BSTR text, IUnknown* caller) override;
    HRESULT Print(VARIANT document) override;
    // The DTM's answer; E_FAIL without a DTM.
    HRESULT GetInstanceRelatedPath(BSTR* path) override;
    HRESULT GetProjectRelatedPath(BSTR* path) override;
    HRESULT LockGUI() override;
    HRESULT UnlockGUI() override;

    // ISDKManagerUI (SDKManagerUserServices.cpp): S_OK but for a null
    // output (E_POINTER) and InputBox (E_NOTIMPL). Without a DTM a module
    // may open dialogs of its own, MessageBox answers 0 and the rest does
    // nothing.
    HRESULT PrivateDialogEnabled(VARIANT_BOOL* enabled) override;
    HRESULT ErrorMessage(BSTR caption, BSTR message) override;
    HRESULT MessageBox(BSTR caption, BSTR text, LONG type, LONG buttons, LONG defaultButton, LONG* result) override;
    HRESULT InputBox(BSTR caption, BSTR prompt, BSTR defaultText, LONG left, LONG top, BSTR helpFile,
                     LONG helpContext, LONG inputType, LONG maxLength, VARIANT options, BSTR* result) override;
    HRESULT ProgressBar(LONG unused, BSTR title, SHORT value, VARIANT_BOOL enabled) override;

    // ISDKManagerCfg: keep, replace or clear (null) the back reference.
    HRESULT SetCommModule(ICommunicationSDK* module) override;
    HRESULT SetDtm(IDtmSDK* dtm) override;

    // ISDK2StdCode
    HRESULT GetFunctions(BSTR* result, VARIANT_BOOL* done) override;
    HRESULT GetDocumentation(LONG functionId, BSTR* printData, VARIANT_BOOL* done) override;
    // The blob of the participants in list order: a created one's answer
    // (VT_EMPTY: left out; bytes that are no one-dimensional byte array: an
    // error text instead, in the entry), the cached bytes of one not
    // created (empty: left out).
    HRESULT GetPersistentData(VARIANT* data) override;
    // VT_EMPTY: every created participant is told an empty VARIANT. A blob
    // that is no one-dimensional byte array of version 1: E_FAIL, nothing
    // changes. Otherwise each entry's bytes go to the created participant
    // of its id and are cached by it, created or not; every created
    // participant that got nothing is told an empty VARIANT.
    HRESULT SetPersistentData(VARIANT data) override;
    // Null `done`: E_POINTER. A null context, or a manager activated
    // already: done False. Otherwise keeps the context, takes the
    // connection state from its communication object, the bus name from its
    // information, reads the two exclusive-communication settings and the
    // configuration file of the information's data folder (creating the
    // start-up modules); done True.
    HRESULT Initialize(IDDContext* context, VARIANT_BOOL* done) override;
    HRESULT StartActiveX(BSTR moduleProgId, LONG functionId, BSTR invokeId, ISDKUIContainer* container) override;
    HRESULT CloseActiveX(LONG functionId, BSTR invokeId) override;
    // Only while online: the modules hear state 1 (going offline), which
    // becomes the state; the online flag is cleared.
    HRESULT Disconnecting() override;

    // An entry of the configuration file: a new record, unless one of its
    // kind has its id already. A start-up module activates the manager and
    // is created at once; its record is kept only when that succeeded.
    bool AddModule(const SSDKModuleEntry& entry) override;

    // Makes the companion objects once; answers whether the manager is
    // activated.
    bool DynActivate();
    bool IsActivated() const { return m_activated; }

    // The DTM's answers; without a DTM the output stays as it is.
    void DtmDescription(BSTR* description) const;
    void GetSystemTag(BSTR* tag) const;

    // ---- fan-outs (SDKManagerFanOuts.cpp), reached through the observer
    // manager; every created SDK module hears them, then every started
    // running panel ----
    // A state other than the current one: the bus name worked out again,
    // the state kept, the online flag set by 0 and cleared by 2, and the
    // modules told (bus name, state). The text is the description
    // processing's.
    void OnConnectionStatusChange(std::u16string_view text, LONG state);
    void OnLanguageIDChange(std::u16string_view language);
    // The description processing holds its queue while updates are locked.
    void OnLock(bool lock);
    // The running panels only; true.
    bool SendLockGUI();
    bool SendUnlockGUI();
    // The disconnect questions: a round over the created SDK modules, then
    // a round over the running panels (CQuestionRound); true when neither
    // ran out of its counted rounds.
    bool QueryDisconnect();
    // The SDK modules taken off from the first to the last, each created
    // one told Disconnect and released; then the communication module and
    // the DTM dropped. The GUI lists and the companions stay.
    void Disconnect();

    // ---- exclusive communication, for the transparent servers ----
    // The observer manager arbitrates; without one (before the activation)
    // nothing is observed, so the host comm server is asked directly.
    // RequestExclusive answers false only when the host comm server fails a
    // grant made within the call.
    bool RequestExclusive(ISDKCommServer* hostServer, ISDKAsyncStatus* status);
    // True when that server held exclusive communication and gave it back;
    // the observed variables are then read again unless the refresh is
    // disabled.
    bool ReleaseExclusive(ISDKCommServer* hostServer);
    // The host comm server refused the grant it was given: its exclusive
    // phase ends without a release.
    void AbandonExclusive(ISDKCommServer* hostServer);
    bool IsExclusiveActive() const;
    // The observed online variables are marked for reading from the device.
    void InvalidateAllVariables();
    // A bound transparent server goes.
    void ForgetCommServer(TransparentCommServer* server);

    // A per-DTM setting as a 32-bit number: read under the device's own key
    // (the context information's device name); without that key the
    // default; a device key without the value falls back to the common key
    // (without the value there too: the default). A value of another size
    // than 4 bytes gives 1, whatever its registry type.
    std::int32_t ReadDtmSetting(std::u16string_view name, std::int32_t defaultValue) const;

    LONG ConnectionState() const { return m_connectionState; }
    bool IsOnline() const { return m_online; }
    const std::u16string& BusName() const { return m_busName; }
    std::int32_t GetExclusiveWaitCycle() const { return m_exclusiveWaitCycle; }
    bool IsRefreshDisabled() const { return m_refreshDisabled; }
    CProcessingLock& ProcessingLock() { return m_processingLock; }
    CKVXObserverManager* ObserverManager() const { return m_observerManager.Get(); }
    CSDKDDProcessing* DDProcessing() const { return m_ddProcessing.Get(); }
    // The DTM's SDK face; null before the host gives it and after the
    // disconnection.
    IDtmSDK* Dtm() const { return m_dtm; }
    const std::vector<SSDKModuleRecord>& SdkModules() const { return m_sdkModules; }
    const std::vector<SGUIModuleRecord>& GuiEntries() const { return m_guiEntries; }
    const std::vector<SGUIModuleRecord>& RunningGuiModules() const { return m_runningGuiModules; }
    const CPRXAxApartment& Apartment() const { return *m_apartment; }
    std::size_t PrintQueueLength() const { return m_printQueue.size(); }

private:
    void* FindInterface(REFIID iid) override;

    plat::CComPtr<IDDInformation> Information() const;
    std::u16string DeviceName() const;
    // The key of the device's own DTM settings.
    std::u16string DeviceSettingsKey() const;
    static std::int32_t ReadDeviceSetting(std::u16string_view deviceKey, std::u16string_view name,
                                          std::int32_t defaultValue);
    // Without a context: false.
    bool AskOnline() const;
    std::filesystem::path ConfigurationFile() const;
    void UpdateBusName();
    // The store of the identity's access type: 1 for a non-zero offline
    // flag, else 0.
    plat::CComPtr<IDDStatus> Store(LONG offline) const;
    // Null when the store has no such definition.
    std::optional<LONG> DefinitionId(LONG offline, BSTR name) const;
    // Whether a companion object was made (the manager was activated, or
    // began to be).
    bool HasCompanions() const { return m_ddInformation || m_ddProcessing; }
    void ReleaseCompanions();
    void UnbindCommServers();

    // ---- module registry (SDKManagerModules.cpp) ----
    // A live module as the fan-outs meet it.
    struct SLiveModule {
        plat::CComPtr<ISDKModule> module;
        bool isSDKPrintable;
        std::u16string moduleType;
    };
    // The function id an SDK module is initialised with.
    static constexpr LONG kSdkModuleFunctionId = -1;
    // The wait for the module apartment's worker at the manager's end.
    static constexpr std::uint32_t kApartmentStopMs = 10000;

    // The record's module made by its ProgID and told the connection and
    // the language; null when none was made.
    plat::CComPtr<ISDKModule> NewModule(const SSDKModuleRecord& record);
    // The module made in the module apartment, which must start for it (an
    // apartment that runs already makes none).
    plat::CComPtr<ISDKModule> NewApartmentModule(const std::u16string& progId);
    void TellConnectionAndLanguage(ISDKModule& module);
    void InitializeModule(ISDKModule& module, const std::u16string& id, LONG functionId,
                          const std::u16string& initialization);
    std::u16string LanguageIdentifier() const;
    SSDKModuleRecord* FindSdkModule(std::u16string_view id);
    const SGUIModuleRecord* FindGuiEntry(std::u16string_view id) const;
    const SGUIModuleRecord* FindGuiEntry(std::int32_t functionId) const;
    // The SDK module of the id, created now when it was not; null when it
    // is unknown or cannot be created.
    plat::CComPtr<ISDKModule> RequestedModule(std::u16string_view id);
    // The DTM opens the panel of a GUI entry; a refusal is told as a null
    // result.
    void RequestGuiFunction(const SGUIModuleRecord& entry, ISDKAsyncStatus* status);
    // Question rounds over every created SDK module: may `id` be destroyed?
    void AskToDestroy(std::u16string_view id);
    // Asks the module whether it may disconnect while it answers 3.
    static void SettleDisconnectQuestion(ISDKModule& module);
    // Tells the print modules which modules can print.
    void AnnouncePrintableModules();
    plat::CVariant PrintableModules() const;
    std::vector<SLiveModule> CreatedSdkModules() const;
    std::vector<SLiveModule> StartedGuiModules() const;
    // Every created SDK module, then every started running GUI module.
    void ForEachLiveModule(const std::function<void(const SLiveModule&)>& visit) const;
    void ForEachRunningGuiModule(const std::function<void(const SLiveModule&)>& visit) const;
    void TellConnectionState(LONG state) const;
    bool QuerySdkModulesRound() const;
    bool QueryGuiModulesRound() const;
    void DisconnectSdkModules();
    void ShowModulePointerMissed() const;

    // ---- persistence blob (SDKManagerPersistence.cpp) ----
    // An SDK module that keeps bytes in the blob; its module only when it
    // is created.
    struct SParticipant {
        std::u16string id;
        plat::CComPtr<ISDKModule> module;
    };
    std::vector<SParticipant> Participants() const;
    // None when the participant gives no bytes.
    std::optional<SSDKPersistentEntry> PersistentEntry(const SParticipant& participant);
    void HandOutEntry(const std::vector<SParticipant>& participants, const SSDKPersistentEntry& entry);
    static void TellPersistentData(const SParticipant& participant, const plat::CVariant& data);

    // A print request of a module, kept until a documentation request of
    // function 99 takes it.
    struct SPrintRequest {
        std::u16string text;
        plat::CComPtr<IUnknown> caller;
    };

    plat::CComPtr<CSDKDDProcessing> m_ddProcessing;
    plat::CComPtr<CSDKDDInformation> m_ddInformation;
    plat::CComPtr<CKVXObserverManager> m_observerManager;
    std::unique_ptr<CPRXAxApartment> m_apartment = std::make_unique<CPRXAxApartment>();

    // Back references, not counted (see above).
    IDDContext* m_context = nullptr;
    ICommunicationSDK* m_commModule = nullptr;
    IDtmSDK* m_dtm = nullptr;

    std::vector<SSDKModuleRecord> m_sdkModules;
    std::vector<SGUIModuleRecord> m_guiEntries;
    std::vector<SGUIModuleRecord> m_runningGuiModules;
    // Rarely used: a list takes no memory while empty, where a deque takes
    // a block in every manager.
    std::list<SPrintRequest> m_printQueue;
    // The transparent servers made and still alive, not counted: each tells
    // the manager when it goes, and the manager unbinds them at its end.
    std::vector<TransparentCommServer*> m_commServers;

    LONG m_connectionState = kOffline;
    bool m_online = false;
    std::int32_t m_exclusiveWaitCycle = 1;
    bool m_refreshDisabled = false;
    std::u16string m_busName = u"PROFIBUS";
    bool m_activated = false;
    CProcessingLock m_processingLock;
};

// The registered class "Sidecar.SDKManager" (".1"), Apartment.
const plat::SClassEntry& SDKManagerClassEntry();
