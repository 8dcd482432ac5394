/*
 * Implements the Context automation object. Init builds the library core and the components it
 * owns in a fixed order, and records the core in a process-wide set that LiveLibraryContext
 * checks. Each IDDContext member runs through WithCore, WithCoreInto or Answer, which answer
 * E_FAIL when there is no core or when an exception is thrown. Each service getter makes a fresh
 * object per call and binds it to the core or adaptor, the registry and this Context. Request
 * picks, per thread, this Context or an advised marshaler by the mode read at construction.
 * Destruction removes the core from the live set before disconnecting it, then deletes the
 * components and the core.
 */
#include "core/com/Context.h"

#include "core/automation/AutomationConversions.h"
#include "core/automation/ObjectRegistry.h"
#include "core/automation/TypesFactory.h"
#include "core/automation/Wrapper.h"
#include "core/com/ComCommunication.h"
#include "core/com/ComError.h"
#include "core/com/ComGUI.h"
#include "core/com/ComInformation.h"
#include "core/com/ComProcessingModel.h"
#include "core/com/ComStatus.h"
#include "core/com/CommunicationAdaptor.h"
#include "core/com/TraceConnector.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/ErrorHandler.h"
#include "core/processing/LibraryContext.h"
#include "core/processing/ProcessingModelInterface.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ClassTable.h"
#include "platform/loop/EventLoop.h"
#include "platform/registry/Registry.h"

#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>

namespace {

// The cores of the live Contexts of the process: Contexts of several
// threads add and remove theirs.
class CLiveContextCores {
public:
    // A function-local static, built on the first call; C++ makes that first construction
    // thread-safe.
    static CLiveContextCores& Instance()
    {
        static CLiveContextCores cores;
        return cores;
    }

    // A set ignores a second Add of the same address, and Remove of an unknown address does
    // nothing.
    void Add(const ILibraryContext* core)
    {
        const std::lock_guard lock(m_mutex);
        m_cores.insert(core);
    }
    void Remove(const ILibraryContext* core)
    {
        const std::lock_guard lock(m_mutex);
        m_cores.erase(core);
    }
    bool Contains(const ILibraryContext* core) const
    {
        const std::lock_guard lock(m_mutex);
        return m_cores.contains(core);
    }

private:
    mutable std::mutex m_mutex;
    // Holds addresses only and owns nothing: an address stays here from BuildCore until
    // DestroyCore removes it.
    std::set<const ILibraryContext*> m_cores;
};

// Read once per Context from the machine-wide registry. A missing value gives kDefaultMarshalMode
// (1); any other number is kept as it is read.
std::uint32_t ReadMarshalMode()
{
    return plat::CRegistry::ReadMachineDWord(CContext::kSettingsKey, CContext::kMarshalModeValue)
        .value_or(CContext::kDefaultMarshalMode);
}

// A new service object of the Context, bound by `bind`; null when it cannot
// be made or bound.
template <typename T, typename I, typename Bind>
HRESULT AnswerBoundObject(I** result, Bind&& bind)
{
    plat::CComPtr<T> object = plat::CreateComObject<T>();
    if (!object)
        return E_OUTOFMEMORY;
    // A failed bind returns its own code before QueryInterface, so the caller's slot is not
    // written.
    const HRESULT bound = bind(*object);
    if (FAILED(bound))
        return bound;
    return object->QueryInterface(I::kIid, reinterpret_cast<void**>(result));
}

} // namespace

ILibraryContext* LiveLibraryContext(LONG_PTR address)
{
    // The pointer is only compared, never dereferenced, before Contains approves it, so any
    // integer can be tested. Address 0 fails the first test.
    auto* core = reinterpret_cast<ILibraryContext*>(address);
    return core && CLiveContextCores::Instance().Contains(core) ? core : nullptr;
}

const plat::CDispatchTable& CContext::DispatchTable()
{
    return joinery::DispatchTableOf<CContext, IDDContext>();
}

// The registry is made with new and is never deleted by the Context, only closed. m_threadId is
// the constructing thread, which Request compares against.
CContext::CContext()
    : m_registry(new CObjectRegistry), m_marshalMode(ReadMarshalMode()),
      m_threadId(plat::CEventLoop::Current().ThreadId())
{
}

CContext::~CContext()
{
    // The SDK manager is released first because it was initialized with this Context. The GUI is
    // detached from the registry before the registry is closed, and the marshalers go last.
    m_sdkManager.Reset();
    DestroyCore();
    if (m_gui) {
        m_gui->SetObjectRegistry(nullptr);
        m_gui.Reset();
    }
    m_registry->Close();
    m_tracer.Reset();
    m_marshalers.clear();
}

