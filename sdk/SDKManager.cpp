/*
 * Carries the manager's own calls: interface lookup, the ISDKManager answers, the configuration
 * setters, Initialize, activation, the exclusive-communication relays and the helpers that reach
 * the context and the registry. Initialize keeps the context and reads settings and configuration,
 * and a later DynActivate builds the observer manager, description information and description
 * processing in that order. Until they exist, calls that need a companion or module answer S_OK
 * with a null output through AnswerNone. Exclusive requests from transparent servers go through
 * the observer manager when there is one, else straight to the host comm server. The destructor
 * unbinds servers before releasing companions and modules.
 */
#include "sdk/SDKManager.h"

#include "core/automation/Wrapper.h"
#include "core/automation/WrapperInterfaces.h"
#include "platform/base/CodePage.h"
#include "platform/base/FilePath.h"
#include "platform/com/ClassFactory.h"
#include "platform/registry/Registry.h"
#include "sdk/SDKDDObjectID.h"

#include <utility>

namespace {

// Sets an object output to null: the refusal of a request that needs a
// module or a companion object this manager does not have.
template <typename I>
HRESULT AnswerNone(I** result)
{
    // A null output pointer is the only E_POINTER case. Otherwise the output is cleared and S_OK
    // comes back, so a caller can return this answer as its refusal.
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return S_OK;
}

// Nothing to give: an empty text and False.
HRESULT AnswerNothing(BSTR* text, VARIANT_BOOL* done)
{
    if (!text || !done)
        return E_POINTER;
    *text = plat::AllocBstr(u"");
    *done = VARIANT_FALSE;
    // `done` is already False, so an allocation failure changes only the HRESULT.
    return *text ? S_OK : E_OUTOFMEMORY;
}

// Every bus type but HART and FF, the default i_kvxbTPB included, gives "PROFIBUS", the same as
// m_busName's initial value.
std::u16string BusNameOf(i_enumBusType busType)
{
    switch (busType) {
    case i_kvxbTHART:
        return u"HART";
    case i_kvxbTFF:
        return u"FF";
    default:
        return u"PROFIBUS";
    }
}

} // namespace

const plat::CDispatchTable& CSDKManager::DispatchTable()
{
    return joinery::DispatchTableOf<CSDKManager, ISDKManager>();
}

// The end of the manager: the companions, the SDK modules from the last to
// the first (released without a call: they were told Disconnect when the
// core disconnected, or never connected), then the running panels with
// their containers, the GUI entries and the print queue. The communication
// module and the DTM are back references: nothing is released for them.
CSDKManager::~CSDKManager()
{
    // Servers go first, while everything else still exists, so a server a module still holds
    // cannot reach the manager during or after its teardown.
    UnbindCommServers();
    ReleaseCompanions();
    // Popping one at a time fixes the order: the last module is released first.
    while (!m_sdkModules.empty())
        m_sdkModules.pop_back();
    // Waits up to kApartmentStopMs (10 s) for the apartment's worker before the apartment object
    // is destroyed.
    m_apartment->StopApartment(kApartmentStopMs);
    m_apartment.reset();
    m_runningGuiModules.clear();
    m_guiEntries.clear();
    m_printQueue.clear();
}

void* CSDKManager::FindInterface(REFIID iid)
{
    // The secondary faces are cast to their base subobjects of this object. Any other IID falls to
    // the base class's lookup.
    if (iid == ISDKManagerCfg::kIid)
        return static_cast<ISDKManagerCfg*>(this);
    if (iid == ISDKManagerUI::kIid)
        return static_cast<ISDKManagerUI*>(this);
    if (iid == ISDK2StdCode::kIid)
        return static_cast<ISDK2StdCode*>(this);
    return CObject::FindInterface(iid);
}

// ---- ISDKManager ----

HRESULT CSDKManager::CreateCommunicationObject(ISDKCommServer** server)
{
    // A non-S_OK answer can only be E_POINTER. Without a communication module the S_OK answer with
    // a null output is the refusal.
    if (const HRESULT answer = AnswerNone(server); answer != S_OK || !m_commModule)
        return answer;
    // Inside the guard each failure still answers S_OK, leaving the null already written.
    return dtm::Guarded([&] {
        plat::CComPtr<ISDKCommServer> hostServer;
        if (FAILED(m_commModule->CreateCommServer(hostServer.Out())) || !hostServer)
            return S_OK;
        plat::CComPtr<TransparentCommServer> transparent = CreateTransparentCommServer();
        if (!transparent)
            return S_OK;
        transparent->Bind(m_context, this, hostServer.Get());
        // The raw pointer is listed before Detach hands the caller the reference, so the manager
        // can unbind the server later without holding a count.
        m_commServers.push_back(transparent.Get());
        *server = static_cast<ISDKCommServer*>(transparent.Detach());
        return S_OK;
    });
}

