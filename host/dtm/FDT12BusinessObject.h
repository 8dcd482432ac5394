#pragma once
// clsFDT12BusinessObject: the DTM. The frame creates one per device instance
// ("Hostlink.clsFDT12BusinessObject") and drives it through the FDT 1.2 DTM
// faces; the object keeps the instance's FDT DTM state (mirrored into the
// core's "__KVX__FDTDTMState"), creates and wires the core context of its
// device on first use (GetContext), and owns its job engine, communication
// wrapper and context.
//
// The lower host layers reach it through the faces they declare
// themselves (IJobsBusinessObject, ICommBusinessObject,
// IDocumentsBusinessObject); those back references never own it. The FDT
// document faces are answered by the document classes of host/documents,
// which the object owns and forwards to.
//
// The members are spread over several sources, one per topic:
//   FDT12BusinessObject.cpp           construction, destruction, faces, the
//                                     FDT DTM state and the small services
//                                     (active modal function, disabled ids)
//   FDT12BusinessObjectContext.cpp    the core context: registry settings,
//                                     creation, the one-time wiring, host
//                                     variables by name
//   FDT12BusinessObjectDocuments.cpp  the document faces, the model face
//                                     and the context provider
//   FDT12BusinessObjectLifecycle.cpp  the IDtm entry points that set up,
//                                     configure, connect, localise and
//                                     release the DTM
//   FDT12BusinessObjectBusMaster.cpp  the bus-master configuration part
//   FDT12BusinessObjectChannels.cpp   the channel collection
//   FDT12BusinessObjectEvents.cpp     the frame's events, the data-set lock
//                                     and the online actions
//   FDT12BusinessObjectOnlineRequests.cpp
//                                     upload, download and cancel requests
//   FDT12BusinessObjectFunctions.cpp  the function list, the SDK GUI
//                                     functions, InvokeFunctionRequest and
//                                     StartFunction
//   FDT12BusinessObjectPanels.cpp     the panel classes and the panels'
//                                     callbacks
//   FDT12BusinessObjectPersistence.cpp  the persisted properties: the
//                                     frame's property bag, the whole set
//                                     as one buffer, import and export
//   FDT12BusinessObjectSdk.cpp        the extension modules' faces
//                                     (IDtmSDK, IDtmSDK2) and the audit
//                                     trail they write through the frame
//
// Threads: the object, its engine and its wrapper live on the frame's thread;
// nothing is locked.
#include "core/com/ContextInterfaces.h"
#include "core/com/HostInterfaces.h"
#include "core/com/SDKManagerInterfaces.h"
#include "host/comm/CommBusinessObject.h"
#include "host/comm/KeyedList.h"
#include "host/documents/DocumentationRequest.h"
#include "host/documents/DocumentsBusinessObject.h"
#include "host/documents/InformationDocument.h"
#include "host/documents/OfflineDiagnosis.h"
#include "host/documents/OnlineDiagnosisDocument.h"
#include "host/documents/ParameterApplication.h"
#include "host/documents/ParameterDocument.h"
#include "host/dtm/AuditTrailFaces.h"
#include "host/dtm/DTMFunction.h"
#include "host/jobs/JobsBusinessObject.h"
#include "hostkit/HostkitLib.h"
#include "platform/com/ClassEntry.h"
#include "platform/com/PropertyBag.h"
#include "platform/fdt/Fdt.h"
#include "platform/joinery/SecondDispatch.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class CAsnycDataHandler;
class CDDCommWrapper;
class clsXmlConverter;

// The business object's own (default) face.
#define _clsFDT12BusinessObject_MEMBERS(X)                                                                             \
    X(CALL, IDtmChannel_GetChannelCollection, 0x60030000, (IChannelCollection * *result))                              \
    X(GET, DiagnosisComponent, 0x68030000, (IDispatch * *result))

// Not fixed by a document of ours.
DTM_DECLARE_INTERFACE(_clsFDT12BusinessObject, IDispatch, "6C82656C-05AC-4C0F-8FA0-C4A2CE3E9252",
                      _clsFDT12BusinessObject_MEMBERS)
DTM_DECLARE_DISPATCH(_clsFDT12BusinessObject, IDispatch, _clsFDT12BusinessObject_MEMBERS)