void CContext::FinalRelease()
{
    // A reference taken and dropped while the Context goes (a sink calling
    // back during the core's Disconnect) must not delete it a second time.
    SetRefCount(1);
}

void* CContext::FindInterface(REFIID iid)
{
    // Only the two second-dispatch faces are answered here; every other IID, IDDContext included,
    // goes to the base.
    if (iid == IDDContextMarshal::kIid)
        return static_cast<IDDContextMarshal*>(this);
    if (iid == IDDContextPointer::kIid)
        return static_cast<IDDContextPointer*>(this);
    return CObject::FindInterface(iid);
}

template <typename Body>
HRESULT CContext::WithCore(Body&& body)
{
    return dtm::Guarded([&] {
        if (!m_core)
            return E_FAIL;
        return body(*m_core);
    });
}

template <typename T, typename Body>
HRESULT CContext::WithCoreInto(T* result, Body&& body)
{
    // The core is checked before the slot, so before Init a null slot yields E_FAIL, not
    // E_POINTER.
    if (!m_core)
        return E_FAIL;
    if (!result)
        return E_POINTER;
    return WithCore(std::forward<Body>(body));
}

template <typename I, typename Body>
HRESULT CContext::Answer(I** result, Body&& body)
{
    return WithCoreInto(result, [&](ILibraryContext& core) {
        // A body that answers S_OK with a null answer (no GUI, no tracer) writes null into the
        // caller's slot. On failure the caller's slot keeps whatever it held.
        I* answer = nullptr;
        const HRESULT hr = body(core, &answer);
        if (SUCCEEDED(hr))
            *result = answer;
        return hr;
    });
}

// ---- Init ----

HRESULT CContext::Init(BSTR deviceName)
{
    // Rejecting a second Init before anything is built keeps a Context from ever owning two cores.
    if (m_core)
        return E_FAIL;
    return dtm::Guarded([&] {
        BuildCore(deviceName);
        return S_OK;
    });
}

void CContext::BuildCore(BSTR deviceName)
{
    // The core enters the live set before its components exist. LoadDeviceLibrary runs last, so it
    // meets the core with every component already attached.
    m_core = NewLibraryContext();
    CLiveContextCores::Instance().Add(m_core.get());
    CreateComponents();
    ConnectTracer();
    ConnectGUI();
    CreateSDKManager();
    m_core->LoadDeviceLibrary(BSTRToText(deviceName));
}

void CContext::CreateComponents()
{
    // Each component is owned by a unique_ptr of the Context and handed to the core as a raw
    // pointer.
    m_adaptor = std::make_unique<CCommunicationAdaptor>(m_registry, false);
    m_core->putCommunication(m_adaptor.get());
    m_errorHandler = NewErrorHandler();
    m_core->putErrorHandler(m_errorHandler.get());
    m_offlineStore = NewOfflineDataStore();
    m_core->putDataStore(i_ddmaTOffline, m_offlineStore.get());
    m_onlineStore = NewOnlineDataStore();
    m_core->putDataStore(i_ddmaTOnline, m_onlineStore.get());
    m_processingModel = NewProcessingModel();
    m_core->putProcessingModel(m_processingModel.get());
}

void CContext::ConnectTracer()
{
    CTraceConnector* tracer = nullptr;
    // Throwing here makes Init answer E_FAIL, with the GUI and the SDK manager not made and the
    // device library not loaded.
    if (FAILED(CreateTraceConnector(&tracer)))
        throw std::runtime_error("the trace connector cannot be made");
    m_tracer = tracer;
    // The core gets the tracer's inner core by address, which stays valid while m_tracer holds the
    // tracer.
    m_core->putTracer(&m_tracer->Core());
}

void CContext::ConnectGUI()
{
    m_gui = plat::CreateComObject<ComGUI>();
    if (!m_gui)
        throw std::runtime_error("the GUI dispatcher cannot be made");
    // The GUI shares the Context's registry and is given this Context itself; the header notes it
    // holds the Context until Disconnect.
    m_gui->SetObjectRegistry(m_registry);
    m_gui->Initialize(static_cast<IDDContext*>(this));
    m_core->putGUI(m_gui.Get());
}

void CContext::CreateSDKManager()
{
    // The result is ignored. On failure m_sdkManager stays null, which InitProcessingModel and
    // get_SDKManager both allow for.
    plat::CreateInstanceByName(kSDKManagerClassName, ISDK2StdCode::kIid, m_sdkManager.OutVoid());
}

// ---- the rest of IDDContext ----

