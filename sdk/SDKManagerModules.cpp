// The SDK manager's module registry: the configuration file's entries,
// modules created at start-up and on request, destroyed on request,
// extension panels started and closed for the panel host, the printable
// modules told to the print modules, and the queue of print requests.
#include "sdk/SDKManager.h"

#include "core/automation/Wrapper.h"
#include "platform/base/CodePage.h"
#include "platform/com/ClassTable.h"
#include "platform/com/SafeArray.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/Windowing.h"
#include "sdk/QuestionRound.h"

#include <string>

namespace {

// AnnouncePrintableModules sends the printable list only to live modules whose moduleType equals
// this text exactly.
constexpr std::u16string_view kPrintModuleType = u"PrintModule";

// Both the answers to module requests and the elements of the printable array carry a module
// through this IDispatch conversion.
plat::CVariant DispatchVariant(ISDKModule* module)
{
    return plat::CVariant(static_cast<IDispatch*>(module));
}

// A null module, from an unknown id or a failed creation, still ends the request with
// kRequestEnded; only the result it carries differs.
void AnswerRequest(ISDKAsyncStatus& status, ISDKModule* module)
{
    status.putResult(DispatchVariant(module));
    status.putStatus(CSDKManager::kRequestEnded);
}

// The values both kinds of record take from an entry.
template <typename Record>
Record RecordOf(const SSDKModuleEntry& entry)
{
    // Fields that belong to one kind only, such as invokeId, container and ownApartment, are left
    // for the caller to set.
    Record record;
    record.id = entry.id;
    record.progId = entry.progId;
    record.initialization = entry.initialization;
    record.moduleType = entry.moduleType;
    record.functionId = entry.functionId;
    record.isPrintable = entry.isPrintable;
    record.isSDKPrintable = entry.isSDKPrintable;
    record.usesImportExport = entry.usesImportExport;
    return record;
}

// An in-process instance of the ProgID's class, as an extension module.
plat::CComPtr<ISDKModule> MakeModule(const std::u16string& progId)
{
    // Either step failing gives null and drops the HRESULT, so callers only learn whether a module
    // exists.
    CLSID clsid{};
    plat::CComPtr<ISDKModule> module;
    if (FAILED(CLSIDFromProgID(progId.c_str(), &clsid))
        || FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, ISDKModule::kIid, module.OutVoid())))
        return nullptr;
    return module;
}

} // namespace

// ---- entries ----

bool CSDKManager::AddModule(const SSDKModuleEntry& entry)
{
    // GUI entries are only recorded here and started later through StartActiveX or
    // RequestGuiFunction. A duplicate id in either list is refused with false, and the first entry
    // is kept.
    if (entry.isGUI) {
        if (FindGuiEntry(entry.id))
            return false;
        m_guiEntries.push_back(RecordOf<SGUIModuleRecord>(entry));
        return true;
    }
    if (FindSdkModule(entry.id))
        return false;
    SSDKModuleRecord record = RecordOf<SSDKModuleRecord>(entry);
    record.ownApartment = entry.ownApartment;
    // A start-up module is created and initialized now. Any other module is recorded uncreated and
    // is created on its first RequestModule. If activation or creation fails, the entry is not
    // added at all.
    if (entry.launch == SSDKModuleEntry::kStartUp) {
        if (!DynActivate() || !(record.module = NewModule(record)))
            return false;
        record.created = true;
        // Initialize comes after NewModule, which has already told the module the connection state
        // and the language.
        InitializeModule(*record.module, record.id, kSdkModuleFunctionId, record.initialization);
    }
    m_sdkModules.push_back(std::move(record));
    return true;
}

// The pointer points into m_sdkModules and holds only until that vector next grows or shrinks.
// Callers therefore look a record up again after calling out to modules.
SSDKModuleRecord* CSDKManager::FindSdkModule(std::u16string_view id)
{
    for (SSDKModuleRecord& record : m_sdkModules)
        if (record.id == id)
            return &record;
    return nullptr;
}