HRESULT CSDKManager::GetObjectObserver(ISDKDDObjectID* objectId, ISDKObjectObserver** observer)
{
    // A null id is E_POINTER even before activation, when the observer request itself would be
    // refused.
    if (!objectId)
        return E_POINTER;
    if (!m_observerManager)
        return AnswerNone(observer);
    return m_observerManager->GetObjectObserver(objectId, observer);
}

HRESULT CSDKManager::get_DDInformation(ISDKDDInformation2** information)
{
    return m_ddInformation.CopyTo(information);
}

HRESULT CSDKManager::get_DDProcessing(ISDKDDProcessing** processing)
{
    return m_ddProcessing.CopyTo(processing);
}

HRESULT CSDKManager::GetObjectID(LONG offline, BSTR name, ISDKDDObjectID** objectId)
{
    if (!objectId)
        return E_POINTER;
    *objectId = nullptr;
    // The output is cleared first, so an unknown name, a missing store or a failed ID read answers
    // S_OK with null.
    return dtm::Guarded([&] {
        if (const std::optional<LONG> id = DefinitionId(offline, name))
            *objectId = CreateSDKDDObjectID(offline, *id).Detach();
        return S_OK;
    });
}

HRESULT CSDKManager::Print(VARIANT)
{
    return E_NOTIMPL;
}

HRESULT CSDKManager::GetInstanceRelatedPath(BSTR* path)
{
    return m_dtm ? m_dtm->GetInstanceRelatedPath(path) : E_FAIL;
}

HRESULT CSDKManager::GetProjectRelatedPath(BSTR* path)
{
    return m_dtm ? m_dtm->GetProjectRelatedPath(path) : E_FAIL;
}

// ---- ISDKManagerCfg ----

HRESULT CSDKManager::SetCommModule(ICommunicationSDK* module)
{
    m_commModule = module;
    return S_OK;
}

HRESULT CSDKManager::SetDtm(IDtmSDK* dtm)
{
    m_dtm = dtm;
    return S_OK;
}

// ---- ISDK2StdCode ----

HRESULT CSDKManager::GetFunctions(BSTR* result, VARIANT_BOOL* done)
{
    return AnswerNothing(result, done);
}


HRESULT CSDKManager::Initialize(IDDContext* context, VARIANT_BOOL* done)
{
    if (!done)
        return E_POINTER;
    *done = VARIANT_FALSE;
    if (!context || HasCompanions())
        return S_OK;
    return dtm::Guarded([&] {
        // The context must be stored first: AskOnline, UpdateBusName and DeviceSettingsKey all
        // read through m_context.
        m_context = context;
        m_online = AskOnline();
        // State 1 (going offline) is never set here, only 0 or 2.
        m_connectionState = m_online ? kConnected : kOffline;
        UpdateBusName();
        const std::u16string deviceKey = DeviceSettingsKey();
        m_exclusiveWaitCycle = ReadDeviceSetting(deviceKey, u"SDKExclusiveCommWaitCycle", 1);
        // Only exactly 1 disables the refresh; 0 or 2 keep it. A value of another size reads as 1
        // and so disables it.
        m_refreshDisabled = ReadDeviceSetting(deviceKey, u"SDKExclusiveCommDisableRefresh", 0) == 1;
        // Start-up modules met here may call DynActivate, which needs the context kept above.
        ReadSdkConfiguration(ConfigurationFile(), *this);
        *done = VARIANT_TRUE;
        return S_OK;
    });
}

// ---- operations inside the deliverable ----

