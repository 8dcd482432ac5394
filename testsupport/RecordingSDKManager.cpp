/*
 * Implements the recording SDK manager and its class-table registration. While a CRegistration
 * lives, the class table holds a creation function. Each manager that function makes is kept in a
 * file-scope list, and if a journal is set, the manager's recorded calls are also copied into that
 * journal. The two file-scope pointers are the only state shared between the registration and the
 * creation function, which is why only one registration may exist at a time. Each interface method
 * records its name and arguments. GetDocumentation and Disconnecting also read scripted answers.
 */
#include "testsupport/RecordingSDKManager.h"

#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"

#include <cassert>
#include <utility>

namespace {

// Owned by the live CRegistration and null when there is none. Storing CComPtr keeps every listed
// manager alive until the registration is destroyed.
std::vector<plat::CComPtr<CRecordingSDKManager>>* g_madeSDKManagers = nullptr;
// Not owned. It is read only when a manager is created, so SetJournal affects managers made
// afterwards, not earlier ones.
CCallRecorder* g_sdkJournal = nullptr;

// These names must match the strings the members pass to Record, or the call is not journaled. The
// lambda captures the journal pointer at wiring time, so the journal must outlive every manager
// wired to it.
void JournalEveryCall(CCallRecorder& calls)
{
    for (const char* name : {"GetFunctions", "GetDocumentation", "GetPersistentData", "SetPersistentData",
                             "Initialize", "StartActiveX", "CloseActiveX", "Disconnecting", "SetCommModule", "SetDtm"})
        calls.OnCall(name, [journal = g_sdkJournal](const SRecordedCall& call) {
            // Copies the call under a prefixed name, for example "Initialize" becomes
            // "SDKManager.Initialize", keeping its arguments and objects.
            journal->Record("SDKManager." + call.name, call.arguments, call.objects);
        });
}

HRESULT CreateRecordingSDKManager(REFIID iid, void** object)
{
    plat::CComPtr<CRecordingSDKManager> manager = plat::CreateComObject<CRecordingSDKManager>();
    if (!manager)
        return E_OUTOFMEMORY;
    if (g_madeSDKManagers)
        g_madeSDKManagers->push_back(manager);
    if (g_sdkJournal)
        JournalEveryCall(manager->Calls());
    // Hands the requested interface to the caller with its own reference. The local CComPtr
    // releases its reference on return, while the list holds another.
    return manager->QueryInterface(iid, object);
}

std::string SDKTextArg(BSTR text)
{
    // Converts the BSTR to ANSI before formatting, so the recorded text matches the text arguments
    // of other doubles.
    return TextArg(CStrPP(plat::BstrToAnsi(text).c_str()));
}

} // namespace

CRecordingSDKManager::CRegistration::CRegistration()
{
    assert(!g_madeSDKManagers && "one SDK manager registration at a time");
    g_madeSDKManagers = new std::vector<plat::CComPtr<CRecordingSDKManager>>;
    m_cookie = plat::CClassTable::RegisterInProcess({.clsid = plat::MakeGuid("5B0E6C3A-7D1F-4E29-A8B4-1C9F2E7D6A53"),
                                                     .progId = u"Sidecar.SDKManager",
                                                     .versionedProgId = u"Sidecar.SDKManager.1",
                                                     .description = u"SDKManager Class",
                                                     .create = &CreateRecordingSDKManager});
}

CRecordingSDKManager::CRegistration::~CRegistration()
{
    plat::CClassTable::RevokeInProcess(m_cookie);
    // std::exchange sets the global to null before the delete, so a creation that runs after this
    // does not push into a freed list.
    delete std::exchange(g_madeSDKManagers, nullptr);
    g_sdkJournal = nullptr;
}

void CRecordingSDKManager::CRegistration::SetJournal(CCallRecorder* journal)
{
    g_sdkJournal = journal;
}

const std::vector<plat::CComPtr<CRecordingSDKManager>>& CRecordingSDKManager::CRegistration::Made() const
{
    return *g_madeSDKManagers;
}

const plat::CDispatchTable& CRecordingSDKManager::DispatchTable()
{
    return joinery::DispatchTableOf<CRecordingSDKManager, ISDK2StdCode>();
}

void* CRecordingSDKManager::FindInterface(REFIID iid)
{
    // Only ISDKManagerCfg is answered here, by casting to the second base. Every other IID is
    // passed to the dispatch base.
    if (iid == ISDKManagerCfg::kIid)
        return static_cast<ISDKManagerCfg*>(this);
    return CObject::FindInterface(iid);
}

HRESULT CRecordingSDKManager::GetFunctions(BSTR*, VARIANT_BOOL*)
{
    m_calls.Record("GetFunctions", {});
    return S_OK;
}

HRESULT CRecordingSDKManager::GetDocumentation(LONG functionId, BSTR* printData, VARIANT_BOOL* done)
{
    // Records the print text as it arrived, before any scripted replacement.
    m_calls.Record("GetDocumentation", {NumberArg(functionId), SDKTextArg(printData ? *printData : nullptr)});
    // The failure check comes first, so a scripted failure leaves printData and done untouched.
    if (m_calls.NextBool("GetDocumentation fails", false))
        return E_FAIL;
    const std::string text = m_calls.NextText("printData", {});
    // An empty scripted text keeps the caller's string. The old BSTR is freed before the new one
    // is detached into the out argument, so no string is leaked.
    if (printData && !text.empty()) {
        SysFreeString(*printData);
        *printData = plat::CBstr::FromAnsi(text).Detach();
    }
    if (done)
        *done = m_calls.NextBool("GetDocumentation", false) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CRecordingSDKManager::GetPersistentData(VARIANT*)
{
    m_calls.Record("GetPersistentData", {});
    return S_OK;
}

HRESULT CRecordingSDKManager::SetPersistentData(VARIANT)
{
    m_calls.Record("SetPersistentData", {});
    return S_OK;
}

HRESULT CRecordingSDKManager::Initialize(IDDContext* context, VARIANT_BOOL* done)
{
    // The context is recorded both as an argument and as an object, so a test can compare the
    // pointer itself.
    m_calls.Record("Initialize", {ObjectArg(context)}, {context});
    if (done)
        *done = VARIANT_TRUE;
    return S_OK;
}

HRESULT CRecordingSDKManager::StartActiveX(BSTR moduleProgId, LONG functionId, BSTR invokeId, ISDKUIContainer* container)
{
    m_calls.Record("StartActiveX", {SDKTextArg(moduleProgId), NumberArg(functionId), SDKTextArg(invokeId),
                                    ObjectArg(container)},
                   {container});
    return S_OK;
}

HRESULT CRecordingSDKManager::CloseActiveX(LONG functionId, BSTR invokeId)
{
    m_calls.Record("CloseActiveX", {NumberArg(functionId), SDKTextArg(invokeId)});
    return S_OK;
}

HRESULT CRecordingSDKManager::Disconnecting()
{
    m_calls.Record("Disconnecting", {});
    // Answers with the scripted integer cast to HRESULT, or S_OK when none is scripted.
    return static_cast<HRESULT>(m_calls.NextInt("Disconnecting", S_OK));
}

HRESULT CRecordingSDKManager::SetCommModule(ICommunicationSDK* module)
{
    m_calls.Record("SetCommModule", {ObjectArg(module)}, {module});
    return S_OK;
}

HRESULT CRecordingSDKManager::SetDtm(IDtmSDK* dtm)
{
    m_calls.Record("SetDtm", {ObjectArg(dtm)}, {dtm});
    return S_OK;
}