const SGUIModuleRecord* CSDKManager::FindGuiEntry(std::u16string_view id) const
{
    for (const SGUIModuleRecord& entry : m_guiEntries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// Used by StartActiveX; the first entry with the function id wins.
const SGUIModuleRecord* CSDKManager::FindGuiEntry(std::int32_t functionId) const
{
    for (const SGUIModuleRecord& entry : m_guiEntries)
        if (entry.functionId == functionId)
            return &entry;
    return nullptr;
}

// ---- creation ----

plat::CComPtr<ISDKModule> CSDKManager::NewModule(const SSDKModuleRecord& record)
{
    // A module that wants its own apartment is made by ProgID through m_apartment; any other is
    // created in-process here.
    plat::CComPtr<ISDKModule> module
        = record.ownApartment ? NewApartmentModule(record.progId) : MakeModule(record.progId);
    if (module)
        TellConnectionAndLanguage(*module);
    return module;
}

plat::CComPtr<ISDKModule> CSDKManager::NewApartmentModule(const std::u16string& progId)
{
    // Any result but S_OK counts as failure, S_FALSE included.
    if (m_apartment->StartApartment() != S_OK)
        return nullptr;
    const plat::CBstr name(progId);
    plat::CComPtr<IUnknown> object;
    plat::CComPtr<ISDKModule> module;
    // An object that is created but lacks ISDKModule leaves module null.
    if (SUCCEEDED(m_apartment->CreateModule(name.Get(), object.Out())))
        object->QueryInterface(ISDKModule::kIid, module.OutVoid());
    return module;
}

void CSDKManager::InitializeModule(ISDKModule& module, const std::u16string& id, LONG functionId,
                                   const std::u16string& initialization)
{
    const plat::CBstr idText(id);
    const plat::CBstr initializationText(initialization);
    dtm::Guarded([&] {
        return module.Initialize(idText.Get(), functionId, initializationText.Get(), static_cast<ISDKManager*>(this));
    });
}

void CSDKManager::TellConnectionAndLanguage(ISDKModule& module)
{
    const plat::CBstr busName(m_busName);
    // A new module only hears kConnected or kOffline, chosen by AskOnline, never the going-offline
    // state.
    const LONG state = AskOnline() ? kConnected : kOffline;
    dtm::Guarded([&] { return module.OnConnectionStatusChange(busName.Get(), state); });
    const plat::CBstr language(LanguageIdentifier());
    dtm::Guarded([&] { return module.OnLanguageIDChange(language.Get()); });
}

// Before the activation there is no description information: a module
// created then hears an empty language.
std::u16string CSDKManager::LanguageIdentifier() const
{
    plat::CBstr language;
    // A failing query gives an empty identifier as well.
    if (m_ddInformation && FAILED(m_ddInformation->get_LanguageIdentifier(language.Out())))
        return {};
    return std::u16string(plat::BstrView(language.Get()));
}

// ---- ISDKManager ----

HRESULT CSDKManager::RequestModule(BSTR id, ISDKAsyncStatus* status)
{
    const std::u16string_view name = plat::BstrView(id);
    // A GUI entry is only started while a DTM is present. Otherwise the id falls through to the
    // SDK modules, and if none matches there the request ends with a null result.
    if (const SGUIModuleRecord* entry = FindGuiEntry(name); entry && m_dtm) {
        RequestGuiFunction(*entry, status);
        return S_OK;
    }
    const plat::CComPtr<ISDKModule> module = RequestedModule(name);
    // Without a status the caller gets no answer, but the module may still be created.
    if (status)
        AnswerRequest(*status, module.Get());
    return S_OK;
}

// The module is told the connection and the language before its record
// takes it; those calls may come back into the manager, so the record is
// looked up again afterwards.
plat::CComPtr<ISDKModule> CSDKManager::RequestedModule(std::u16string_view id)
{
    const SSDKModuleRecord* found = FindSdkModule(id);
    if (!found)
        return nullptr;
    if (found->created)
        return found->module;
    // The record is copied because the pointer found above may not survive the calls made into the
    // new module.
    const SSDKModuleRecord entry = *found;
    UpdateBusName();
    plat::CComPtr<ISDKModule> module = NewModule(entry);
    SSDKModuleRecord* record = FindSdkModule(id);
    if (!module || !record)
        return nullptr;
    // If a callback created the module in the meantime, that instance is kept, and the new one is
    // dropped without Initialize.
    if (record->created)
        return record->module;
    record->module = module;
    record->created = true;
    InitializeModule(*module, entry.id, kSdkModuleFunctionId, entry.initialization);
    return module;
}

void CSDKManager::RequestGuiFunction(const SGUIModuleRecord& entry, ISDKAsyncStatus* status)
{
    VARIANT_BOOL started = VARIANT_FALSE;
    // The start result reaches the status only as a null result on failure or refusal. On success
    // no result is set, and the request ends either way.
    const HRESULT hr = dtm::Guarded([&] { return m_dtm->StartFunction(entry.functionId, &started); });
    if (!status)
        return;
    if (FAILED(hr) || started == VARIANT_FALSE)
        status->putResult(DispatchVariant(nullptr));
    status->putStatus(kRequestEnded);
}

HRESULT CSDKManager::DestroyModule(BSTR id, LONG* result)
{
    const std::u16string name(plat::BstrView(id));
    // Every created module is asked before the lookup, even when the id names no created module,
    // and the round's outcome is not used.
    AskToDestroy(name);
    SSDKModuleRecord* record = FindSdkModule(name);
    if (!record || !record->created)
        return S_OK;
    // The module is moved out and its record erased before it is asked and disconnected, so
    // callbacks no longer find it. The index is computed from the record pointer before the erase.
    const plat::CComPtr<ISDKModule> module = std::move(record->module);
    m_sdkModules.erase(m_sdkModules.begin() + (record - m_sdkModules.data()));
    SettleDisconnectQuestion(*module);
    dtm::Guarded([&] { return module->Disconnect(); });
    // result is written only when a module was actually destroyed.
    if (result)
        *result = kModuleDestroyed;
    return S_OK;
}

void CSDKManager::AskToDestroy(std::u16string_view id)
{
    const plat::CBstr name(id);
    CQuestionRound::Run([&](CQuestionRound& round) {
        for (const SLiveModule& live : CreatedSdkModules()) {
            LONG answer = 0;
            const HRESULT asked = dtm::Guarded([&] { return live.module->QueryDestroyModule(name.Get(), &answer); });
            round.Note(asked, answer);
        }
    });
}

void CSDKManager::SettleDisconnectQuestion(ISDKModule& module)
{
    // The disconnect question is settled through CQuestionRound. Both callers disconnect the
    // module afterwards, whatever it answered.
    CQuestionRound::AskUntilSettled(
        [&](LONG* answer) { return dtm::Guarded([&] { return module.QueryDisconnect(answer); }); });
}

HRESULT CSDKManager::FdtPrint(BSTR text, IUnknown* caller)
{
    // Requests are only queued here. GetDocumentation with kPrintQueueFunction takes them later,
    // oldest first.
    m_printQueue.push_back({std::u16string(plat::BstrView(text)), plat::CComPtr<IUnknown>(caller)});
    return S_OK;
}

// ---- ISDK2StdCode ----

HRESULT CSDKManager::GetDocumentation(LONG functionId, BSTR* printData, VARIANT_BOOL* done)
{
    if (!printData || !done)
        return E_POINTER;
    // Each call takes at most one request and tells its caller kPrintTaken when the caller offers
    // ISDKAsyncStatus. The returned print data is always an empty text with done false.
    if (functionId == kPrintQueueFunction && !m_printQueue.empty()) {
        const SPrintRequest request = std::move(m_printQueue.front());
        m_printQueue.pop_front();
        plat::CComPtr<ISDKAsyncStatus> status;
        if (request.caller && SUCCEEDED(request.caller->QueryInterface(ISDKAsyncStatus::kIid, status.OutVoid())))
            dtm::Guarded([&] { return status->putStatus(kPrintTaken); });
    }
    *printData = plat::AllocBstr(u"");
    *done = VARIANT_FALSE;
    return *printData ? S_OK : E_OUTOFMEMORY;
}

HRESULT CSDKManager::StartActiveX(BSTR moduleProgId, LONG functionId, BSTR invokeId, ISDKUIContainer* container)
{
    // A missing container and a failed activation both return S_OK without starting anything.
    if (!container || !DynActivate())
        return S_OK;
    plat::CComPtr<ISDKModule> module;
    dtm::Guarded([&] { return container->StartSDKUI(moduleProgId, module.Out()); });
    if (!module) {
        ShowModulePointerMissed();
        return S_OK;
    }
    SGUIModuleRecord record;
    // A panel without a GUI entry takes its function id in decimal as its id, for example 42 gives
    // u"42", and gets an empty initialization text.
    if (const SGUIModuleRecord* entry = FindGuiEntry(functionId))
        record = *entry;
    else
        record.id = plat::Utf8ToUtf16(std::to_string(functionId));
    record.invokeId = std::u16string(plat::BstrView(invokeId));
    record.functionId = functionId;
    record.container = plat::CComPtr<ISDKUIContainer>(container);
    record.module = module;
    record.started = true;
    // The panel is listed before it is told the state and initialized, so callbacks during those
    // calls already see it as started.
    m_runningGuiModules.push_back(record);

    UpdateBusName();
    TellConnectionAndLanguage(*module);
    InitializeModule(*module, record.id, functionId, record.initialization);
    // Print modules hear the new list, which may now include this panel.
    AnnouncePrintableModules();
    return S_OK;
}

HRESULT CSDKManager::CloseActiveX(LONG, BSTR invokeId)
{
    const std::u16string_view invoke = plat::BstrView(invokeId);
    // Only the first record with the invoke id is looked at; if that record is not started, the
    // call ends without searching further.
    for (auto running = m_runningGuiModules.begin(); running != m_runningGuiModules.end(); ++running) {
        if (running->invokeId != invoke)
            continue;
        if (!running->started)
            return S_OK;
        // The record is moved out and erased before the disconnect calls, so callbacks no longer
        // see the panel. The container is released before Disconnect and the module after it.
        SGUIModuleRecord record = std::move(*running);
        m_runningGuiModules.erase(running);
        SettleDisconnectQuestion(*record.module);
        record.container.Reset();
        dtm::Guarded([&] { return record.module->Disconnect(); });
        record.module.Reset();
        // Print modules hear the list without the closed panel, unless nothing printable is left.
        AnnouncePrintableModules();
        return S_OK;
    }
    return S_OK;
}

void CSDKManager::ShowModulePointerMissed() const
{
    plat::CMessageBoxService::Current().Show(nullptr, u"Module pointer missed!", u"Sidecar", MB_OK);
}

// ---- live modules ----

std::vector<CSDKManager::SLiveModule> CSDKManager::CreatedSdkModules() const
{
    // The result holds module pointers of its own, so callers may walk it while the lists change.
    std::vector<SLiveModule> live;
    for (const SSDKModuleRecord& record : m_sdkModules)
        if (record.created)
            live.push_back({record.module, record.isSDKPrintable, record.moduleType});
    return live;
}

std::vector<CSDKManager::SLiveModule> CSDKManager::StartedGuiModules() const
{
    std::vector<SLiveModule> live;
    for (const SGUIModuleRecord& record : m_runningGuiModules)
        if (record.started)
            live.push_back({record.module, record.isSDKPrintable, record.moduleType});
    return live;
}

// The modules are taken before the first is called: a module may come back
// into the manager and change its lists.
void CSDKManager::ForEachLiveModule(const std::function<void(const SLiveModule&)>& visit) const
{
    // SDK modules come first, then panels, each in list order.
    std::vector<SLiveModule> live = CreatedSdkModules();
    std::vector<SLiveModule> panels = StartedGuiModules();
    live.insert(live.end(), std::make_move_iterator(panels.begin()), std::make_move_iterator(panels.end()));
    for (const SLiveModule& module : live)
        visit(module);
}

void CSDKManager::ForEachRunningGuiModule(const std::function<void(const SLiveModule&)>& visit) const
{
    // Only started panels are visited; SDK modules are left out.
    for (const SLiveModule& module : StartedGuiModules())
        visit(module);
}

// ---- printable modules ----

plat::CVariant CSDKManager::PrintableModules() const
{
    std::vector<ISDKModule*> printable;
    ForEachLiveModule([&](const SLiveModule& live) {
        if (live.isSDKPrintable)
            printable.push_back(live.module.Get());
    });
    if (printable.empty())
        return {};
    // A one-dimensional array with lower bound 0. An empty list returned earlier as an empty
    // VARIANT, so AnnouncePrintableModules sends nothing.
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(printable.size()));
    if (!array)
        return {};
    for (LONG index = 0; index < static_cast<LONG>(printable.size()); ++index) {
        plat::CVariant element = DispatchVariant(printable[static_cast<std::size_t>(index)]);
        // SafeArrayPutElement copies the VARIANT into the array, so element may be destroyed at
        // the end of each pass.
        SafeArrayPutElement(array, &index, &element);
    }
    return plat::CVariant::Array(VT_VARIANT, array);
}

void CSDKManager::AnnouncePrintableModules()
{
    const plat::CVariant printable = PrintableModules();
    // With no printable module, the print modules are not called at all.
    if (printable.vt == VT_EMPTY)
        return;
    ForEachLiveModule([&](const SLiveModule& live) {
        if (live.moduleType != kPrintModuleType)
            return;
        plat::CComPtr<ISDKPrintModule> printModule;
        // A module typed as a print module that lacks ISDKPrintModule is skipped.
        if (SUCCEEDED(live.module->QueryInterface(ISDKPrintModule::kIid, printModule.OutVoid())))
            dtm::Guarded([&] { return printModule->SetPrintableModules(printable); });
    });
}