bool CSDKManager::DynActivate()
{
    // Once activated, the companions are not rebuilt.
    if (m_activated)
        return true;
    // Each companion is made only when missing. After a failed call, m_activated stays false and
    // the next call keeps the ones already made, building only the rest.
    if (!m_observerManager) {
        plat::CComPtr<CKVXObserverManager> observerManager = plat::CreateComObject<CKVXObserverManager>();
        if (!observerManager)
            return false;
        observerManager->CreateTarget();
        observerManager->Initialize(m_context, this);
        m_observerManager = std::move(observerManager);
    }
    if (!m_ddInformation) {
        plat::CComPtr<CSDKDDInformation> information = CreateSDKDDInformation();
        // An information object whose SetContext fails is dropped and activation stops before the
        // processing is made.
        if (!information || FAILED(information->get_SetContext(m_context, this)))
            return false;
        m_ddInformation = std::move(information);
    }
    if (!m_ddProcessing) {
        plat::CComPtr<CSDKDDProcessing> processing = CreateSDKDDProcessing();
        if (!processing)
            return false;
        processing->Initialize(m_context);
        processing->CreateTarget();
        processing->SetManager(this);
        // The report below reaches nobody when the manager's state is this
        // one already.
        processing->SetConnectionState(AskOnline() ? CSDKDDProcessing::kOnline : CSDKDDProcessing::kOffline);
        m_ddProcessing = std::move(processing);
    }
    m_activated = true;
    // Only after all three companions exist is the current online state reported through the
    // observer manager.
    m_observerManager->NotifyConnectionStatusChange(AskOnline() ? VARIANT_TRUE : VARIANT_FALSE);
    return true;
}

bool CSDKManager::RequestExclusive(ISDKCommServer* hostServer, ISDKAsyncStatus* status)
{
    if (!hostServer)
        return false;
    if (m_observerManager)
        return m_observerManager->RequestExclusive(hostServer, status);
    // Without an observer manager nothing is observed, so no refresh is needed on this path.
    return SUCCEEDED(hostServer->RequestExclusive(status));
}

bool CSDKManager::ReleaseExclusive(ISDKCommServer* hostServer)
{
    if (!hostServer)
        return false;
    if (!m_observerManager)
        return SUCCEEDED(hostServer->ReleaseExclusive());
    // The refresh follows only a release the observer manager accepted.
    if (!m_observerManager->ReleaseExclusive(hostServer))
        return false;
    if (!m_refreshDisabled)
        InvalidateAllVariables();
    return true;
}

void CSDKManager::AbandonExclusive(ISDKCommServer* hostServer)
{
    if (m_observerManager)
        m_observerManager->AbandonExclusive(hostServer);
}

bool CSDKManager::IsExclusiveActive() const
{
    return m_observerManager && m_observerManager->IsExclusive();
}

void CSDKManager::InvalidateAllVariables()
{
    if (m_observerManager)
        m_observerManager->InvalidateAllVariables();
}

void CSDKManager::ForgetCommServer(TransparentCommServer* server)
{
    std::erase(m_commServers, server);
}

// A module may keep its server beyond the manager: the server must no
// longer reach it.
void CSDKManager::UnbindCommServers()
{
    // The member is emptied before the loop, so a ForgetCommServer made during an Unbind finds it
    // empty and cannot disturb the iteration.
    for (TransparentCommServer* server : std::exchange(m_commServers, {}))
        server->Unbind();
}

void CSDKManager::DtmDescription(BSTR* description) const
{
    if (m_dtm)
        m_dtm->DtmDescription(description);
}

void CSDKManager::GetSystemTag(BSTR* tag) const
{
    if (m_dtm)
        m_dtm->GetSystemTag(tag);
}

std::int32_t CSDKManager::ReadDtmSetting(std::u16string_view name, std::int32_t defaultValue) const
{
    return ReadDeviceSetting(DeviceSettingsKey(), name, defaultValue);
}

std::u16string CSDKManager::DeviceSettingsKey() const
{
    // For a device name "Dev" the key is kDtmSettingsKey, a backslash and "Dev". An empty device
    // name leaves a trailing backslash.
    return std::u16string(kDtmSettingsKey) + u"\\" + DeviceName();
}

std::int32_t CSDKManager::ReadDeviceSetting(std::u16string_view deviceKey, std::u16string_view name,
                                            std::int32_t defaultValue)
{
    const plat::CRegistryStore& registry = plat::CRegistry::Machine();
    // Without the device's own key the default comes back at once; the common key is not
    // consulted.
    if (!registry.KeyExists(deviceKey))
        return defaultValue;
    plat::CRegistryValue value;
    // The device key's value wins; the common key is read only when that lookup fails.
    if (registry.GetValue(deviceKey, name, value) != plat::ERegistryResult::Ok &&
        registry.GetValue(kDtmSettingsKey, name, value) != plat::ERegistryResult::Ok)
        return defaultValue;
    const std::optional<std::uint32_t> number = value.DWord();
    // A value that is no DWORD gives 1, not the default: a string value under the key reads as 1.
    return number ? static_cast<std::int32_t>(*number) : 1;
}

