#include "testsupport/RecordingSDKManager.h"

#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"

#include <cassert>
#include <utility>

namespace {

std::vector<plat::CComPtr<CRecordingSDKManager>>* g_madeSDKManagers = nullptr;

HRESULT CreateRecordingSDKManager(REFIID iid, void** object)
{
    plat::CComPtr<CRecordingSDKManager> manager = plat::CreateComObject<CRecordingSDKManager>();
    if (!manager)
        return E_OUTOFMEMORY;
    if (g_madeSDKManagers)
        g_madeSDKManagers->push_back(manager);
    return manager->QueryInterface(iid, object);
}

std::string SDKTextArg(BSTR text)
{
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
    delete std::exchange(g_madeSDKManagers, nullptr);
}

const std::vector<plat::CComPtr<CRecordingSDKManager>>& CRecordingSDKManager::CRegistration::Made() const
{
    return *g_madeSDKManagers;
}

const plat::CDispatchTable& CRecordingSDKManager::DispatchTable()
{
    return joinery::DispatchTableOf<CRecordingSDKManager, ISDK2StdCode>();
}

HRESULT CRecordingSDKManager::GetFunctions(BSTR*, VARIANT_BOOL*)
{
    m_calls.Record("GetFunctions", {});
    return S_OK;
}

HRESULT CRecordingSDKManager::GetDocumentation(LONG functionId, BSTR*, VARIANT_BOOL*)
{
    m_calls.Record("GetDocumentation", {NumberArg(functionId)});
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
    m_calls.Record("Initialize", {ObjectArg(context)}, {context});
    if (done)
        *done = VARIANT_TRUE;
    return S_OK;
}

HRESULT CRecordingSDKManager::StartActiveX(BSTR moduleProgId, LONG functionId, BSTR invokeId, IDispatch* container)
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
    return S_OK;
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