class clsFDT12BusinessObject final
    : public plat::CDispatchObject<clsFDT12BusinessObject, plat::CPlainRefCount, _clsFDT12BusinessObject>,
      public joinery::CSecondDispatch<clsFDT12BusinessObject, IDtm>,
      public joinery::CSecondDispatch<clsFDT12BusinessObject, IDtmInformation>,
      public joinery::CSecondDispatch<clsFDT12BusinessObject, IDtmActiveXInformation>,
      public joinery::CSecondDispatch<clsFDT12BusinessObject, IDtmOnlineParameter>,
      public joinery::CSecondDispatch<clsFDT12BusinessObject, IDtmParameter>,
      public joinery::CSecondDispatch<clsFDT12BusinessObject, IDtmDiagnosis>,
      public joinery::CSecondDispatch<clsFDT12BusinessObject, IDtmOnlineDiagnosis>,
      public joinery::CSecondDispatch<clsFDT12BusinessObject, IDtmImportExport>,
      public joinery::CSecondDispatch<clsFDT12BusinessObject, IDtmDocumentation>,
      public joinery::CSecondDispatch<clsFDT12BusinessObject, IDtmChannel>,
      public joinery::CSecondDispatch<clsFDT12BusinessObject, IFdtEvents>,
      public joinery::CSecondDispatch<clsFDT12BusinessObject, IFdtCommunicationEvents>,
      public joinery::CSecondDispatch<clsFDT12BusinessObject, IContextProvider>,
      public joinery::CSecondDispatch<clsFDT12BusinessObject, IInternalFDT12Util>,
      public joinery::CSecondDispatch<clsFDT12BusinessObject, IDtmSDK>,
      public joinery::CSecondDispatch<clsFDT12BusinessObject, IDtmSDK2>,
      public CAuditTrailEventsFace<clsFDT12BusinessObject>,
      public CAuditTrialEventsFace<clsFDT12BusinessObject>,
      public joinery::CSecondDispatch<clsFDT12BusinessObject, IFdtModelProvider>,
      public joinery::CSecondDispatch<clsFDT12BusinessObject, IGUIContCallBack>,
      public joinery::CSecondDispatch<clsFDT12BusinessObject, IActiveXCallBack>,
      public IPersistPropertyBag,
      public IJobsBusinessObject,
      public ICommBusinessObject,
      public IDocumentsBusinessObject {
    using CObject = plat::CDispatchObject<clsFDT12BusinessObject, plat::CPlainRefCount, _clsFDT12BusinessObject>;

public:
    static constexpr char16_t kErrorSource[] = u"clsFDT12BusinessObject";
    static constexpr CLSID kClsid = plat::MakeGuid("AC47FF03-51C6-4072-A6E0-99F189A01ABA");
    static constexpr char16_t kProgId[] = u"Hostlink.clsFDT12BusinessObject";

    // The wiring's error (GetContext's failure path).
    static constexpr HRESULT kContextError = static_cast<HRESULT>(0x80045002);
    static constexpr char16_t kContextErrorTitle[] = u"DTM Instanciation Error";
    // The per-device settings: this key, and below it one sub-key per device type.
    static constexpr char16_t kDtmKeyPath[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";
    static constexpr std::int32_t kDefaultCommunicationMode = 3;
    static constexpr LONG kDefaultLanguage = 1033;
    static constexpr char16_t kContextProgId[] = u"Devlore.Context";
    static constexpr char16_t kModalMessageProgId[] = u"Hostpanels.clsModalMessage";

    static constexpr char16_t kFdtDtmStateName[] = u"__KVX__FDTDTMState";
    static constexpr char16_t kDisabledFunctionIdsName[] = u"__KVX__DISABLEDFUNCTIONIDS";
    static constexpr char16_t kDtmOnlineStateName[] = u"__KVX__DTMOnlineState";
    static constexpr char16_t kPrivateDialogEnabledName[] = u"__KVX__PRIVATEDIALOGENABLED";
    static constexpr char16_t kReconnectRetryNoName[] = u"__KVX__RECONNECTRETRYNO";
    static constexpr char16_t kStaticAvailabilityName[] = u"__KVX__StaticAvailability";
    static constexpr char16_t kDynAvailabilityName[] = u"__KVX__DynAvailability";
    static constexpr char16_t kStorageStateName[] = u"__KVX__STORAGESTATE";
    static constexpr char16_t kDataSetStateName[] = u"__KVX__DATASETSTATE";

    // The FDT user information of IDtm::Config.
    struct SFdtUserInformation {
        // 0 observer, 1 operator, 2 maintenance, 3 planning engineer.
        std::int32_t level = 0;
        std::u16string name;
        bool administrator = false;
        bool oemService = false;
        std::u16string loginLocation;
        std::u16string projectName;
        std::u16string sessionDescription;
        // The DD variables still have to be written.
        bool pending = false;
    };

    // A new object, the job engine made; EHostError when it cannot be.
    static plat::CComPtr<clsFDT12BusinessObject> Create();
    static const plat::CDispatchTable& DispatchTable();

    clsFDT12BusinessObject();
    ~clsFDT12BusinessObject() override;

    HRESULT QueryInterface(REFIID iid, void** object) override { return CObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }
    using CObject::GetIDsOfNames;
    using CObject::GetTypeInfo;
    using CObject::GetTypeInfoCount;
    using CObject::Invoke;

    // ---- _clsFDT12BusinessObject ---------------------------------------------
    HRESULT IDtmChannel_GetChannelCollection(IChannelCollection** result) override;
    // The open comparison (IDtmDiagnosis::InitCompare); none while there is none.
    HRESULT get_DiagnosisComponent(IDispatch** result) override;

    // ---- IDtm ----------------------------------------------------------------
    HRESULT Config(BSTR userInformation, VARIANT_BOOL* result) override;
    HRESULT Environment(BSTR systemTag, IFdtContainer* container, VARIANT_BOOL* result) override;
    HRESULT GetFunctions(BSTR operationState, BSTR* result) override;
    HRESULT InitNew(BSTR deviceType, VARIANT_BOOL* result) override;
    HRESULT InvokeFunctionRequest(BSTR invokeId, BSTR functionCall, VARIANT_BOOL* result) override;
    HRESULT PrepareToDelete(VARIANT_BOOL* result) override;
    HRESULT PrepareToRelease(VARIANT_BOOL* result) override;
    HRESULT PrepareToReleaseCommunication(VARIANT_BOOL* result) override;
    HRESULT PrivateDialogEnabled(VARIANT_BOOL enabled, VARIANT_BOOL* result) override;
    HRESULT ReleaseCommunication(VARIANT_BOOL* result) override;
    HRESULT SetCommunication(IFdtCommunication* communication, VARIANT_BOOL* result) override;
    HRESULT SetLanguage(LONG languageId, VARIANT_BOOL* result) override;

    // ---- IDtmInformation, IDtmParameter, IDtmDiagnosis, IDtmOnlineDiagnosis,
    //      IDtmDocumentation: forwarded to the document classes ----------------------
    HRESULT GetInformation(BSTR* result) override;
    HRESULT GetDocumentation(BSTR functionCall, BSTR* result) override;
    HRESULT GetParameters(BSTR parameterPath, BSTR* result) override;
    HRESULT SetParameters(BSTR parameterPath, BSTR xmlDocument, VARIANT_BOOL* result) override;
    HRESULT Compare(VARIANT_BOOL* result) override;
    HRESULT InitCompare(BSTR systemTag, VARIANT_BOOL* result) override;
    HRESULT ReleaseCompare(VARIANT_BOOL* result) override;
    HRESULT Verify(VARIANT_BOOL* result) override;
    HRESULT Compare(BSTR* result) override;
    HRESULT GetDeviceStatus(BSTR* result) override;

    // ---- IDtmActiveXInformation ------------------------------------------------
    HRESULT GetActiveXGuid(BSTR functionCall, BSTR* result) override;
    HRESULT GetActiveXProgId(BSTR functionCall, BSTR* result) override;

    // ---- IDtmOnlineParameter -----------------------------------------------------
    HRESULT CancelAction(BSTR invokeId, VARIANT_BOOL* result) override;
    HRESULT DownloadRequest(BSTR invokeId, BSTR parameterPath, VARIANT_BOOL* result) override;
    HRESULT UploadRequest(BSTR invokeId, BSTR parameterPath, VARIANT_BOOL* result) override;

    // ---- IDtmImportExport --------------------------------------------------------
    HRESULT Export(IStream* stream, VARIANT_BOOL* result) override;
    HRESULT Import(IStream* stream, VARIANT_BOOL* result) override;

    // ---- IDtmChannel -------------------------------------------------------------
    HRESULT GetChannels(ReadOnlyChannelCollection** result) override;

    // ---- IFdtEvents --------------------------------------------------------------
    HRESULT OnChildParameterChanged(BSTR systemTag) override;
    HRESULT OnLockDataSet(BSTR systemTag, BSTR userName) override;
    HRESULT OnParameterChanged(BSTR systemTag, BSTR parameterDocument) override;
    HRESULT OnUnlockDataSet(BSTR systemTag, BSTR userName, VARIANT_BOOL* result) override;

    // ---- IFdtCommunicationEvents: the frame channel's events, passed on unchanged
    //      to the sink of SetCommunicationEventSink (nothing while none) ------------
    HRESULT OnAbort(BSTR communicationReference) override;
    HRESULT OnConnectResponse(BSTR invokeId, BSTR response) override;
    HRESULT OnDisconnectResponse(BSTR invokeId, BSTR response) override;
    HRESULT OnTransactionResponse(BSTR invokeId, BSTR response) override;

    // ---- IContextProvider: GetContext; its error is the call's failure ------------
    HRESULT get_ContextObject(IDDContext** result) override;

    // ---- IInternalFDT12Util --------------------------------------------------------
    HRESULT GetPersistentData(VARIANT* result) override;
    HRESULT SetPersistentData(VARIANT buffer) override;
    HRESULT PrepareForcedDestruction() override;

    // ---- IPersistPropertyBag (the frame's persistence) -----------------------------
    HRESULT GetClassID(CLSID* clsid) override;
    // Does nothing: IDtm::InitNew sets a new instance up.
    HRESULT InitNew() override;
    // Class_ReadProperties; its error is the call's failure.
    HRESULT Load(IPropertyBag* bag, IErrorLog* errorLog) override;
    // Class_WriteProperties; its error is the call's failure.
    HRESULT Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAllProperties) override;

    // ---- IDtmSDK, IDtmSDK2 -------------------------------------------------------------
    HRESULT StartFunction(LONG functionId, VARIANT_BOOL* result) override;
    HRESULT GetInstanceRelatedPath(BSTR* result) override;
    HRESULT GetProjectRelatedPath(BSTR* result) override;
    HRESULT OnProgress(BSTR title, SHORT value, VARIANT_BOOL enabled) override;
    HRESULT OnErrorMessage(BSTR message) override;
    HRESULT UserDialog(BSTR xmlDocument, BSTR* result) override;
    HRESULT PrivateDialogEnabled(VARIANT_BOOL* result) override;
    HRESULT CheckConnection(VARIANT_BOOL* result) override;
    HRESULT DtmDescription(BSTR* result) override;
    HRESULT GetSystemTag(BSTR* result) override;
    HRESULT InvokeAsyncFunction(LONG functionId, BSTR invokeId, VARIANT asyncStatus, VARIANT_BOOL* result) override;

    // ---- IDtmSDKAuditTrailEvents: only with "AuditTrailEnabled" and a frame that
    //      offers IFrameAuditTrail; otherwise the events send nothing and the
    //      transactions answer False. IDtmSDKAuditTrialEvents is inert
    //      (host/dtm/AuditTrailFaces.h) ---------------------------------------------------
    HRESULT OnAuditTrailVarEvent(BSTR variableName, VARIANT oldValue, VARIANT newValue) override;
    HRESULT OnAuditTrailMthEvent(BSTR variableName, BSTR message) override;
    // OnStartTransaction and OnEndTransaction of IDtmSDKAuditTrailEvents.
    HRESULT StartAuditTrailTransaction(VARIANT_BOOL* result);
    HRESULT EndAuditTrailTransaction(VARIANT_BOOL* result);

    // ---- IFdtModelProvider ----------------------------------------------------------
    HRESULT get_systemTag(BSTR* result) override;
    HRESULT get_ParentContainer(IFdtContainer** result) override;
    HRESULT get_ParentComm(IFdtCommunication** result) override;
    HRESULT get_SchemaPath(BSTR* result) override;
    HRESULT get_PrivateDialogsEnabled(VARIANT_BOOL* result) override;

    // ---- IGUIContCallBack, IActiveXCallBack -------------------------------------------
    HRESULT OnActiveXControlInit(BSTR invokeId) override;
    HRESULT OnActiveXControlTerminate(BSTR invokeId) override;
    HRESULT OnActionStart(BSTR invokeId) override;
    HRESULT OnActionFinished(BSTR invokeId) override;
    HRESULT ActiveXControlInit(LONG* functionId, VARIANT_BOOL* result) override;
    HRESULT ActiveXControlRelease(LONG* functionId, VARIANT_BOOL* result) override;

    // ---- FDT DTM state and the small internal services -----------------------------
    // The stored state; never read from the mirror.
    i_enumFDTDTMState GetFdtDtmState() override { return m_FdtDtmState; }
    // Stores the state, then, with a core context, writes it into
    // "__KVX__FDTDTMState" (offline, 32-bit); errors of the core reach the
    // caller with the state already stored.
    void SetFdtDtmState(i_enumFDTDTMState state) override;
    CAsnycDataHandler* GetAsyncDataHandler() const { return m_JobEngine.Get(); }
    CKeyedList<std::u16string>& GetOpenPanels() override { return m_OpenPanels; }
    // Drops the communication event sink, the frame container, the parent
    // communication and the XML converter.
    void ReleaseFrameReferences() override;
    // Stored sign-extended; read back as the 16-bit value.
    void SetActiveModalFunctionId(std::int16_t functionId) { m_ActiveModalFunctionId = functionId; }
    std::int32_t GetActiveModalFunctionId() override { return static_cast<std::int16_t>(m_ActiveModalFunctionId); }
    void DisableFunction(std::int32_t functionId);
    void EnableFunction(std::int32_t functionId);
    bool IsFunctionDisabled(std::int32_t functionId) const;
    // "__KVX__DISABLEDFUNCTIONIDS": for each disabled id " <id>(<extension id>)";
    // empty while there is no SDK GUI function list.
    void PublishDisabledFunctionIds();
    std::u16string DisabledFunctionIdsText() const;
    bool IsObserverUser() override { return m_UserInformation.level == 0; }
    // "FUNCID" and the id in decimal: the key of a function in the lists.
    static std::u16string FunctionKey(std::int32_t functionId);

    // ---- The core context ---------------------------------------------------------
    // The core context, created and wired on first use. Any failure shows
    // the instantiation error box and raises kContextError.
    plat::CComPtr<IDDContext> GetContext() override;
    // The core information, creating the context (without wiring it) when
    // there is none.
    plat::CComPtr<IDDInformation> CreateContext() override;
    void ReadDtmRegistrySettings();
    // The value under the device type's sub-key, else under the DTM key,
    // else the default; never fails.
    plat::CVariant ReadDtmSetting(std::u16string_view name, const VARIANT& defaultValue) const;
    // "UseConnectionMenu" of the core's device name's sub-key only; False on any error.
    bool ReadUseConnectionMenu();
    // The offline value of a host variable; the 16-bit 0 when the
    // description has none.
    plat::CVariant ReadDdVariable(std::u16string_view name);
    // Writes the offline value; nothing when the description has none.
    void WriteDdVariable(std::u16string_view name, const VARIANT& value);
    std::int32_t GetDtmOnlineState(i_enumDDAccessType accessMode) override;
    // Offline and then online.
    void SetDtmOnlineState(std::int32_t state);
    void SyncReconnectRetryNo();
    void WriteHostLocale(IDDContext* context);

    // ---- IDtm lifecycle (FDT12BusinessObjectLifecycle.cpp) ------------------------------
    // Adds the 32 FDT schema files of the folder to the thread's schema
    // collection, in their order; a file that cannot be added is left out.
    static void RegisterFdtSchemas(const std::u16string& schemaPath);
    // The FDT schema files the DTM registers: the only ones its documents
    // may name.
    static std::span<const std::u16string_view> FdtSchemaFiles();
    // True when the thread's collection holds the schema afterwards.
    static bool AddSchemaToCache(const std::u16string& schemaPath, std::u16string_view fileName);
    // Writes the user information of IDtm::Config into the seven
    // "__KVX__FDT..." variables when it is pending, and clears the flag.
    void WriteFdtUserVariables();
    // The lower-case code of the language table; "en" for an identifier it
    // does not list.
    static std::u16string LcidToLanguageCode(LONG languageId);
    static bool IsEnglishLcid(LONG languageId);
    // Listed in the device's "DtmSupportedLanguages.xml"; without that file
    // German, English and French; a file that does not load lists none.
    bool IsLanguageSupported(LONG languageId);

    // ---- Function list and invocation (FDT12BusinessObjectFunctions.cpp) ----------------
    static constexpr char16_t kSdkConfigurationFile[] = u"SDKConf.xml";
    static constexpr char16_t kDtmFunctionsTemplate[] = u"DtmFunctions.XML";
    static constexpr char16_t kStandardFunctionTemplate[] = u"StandardFunction.XML";
    static constexpr char16_t kFunctionTemplate[] = u"Function.XML";
    // The extension GUI functions GetFunctions offers.
    static constexpr std::int32_t kFirstListedSdkFunction = 20000;
    static constexpr std::int32_t kLastListedSdkFunction = 23000;
    static constexpr std::int32_t kReconnectFunction = 10009;
    static constexpr std::int32_t kRefreshFunction = 10010;
    // True while the function may not be started: a modal function is
    // open, its own panel is open (one panel per function), or an online
    // action runs and the function is a modal extension function.
    bool IsFunctionBlocked(std::int32_t functionId);
    // Builds the SDK GUI function list from the device's "SDKConf.xml"
    // (data folder); a step that fails is skipped, so the list may stay empty.
    void LoadSdkGuiFunctions();
    // The entries of the extension functions 20000 to 23000 with a label,
    // each a copy of the template; `online` is the enabled flag of those
    // that need the device.
    std::u16string BuildSdkFunctionEntries(std::u16string_view entryTemplate, std::int16_t online);
    // "ShowOfflineUIsWhenOfflineOnly" of the core's device name's sub-key
    // only; False on any error.
    bool ReadShowOfflineUIsWhenOfflineOnly();
    // 10009 and 10010 are queued as jobs; any other function is opened by
    // the frame (IFrameActiveX), whose answer this is.
    bool StartFunction(std::int32_t functionId, const std::u16string& invokeId);
    // Null until the list is first needed.
    const CKeyedList<clsDTMFunction>* SdkGuiFunctions() const
    {
        return m_SdkGuiFunctions ? &*m_SdkGuiFunctions : nullptr;
    }

    // ---- Panels (FDT12BusinessObjectPanels.cpp) ------------------------------------------
    static constexpr char16_t kComparePanelProgId[] = u"Hostpanels.ctrlCompare";
    static constexpr char16_t kAboutPanelProgId[] = u"Hostpanels.ctrlAbout";
    static constexpr char16_t kContainerPanelProgId[] = u"Hostpanels.ctrlGUIContainer";
    static constexpr char16_t kActiveModalFunctionIdName[] = u"__KVX__ACTIVEMODALFUNCTIONID";
    static constexpr char16_t kProgressTitleName[] = u"__KVX__ProgressTitle";
    // The standard functions, the DTM's own ones, and the extension
    // functions of the SDK GUI function list (built when needed).
    bool IsFunctionAvailable(std::int32_t functionId);
    // The panel class of an available function; "" for any other.
    std::u16string GetPanelProgId(std::int32_t functionId);
    // Not in the states Up, NewCreated, Destroyed and Zombie.
    bool CanOfferPanels() const;
    // ---- Channels (FDT12BusinessObjectChannels.cpp) ----------------------------------------
    static constexpr char16_t kMaxModuleName[] = u"_KVXGSD_MaxModule";
    // A new collection of new channel objects from the offline data set:
    // one simple channel per line of each module slot's reference file, or
    // the one placeholder channel of a device without "_KVXGSD_MaxModule".
    // Each channel answers IHostChannel (host/dtm/HostChannel.h).
    plat::CComPtr<IChannelCollection> ReadChannelConfiguration();
    // The channels of one module slot; a missing or unreadable reference
    // file or template ends the slot quietly, keeping the channels added.
    void AddModuleChannels(std::int32_t slot, std::int32_t module, bool isProtected, const std::u16string& dataPath,
                           IChannelCollection* collection);

    // ---- Data-set and storage state, host variables by name ----------------------------
    std::int32_t GetStorageState() override;
    void SetStorageState(std::int32_t state) override;
    std::int32_t GetDataSetState() override;
    void SetDataSetState(std::int32_t state);
    // Any value, as given; nothing for a name the description does not know.
    void SetOfflineVariable(std::u16string_view name, const VARIANT& value);
    void SetOnlineVariable(std::u16string_view name, const VARIANT& value);

    // ---- Persisted properties (FDT12BusinessObjectPersistence.cpp) ----------------------
    static constexpr char16_t kDataVersionProperty[] = u"DTMDataVersion";
    static constexpr double kDataVersion = 0.1;
    static constexpr char16_t kDeviceProperty[] = u"DTMDevice";
    static constexpr char16_t kDataSetStateProperty[] = u"PROP_DATASETSTATE";
    static constexpr char16_t kOfflineStatusProperty[] = u"DTMOfflineStatus";
    static constexpr char16_t kChannelProtectionPrefix[] = u"ChannelProtection-";
    static constexpr char16_t kBusMasterConfigProperty[] = u"BusMasterConfig";
    static constexpr char16_t kSDKManagerProperty[] = u"SDKManagerPersistent";
    static constexpr char16_t kLoadFailed[] = u"Failed to load persistent dataset";
    // Writes the persisted properties of the existing core context (none:
    // an error); a Transient data set becomes Persistent and the frame hears
    // of the changed parameters.
    void Class_WriteProperties(IPropertyBag* bag);
    // Rebuilds the instance from the persisted properties: another version,
    // or another device type than the context's, changes nothing.
    void Class_ReadProperties(IPropertyBag* bag);
    // Every blank turned into "_".
    static std::u16string makePropBagChannelID(std::u16string_view channelId);
    bool IsConfigured() { return GetFdtDtmState() == i_enFDTConfigured; }

    // ---- IJobsBusinessObject, ICommBusinessObject, IDocumentsBusinessObject ---------------
    bool BeginOnlineAction(const std::u16string& invokeId, std::int32_t kind) override;
    void EndOnlineAction(const std::u16string& invokeId, std::int32_t kind, bool succeeded) override;
    void AbortOnlineJobs() override;
    void SetCommunicationEventSink(IFdtCommunicationEvents* sink) override;
    bool TakeDataSetLock() override;
    bool ReleaseDataSetLock() override;
    // The bus-master configuration part (FDT12BusinessObjectBusMaster.cpp):
    // the empty text when the description has no "_KVXGSD_SIFlag"; errors
    // of the core reach the caller.
    std::u16string ComposeBusMasterConfigurationPart() override;
    // Analyses a copy of the part.
    void AnalyzeBusMasterConfigurationPart(std::u16string_view part) override;
    // Upper-cases the caller's part in place, then assigns the variables
    // from it; a blank part changes nothing. Variables assigned before an
    // error of the core keep their new values.
    void AnalyzeBusMasterConfigurationPart(std::u16string& part);
    // The value's hexadecimal digits (upper case; a negative value as its
    // 32-bit two's complement), padded with "0" in front to 2 x byteCount
    // digits and cut to the leftmost 2 x byteCount: 300 in one octet is "12".
    static std::u16string FormatHexBytes(std::int32_t value, std::int32_t byteCount);
    // The 2 x byteCount characters from the 1-based position, fewer or none
    // past the end of the text; the position moves on by 2 x byteCount.
    static std::u16string ReadOctetsFromBin(std::u16string_view text, std::int32_t& position, std::int32_t byteCount);
    // Those characters as a hexadecimal number: -1 when one is no digit
    // 0-9 or A-F, 0 for no characters.
    static std::int32_t ReadNumberFromBin(std::u16string_view text, std::int32_t& position, std::int32_t byteCount);
    std::u16string SystemTag() override { return m_SystemTag; }
    plat::CComPtr<IFdtContainer> ParentContainer() override { return m_Container; }

    // ---- Frame events, data-set lock and online actions (FDT12BusinessObjectEvents.cpp) ---
    static constexpr char16_t kDataSetLockStateName[] = u"__KVX__DATASETLOCKSTATE";
    static constexpr char16_t kOnlineActionStateName[] = u"__KVX__ONLINEACTIONSTATE";
    // "__KVX__DATASETLOCKSTATE" (0 unlocked, 1 locked by another user, 2
    // modal lock) written into the offline store and shown to the core GUI
    // in both stores; nothing for the value already stored, nor without a
    // core context (none is made for it).
    void SetDataSetLockState(std::int16_t state);
    // "__KVX__ONLINEACTIONSTATE" (0 in progress, 1 completed) in the online store.
    void SetOnlineActionState(std::int16_t state);
    // The frame reported that another user locked the data set, and who.
    bool LockedByAnotherUser() const { return m_LockedByAnotherUser; }
    const std::u16string& LockUser() const { return m_LockUser; }
    bool OnlineActionRunning() const { return m_OnlineActionRunning; }
    const CKeyedList<std::u16string>& RunningOnlineActions() const { return m_RunningOnlineActions; }

    // ---- Read access for companions and tests -------------------------------------------
    bool IsWired() const { return m_Wired; }
    const std::u16string& DeviceLibraryName() const { return m_DeviceLibraryName; }
    const std::u16string& DeviceType() const { return m_DeviceType; }
    // Set by IDtm::InitNew and the persistence load.
    void SetDeviceType(std::u16string deviceType) { m_DeviceType = std::move(deviceType); }
    std::int32_t CommunicationMode() const { return m_CommunicationMode; }
    LONG Language() const { return m_Language; }
    bool MultipleInstancesEnabled() const { return m_MultipleInstancesEnabled; }
    bool ShowInvalidVariables() const { return m_ShowInvalidVariables; }
    bool CompareShowWrongVariables() const { return m_CompareShowWrongVariables; }
    bool AuditTrailEnabled() const { return m_AuditTrailEnabled; }
    std::int32_t VerifyMode() const { return m_VerifyMode; }
    bool UseConnectionMenu() const { return m_UseConnectionMenu; }
    bool SystemTagHanded() const { return m_SystemTagHanded; }
    CDDCommWrapper* CommWrapper() const { return m_CommWrapper.Get(); }
    const SFdtUserInformation& UserInformation() const { return m_UserInformation; }
    const CKeyedList<std::int32_t>& DisabledFunctionIds() const { return m_DisabledFunctionIds; }
    const std::u16string& SchemaPath() const { return m_SchemaPath; }
    bool CommunicationSetFlag() const { return m_CommunicationSet; }

private:
    void* FindInterface(REFIID iid) override;

    // The IDtm lifecycle's steps: each answers the entry point's result.
    bool RunEnvironment(std::u16string systemTag, IFdtContainer* container);
    bool RunInitNew(std::u16string_view deviceTypeDocument);
    bool RunConfig(std::u16string_view userInformation);
    bool RunSetLanguage(LONG languageId);
    bool RunSetCommunication(IFdtCommunication* communication);
    bool RunReleaseCommunication();
    void HandChannelToWrapper();
    std::int16_t ReadBusAddress();
    // Puts the bus address into the core's address description.
    void SyncAddressDescription(std::int16_t busAddress);
    void ReleaseWithoutJob();
    // OnFunctionChanged of the container's events; any error is ignored.
    void RaiseFunctionChanged();

    // The audit trail of the SDK faces (FDT12BusinessObjectSdk.cpp): the
    // frame's, with "AuditTrailEnabled" and when it offers one; else null.
    plat::CComPtr<IFrameAuditTrail> FrameAuditTrail() const;

    // The function list's and the panels' steps.
    std::u16string RunGetFunctions(std::u16string_view operationState);
    bool RunInvokeFunctionRequest(const std::u16string& invokeId, std::u16string_view functionCall);
    void ReadFunctionTemplates();
    std::u16string BuildStandardFunctionEntries(IDDInformation* information, bool online);
    std::u16string BuildHostFunctionEntries(IDDInformation* information);
    std::u16string BuildOnlineGroup();
    // IDDCommunication::IsOnline of the core; False without a core.
    bool IsDeviceOnline();
    const clsDTMFunction* FindSdkGuiFunction(std::int32_t functionId) const;
    // The function id of a function-call document; none when the document
    // names none. Raises the loader's error and a type mismatch.
    std::optional<std::int32_t> ReadFunctionCallId(std::u16string_view functionCall);
    bool RunActiveXControlInit(std::int32_t functionId);
    void RunActiveXControlRelease(std::int32_t functionId);
    void RunOnActiveXControlInit(const std::u16string& invokeId);
    void WriteActiveModalFunctionId();
    void WriteModalProgressTitle(const clsDTMFunction& function);

    // GetContext's steps.
    void WireContext();
    void CreateModalMessage(plat::CComPtr<IFdtModalMessage>& modalMessage);
    void RegisterWithSdkManager();
    void SetCoreLanguage();
    void CreateCommWrapper();
    // The full text of the device type's sub-key, which DTM settings are
    // read from before the DTM key (kDtmSettingsKey); empty when the type
    // cannot name one. Made once for a run of reads.
    std::u16string DtmSettingKey() const;
    // False when neither key holds the value.
    static bool FindDtmSetting(std::u16string_view deviceTypeKey, std::u16string_view name, plat::CVariant& value);
    static plat::CVariant ReadDtmSetting(std::u16string_view deviceTypeKey, std::u16string_view name,
                                         const VARIANT& defaultValue);
    // The registry value written into the variable when the two differ; a
    // setting the registry does not hold leaves the variable unread.
    void SyncVariableWithSetting(std::u16string_view deviceTypeKey, std::u16string_view variableName,
                                 std::u16string_view settingName);
    void HandSystemTagToWrapper();
    // The instantiation error box, everything of the failed attempt
    // released, and kContextError raised.
    [[noreturn]] void FailContext(HRESULT code, const std::u16string& description);
    void ReleaseFailedContext();
    // The device type's sub-key below kDtmKeyPath; none for a type that
    // cannot name one sub-key.
    std::optional<std::u16string> DeviceTypeKeyPath() const;

    // A definition of the store of `access`; null when the description has
    // none or the lookup fails.
    static plat::CComPtr<ICDDDefinition> FindDefinition(IDDContext* context, i_enumDDAccessType access,
                                                        std::u16string_view name);
    // The variable of the store of `access`; null when it cannot be had.
    static plat::CComPtr<ICDDVariable> FindVariable(IDDContext* context, i_enumDDAccessType access,
                                                    ICDDDefinition* definition);
    // Sets the variable's value and writes it into the store of `access`.
    static void StoreValue(IDDProcessingModel* model, i_enumDDAccessType access, ICDDDefinition* definition,
                           ICDDVariable* variable, const VARIANT& value);
    // A state variable's offline value as a 32-bit number; 0 when the
    // variable cannot be had.
    std::int32_t ReadState(std::u16string_view name, i_enumDDAccessType definitionAccess);
    // The definition from the online status, the variable and the write in `access`.
    void WriteNamedVariable(std::u16string_view name, const VARIANT& value, i_enumDDAccessType access);

    // The data-set lock's steps (FDT12BusinessObjectEvents.cpp).
    // An open panel or a running online action holds this instance's lock.
    bool HasDataSetHolders() const { return !m_OpenPanels.Empty() || !m_RunningOnlineActions.Empty(); }
    // The container's lock, unlock or save request for the system tag: granted or not.
    bool AskContainer(HRESULT (IFdtContainer::*request)(BSTR, VARIANT_BOOL*));
    // The container's events face; null when it offers none (or there is no container).
    plat::CComPtr<IDtmEvents> ContainerEvents() const;
    // Another user holds the lock: flag, user, core GUI, state 1 and, when
    // the container has an events face, text 29006 and a function change.
    void NoteLockOfAnotherUser(const std::u16string& userName);
    // The other user's lock is gone (or is this instance's now).
    void ClearLockOfAnotherUser(const std::u16string& userName, IDtmEvents* events);

    // 1.–6.
    plat::CComPtr<IDDContext> m_Context;
    bool m_Wired = false;
    std::u16string m_DeviceLibraryName;
    std::u16string m_DeviceType;
    std::int32_t m_CommunicationMode = 0;
    plat::CComPtr<IDDInformation> m_Information;
    // 7.–10.
    plat::CComPtr<IFdtCommunicationEvents> m_CommunicationEventSink;
    bool m_LockedByAnotherUser = false;
    std::u16string m_LockUser;
    bool m_UseConnectionMenu = false;
    bool m_CommunicationSet = false;
    // 11.–15.
    LONG m_Language = kDefaultLanguage;
    std::u16string m_SystemTag;
    plat::CComPtr<IFdtContainer> m_Container;
    plat::CComPtr<IFdtCommunication> m_ParentComm;
    std::u16string m_SchemaPath;
    // 16. The diagnosis (IDtmDiagnosis), which holds the diagnosis component.
    COfflineDiagnosis m_Diagnosis{*this};
    // 17.–19.
    bool m_PrivateDialogsEnabled = true;
    plat::CComPtr<CDDCommWrapper> m_CommWrapper;
    SFdtUserInformation m_UserInformation;
    // 20.–25.
    bool m_MultipleInstancesEnabled = true;
    CKeyedList<std::u16string> m_OpenPanels;
    CKeyedList<std::u16string> m_RunningOnlineActions;
    CKeyedList<std::int32_t> m_DisabledFunctionIds;
    bool m_ShowInvalidVariables = false;
    bool m_CompareShowWrongVariables = false;
    bool m_AuditTrailEnabled = false;
    bool m_SystemTagHanded = false;
    // 26.–29.
    plat::CComPtr<CAsnycDataHandler> m_JobEngine;
    i_enumFDTDTMState m_FdtDtmState = i_enFDTNewCreated;
    std::int32_t m_VerifyMode = 0;
    std::int32_t m_DataSetState = 0;
    std::int32_t m_StorageState = 0;
    // 30.–33.
    std::unique_ptr<clsXmlConverter> m_XmlConverter;
    bool m_OnlineActionRunning = false;
    std::optional<CKeyedList<clsDTMFunction>> m_SdkGuiFunctions;
    std::int32_t m_ActiveModalFunctionId = 0;
    // The function templates: a text read is kept; an empty one is read again.
    std::u16string m_DtmFunctionsText;
    std::u16string m_StandardFunctionText;
    std::u16string m_FunctionText;

    // The document classes the FDT document faces forward to.
    CInformationDocument m_InformationDocument{*this};
    CParameterDocument m_ParameterDocument{*this};
    CParameterApplication m_ParameterApplication{*this};
    COnlineDiagnosisDocument m_OnlineDiagnosisDocument{*this};
    CDocumentationRequest m_DocumentationRequest{*this, *this};
};

// "Hostlink.clsFDT12BusinessObject" (and ".1"), apartment-threaded.
const plat::SClassEntry& FDT12BusinessObjectClassEntry();