plat::CComPtr<IDDInformation> CSDKManager::Information() const
{
    plat::CComPtr<IDDInformation> information;
    if (m_context)
        m_context->get_Information(information.Out());
    return information;
}

std::u16string CSDKManager::DeviceName() const
{
    const plat::CComPtr<IDDInformation> information = Information();
    plat::CBstr name;
    if (information)
        information->get_DeviceName(name.Out());
    return std::u16string(plat::BstrView(name.Get()));
}

std::filesystem::path CSDKManager::ConfigurationFile() const
{
    const plat::CComPtr<IDDInformation> information = Information();
    plat::CBstr dataPath;
    if (information)
        information->get_DataPath(dataPath.Out());
    // Without information the data path is empty, so the result is the bare file name.
    return plat::JoinPath(plat::Utf16ToUtf8(plat::BstrView(dataPath.Get())), kConfigurationFileName);
}

bool CSDKManager::AskOnline() const
{
    plat::CComPtr<IDDCommunication> communication;
    VARIANT_BOOL online = VARIANT_FALSE;
    // The chain stops at the first missing or failing link, and any of them gives false.
    return m_context && SUCCEEDED(m_context->get_Communication(communication.Out())) && communication &&
           SUCCEEDED(communication->IsOnline(&online)) && online != VARIANT_FALSE;
}

plat::CComPtr<IDDStatus> CSDKManager::Store(LONG offline) const
{
    plat::CComPtr<IDDStatus> store;
    const auto access = static_cast<i_enumDDAccessType>(StoreAccess(offline));
    // A failed lookup is reset so no partial output escapes; without a context the store stays
    // null.
    if (m_context && FAILED(m_context->get_Status(access, store.Out())))
        store.Reset();
    return store;
}

std::optional<LONG> CSDKManager::DefinitionId(LONG offline, BSTR name) const
{
    const plat::CComPtr<IDDStatus> store = Store(offline);
    plat::CComPtr<ICDDDefinition> definition;
    LONG id = 0;
    if (!store || FAILED(store->get_Definition(name, definition.Out())) || !definition ||
        FAILED(definition->get_ID(&id)))
        return std::nullopt;
    return id;
}

// The description processing goes first and the observer manager last,
// each when it exists; the description information is told that the
// manager goes, for a module that still holds it.
void CSDKManager::ReleaseCompanions()
{
    if (m_ddProcessing) {
        m_ddProcessing->DestroyTarget();
        m_ddProcessing->Unbind();
        m_ddProcessing.Reset();
    }
    if (m_ddInformation) {
        // Unbind comes before the reset, so a module still holding the information no longer
        // reaches this manager through it.
        m_ddInformation->Unbind();
        m_ddInformation.Reset();
    }
    // The hidden window goes before the object, so no late message reaches it.
    if (m_observerManager) {
        m_observerManager->Unbind();
        m_observerManager->DestroyTarget();
        m_observerManager.Reset();
    }
}

void CSDKManager::UpdateBusName()
{
    const plat::CComPtr<IDDInformation> information = Information();
    // Starts as the PROFIBUS type, so without information the name is "PROFIBUS".
    i_enumBusType busType = i_kvxbTPB;
    if (information)
        information->get_EDDType(&busType);
    m_busName = BusNameOf(busType);
}

const plat::SClassEntry& SDKManagerClassEntry()
{
    // Built once on the first call, it pairs the class id and ProgIds with the factory that
    // creates a CSDKManager.
    static const plat::SClassEntry entry{
        .clsid = plat::MakeGuid("B737A89D-A91D-4E57-A4EE-80CF2CB3A058"),
        .progId = u"Sidecar.SDKManager",
        .versionedProgId = u"Sidecar.SDKManager.1",
        .description = u"SDKManager Class",
        .typeLib = plat::MakeGuid("30BD0EB6-6C0C-4933-89A4-82A20EDD2E18"),
        .create = &plat::CreateInstanceOf<CSDKManager>,
    };
    return entry;
}