HRESULT CContext::InitProcessingModel()
{
    return WithCore([&](ILibraryContext& core) {
        core.InitProcessingModel();
        if (m_sdkManager) {
            VARIANT_BOOL done = VARIANT_FALSE;
            // The done flag and the HRESULT are both ignored, so an SDK manager that fails still
            // leaves S_OK.
            m_sdkManager->Initialize(static_cast<IDDContext*>(this), &done);
        }
        return S_OK;
    });
}

HRESULT CContext::QueryDisconnect(VARIANT_BOOL* result)
{
    return WithCoreInto(result, [&](ILibraryContext& core) {
        *result = dtm::ToVariantBool(core.QueryDisconnect());
        return S_OK;
    });
}

HRESULT CContext::Disconnect()
{
    return WithCore([](ILibraryContext& core) {
        core.Disconnect();
        return S_OK;
    });
}

HRESULT CContext::SetMainCommunicationObject(IDDCommunication* communication)
{
    // The core argument is unused, but going through WithCore makes the call answer E_FAIL before
    // Init, when m_adaptor does not exist yet.
    return WithCore([&](ILibraryContext&) {
        m_adaptor->SetMainCommunicationObject(communication);
        return S_OK;
    });
}

HRESULT CContext::get_TypesFactory(IKVXPBTypesFactory** result)
{
    return Answer(result, [&](ILibraryContext&, IKVXPBTypesFactory** answer) {
        *answer = NewTypesFactory(*m_registry, static_cast<IDDContext*>(this));
        // A null factory is reported as E_OUTOFMEMORY.
        return *answer ? S_OK : E_OUTOFMEMORY;
    });
}

HRESULT CContext::get_ProcessingModel(IDDProcessingModel** result)
{
    return Answer(result, [&](ILibraryContext& core, IDDProcessingModel** answer) {
        return AnswerBoundObject<ComProcessingModel>(answer, [&](ComProcessingModel& model) {
            return model.Bind(core.getProcessingModel(), m_registry, static_cast<IDDContext*>(this));
        });
    });
}

HRESULT CContext::get_DDDTMGUI(IDDGUI** result)
{
    return Answer(result, [&](ILibraryContext&, IDDGUI** answer) {
        return m_gui ? m_gui->QueryInterface(IDDGUI::kIid, reinterpret_cast<void**>(answer)) : S_OK;
    });
}

HRESULT CContext::get_ErrorHandler(IDDError** result)
{
    return Answer(result, [&](ILibraryContext& core, IDDError** answer) {
        return AnswerBoundObject<ComError>(
            answer, [&](ComError& error) { return error.Bind(&core, static_cast<IDDContext*>(this)); });
    });
}

HRESULT CContext::get_Information(IDDInformation** result)
{
    return Answer(result, [&](ILibraryContext& core, IDDInformation** answer) {
        return AnswerBoundObject<ComInformation>(answer, [&](ComInformation& information) {
            return information.Bind(&core, static_cast<IDDContext*>(this));
        });
    });
}

HRESULT CContext::get_Status(i_enumDDAccessType mode, IDDStatus** result)
{
    return Answer(result, [&](ILibraryContext& core, IDDStatus** answer) {
        return AnswerBoundObject<ComStatus>(answer, [&](ComStatus& status) {
            // The mode passes unchanged to ComStatus, which picks the store.
            return status.Bind(&core, mode, m_registry, static_cast<IDDContext*>(this));
        });
    });
}

HRESULT CContext::get_Tracer(IDDTracer** result)
{
    return Answer(result, [&](ILibraryContext&, IDDTracer** answer) {
        return m_tracer ? m_tracer->QueryInterface(IDDTracer::kIid, reinterpret_cast<void**>(answer)) : S_OK;
    });
}

HRESULT CContext::get_Communication(IDDCommunication** result)
{
    return Answer(result, [&](ILibraryContext&, IDDCommunication** answer) {
        return AnswerBoundObject<ComCommunication>(answer, [&](ComCommunication& communication) {
            // Bound to the adaptor the core itself uses, not to the core, so its calls travel the
            // same communication path.
            return communication.Bind(m_adaptor.get(), m_registry, static_cast<IDDContext*>(this));
        });
    });
}

HRESULT CContext::put_LanguageIdentifier(BSTR value)
{
    return WithCore([&](ILibraryContext& core) {
        core.putLanguage(BSTRToText(value));
        return S_OK;
    });
}

HRESULT CContext::get_LanguageIdentifier(BSTR* result)
{
    return WithCoreInto(result, [&](ILibraryContext& core) { return StoreText(result, core.getLanguage()); });
}

HRESULT CContext::get_SDKManager(ISDK2StdCode** result)
{
    return Answer(result, [&](ILibraryContext&, ISDK2StdCode** answer) {
        // Gives null with S_OK when no SDK manager was made.
        return m_sdkManager.CopyTo(answer);
    });
}

// ---- IDDContextMarshal ----

HRESULT CContext::Request(LONG threadId, IDDContext** result)
{
    // A null slot answers E_FAIL here, not E_POINTER.
    if (!result)
        return E_FAIL;
    return dtm::Guarded([&] {
        // Mode 1 answers this Context for every thread. Mode 2 always consults the marshaler map,
        // even for the Context's own thread. With mode 3 and threadId equal to m_threadId the
        // answer is this Context; otherwise the map is used. A threadId of -1 casts to 4294967295
        // and so never matches.
        const bool answersItself = m_marshalMode == kDefaultMarshalMode ||
                                   (m_marshalMode != kAlwaysMarshalMode &&
                                    static_cast<std::uint32_t>(threadId) == m_threadId);
        if (answersItself) {
            *result = static_cast<IDDContext*>(this);
            AddRef();
            return S_OK;
        }
        const auto found = m_marshalers.find(threadId);
        *result = nullptr;
        // A thread with no advised marshaler gets null with S_OK.
        return found == m_marshalers.end() ? S_OK : found->second.CopyTo(result);
    });
}

HRESULT CContext::Advise(LONG threadId, IDDContext* marshaler, LONG* adviseId)
{
    if (!marshaler || !adviseId)
        return E_FAIL;
    *adviseId = -1;
    return dtm::Guarded([&] {
        // try_emplace keeps the first marshaler of a thread. A second Advise for that thread still
        // registers the new marshaler's face with the GUI.
        m_marshalers.try_emplace(threadId, marshaler);
        const plat::CComPtr<IDDGUIManage> manage = GUIManage();
        plat::CComPtr<IDDGUIMarshal> marshalFace;
        if (manage && SUCCEEDED(marshaler->QueryInterface(IDDGUIMarshal::kIid, marshalFace.OutVoid())))
            manage->AdviseMarshal(marshalFace.Get(), adviseId);
        return S_OK;
    });
}

HRESULT CContext::Unadvise(LONG threadId, LONG adviseId)
{
    return dtm::Guarded([&] {
        const auto found = m_marshalers.find(threadId);
        // An unknown thread gives E_FAIL. A known thread's adviseId is passed to the GUI
        // unchecked, -1 included.
        if (found == m_marshalers.end())
            return E_FAIL;
        m_marshalers.erase(found);
        if (const plat::CComPtr<IDDGUIManage> manage = GUIManage())
            manage->UnAdviseMarshal(adviseId);
        return S_OK;
    });
}

plat::CComPtr<IDDGUIManage> CContext::GUIManage() const
{
    plat::CComPtr<IDDGUIManage> manage;
    // The QueryInterface result is ignored; a GUI without the face leaves manage null.
    if (m_core && m_gui)
        m_gui->QueryInterface(IDDGUIManage::kIid, manage.OutVoid());
    return manage;
}

// ---- IDDContextPointer ----

HRESULT CContext::GetContextPtr(LONG_PTR* address)
{
    // There is no core check, so before Init the address written is 0.
    if (!address)
        return E_POINTER;
    *address = reinterpret_cast<LONG_PTR>(m_core.get());
    return S_OK;
}

// ---- destruction ----

void CContext::DestroyCore()
{
    if (!m_core)
        return;
    // Removing the core from the live set first means LiveLibraryContext stops accepting it before
    // Disconnect runs.
    CLiveContextCores::Instance().Remove(m_core.get());
    try {
        m_core->Disconnect();
    } catch (...) {
        // The components go below whatever their disconnection answered.
    }
    // The components are deleted while the core still holds their raw pointers; the core itself is
    // deleted last.
    m_adaptor.reset();
    m_errorHandler.reset();
    m_offlineStore.reset();
    m_onlineStore.reset();
    m_processingModel.reset();
    m_core.reset();
}

const plat::SClassEntry& ContextClassEntry()
{
    // Built on the first call and shared by every later call.
    static const plat::SClassEntry entry{
        .clsid = plat::MakeGuid("A85602E3-F910-4906-A153-1EBC52FDF0F7"),
        .progId = u"Devlore.Context",
        .versionedProgId = u"Devlore.Context.1",
        .description = u"Context Class",
        .create = &plat::CreateInstanceOf<CContext>,
    };
    return entry;
}
