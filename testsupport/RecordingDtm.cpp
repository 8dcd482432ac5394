/*
 * Implements the DTM double. Each member funnels into one of three helpers: Event for
 * notifications, Question for Boolean answers and Read for property getters. Each helper logs the
 * call before checking m_failing, so failing calls still appear in the log. Property getters
 * answer from fields the test sets, while Question and GetFunctions take the script's answer.
 * FindInterface filters out withheld faces before the base lookup.
 */
#include "testsupport/RecordingDtm.h"

#include "platform/com/Bstr.h"

#include <algorithm>
#include <utility>

namespace {

std::string Ansi(BSTR text)
{
    return plat::BstrToAnsi(text);
}

std::string Flag(VARIANT_BOOL value)
{
    return BoolArg(value != VARIANT_FALSE);
}

std::string Number(const LONG* value)
{
    // A null pointer is logged as the word null; otherwise the pointed-to number is logged.
    return value ? NumberArg(*value) : "null";
}

template <typename Face>
HRESULT Hand(const plat::CComPtr<Face>& object, Face** result)
{
    *result = plat::CComPtr<Face>(object).Detach();
    return S_OK;
}

} // namespace

const plat::CDispatchTable& CRecordingDtm::DispatchTable()
{
    return joinery::DispatchTableOf<CRecordingDtm, IDtm>();
}

void CRecordingDtm::Withhold(REFIID face)
{
    // Kept free of duplicates, so one Offer is enough to bring a face back.
    if (std::find(m_withheld.begin(), m_withheld.end(), face) == m_withheld.end())
        m_withheld.push_back(face);
}

void CRecordingDtm::Offer(REFIID face)
{
    std::erase(m_withheld, face);
}

void* CRecordingDtm::FindInterface(REFIID iid)
{
    // Checked before the base lookup, so a withheld face is not found even though the class
    // implements it.
    if (std::find(m_withheld.begin(), m_withheld.end(), iid) != m_withheld.end())
        return nullptr;
    return CDispatchObject::FindInterface(iid);
}

HRESULT CRecordingDtm::Event(const char* name, std::vector<std::string> arguments)
{
    m_recorder.Record(name, std::move(arguments));
    // Events carry no scripted answer; only a failing name changes the result.
    return Failing(name) ? E_FAIL : S_OK;
}

HRESULT CRecordingDtm::Question(const char* name, std::vector<std::string> arguments, VARIANT_BOOL* result,
                                std::vector<void*> objects)
{
    m_recorder.Record(name, std::move(arguments), std::move(objects));
    // A failing call returns before the script is read, so a queued answer for that name stays for
    // the next call. The same holds for a null result pointer, which yields E_POINTER after
    // logging.
    if (Failing(name))
        return E_FAIL;
    if (!result)
        return E_POINTER;
    *result = m_recorder.NextBool(name, true) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

bool CRecordingDtm::Read(const char* property)
{
    m_recorder.Record(property, {});
    return !Failing(property);
}

// --- IDtm

HRESULT CRecordingDtm::Config(BSTR userInformation, VARIANT_BOOL* result)
{
    return Question("Config", {Ansi(userInformation)}, result);
}

HRESULT CRecordingDtm::Environment(BSTR systemTag, IFdtContainer* container, VARIANT_BOOL* result)
{
    // The container is logged as text and also passed as an object, as the communication is in
    // SetCommunication.
    return Question("Environment", {Ansi(systemTag), ObjectArg(container)}, result, {container});
}

HRESULT CRecordingDtm::GetFunctions(BSTR operationState, BSTR* result)
{
    m_recorder.Record("GetFunctions", {Ansi(operationState)});
    if (Failing("GetFunctions"))
        return E_FAIL;
    *result = plat::AllocBstrFromAnsi(m_recorder.NextText("GetFunctions", ""));
    return S_OK;
}

HRESULT CRecordingDtm::InitNew(BSTR deviceType, VARIANT_BOOL* result)
{
    return Question("InitNew", {Ansi(deviceType)}, result);
}

HRESULT CRecordingDtm::InvokeFunctionRequest(BSTR invokeId, BSTR functionCall, VARIANT_BOOL* result)
{
    return Question("InvokeFunctionRequest", {Ansi(invokeId), Ansi(functionCall)}, result);
}

HRESULT CRecordingDtm::PrepareToDelete(VARIANT_BOOL* result)
{
    return Question("PrepareToDelete", {}, result);
}

HRESULT CRecordingDtm::PrepareToRelease(VARIANT_BOOL* result)
{
    return Question("PrepareToRelease", {}, result);
}

HRESULT CRecordingDtm::PrepareToReleaseCommunication(VARIANT_BOOL* result)
{
    return Question("PrepareToReleaseCommunication", {}, result);
}

HRESULT CRecordingDtm::PrivateDialogEnabled(VARIANT_BOOL enabled, VARIANT_BOOL* result)
{
    return Question("PrivateDialogEnabled", {Flag(enabled)}, result);
}

HRESULT CRecordingDtm::ReleaseCommunication(VARIANT_BOOL* result)
{
    return Question("ReleaseCommunication", {}, result);
}

HRESULT CRecordingDtm::SetCommunication(IFdtCommunication* communication, VARIANT_BOOL* result)
{
    return Question("SetCommunication", {ObjectArg(communication)}, result, {communication});
}

HRESULT CRecordingDtm::SetLanguage(LONG languageId, VARIANT_BOOL* result)
{
    return Question("SetLanguage", {NumberArg(languageId)}, result);
}

// --- IDtmOnlineParameter

HRESULT CRecordingDtm::CancelAction(BSTR invokeId, VARIANT_BOOL* result)
{
    return Question("CancelAction", {Ansi(invokeId)}, result);
}

HRESULT CRecordingDtm::DownloadRequest(BSTR invokeId, BSTR parameterPath, VARIANT_BOOL* result)
{
    return Question("DownloadRequest", {Ansi(invokeId), Ansi(parameterPath)}, result);
}

HRESULT CRecordingDtm::UploadRequest(BSTR invokeId, BSTR parameterPath, VARIANT_BOOL* result)
{
    return Question("UploadRequest", {Ansi(invokeId), Ansi(parameterPath)}, result);
}

// --- IDtmChannel

HRESULT CRecordingDtm::GetChannels(ReadOnlyChannelCollection** result)
{
    if (!Read("GetChannels"))
        return E_FAIL;
    // Null until SetChannels is called; until then the caller gets a null collection and S_OK.
    return Hand(m_channels, result);
}

// --- IFdtModelProvider

HRESULT CRecordingDtm::get_systemTag(BSTR* result)
{
    if (!Read("systemTag"))
        return E_FAIL;
    *result = plat::AllocBstr(m_systemTag);
    return S_OK;
}

HRESULT CRecordingDtm::get_ParentContainer(IFdtContainer** result)
{
    if (!Read("ParentContainer"))
        return E_FAIL;
    return Hand(m_container, result);
}

HRESULT CRecordingDtm::get_ParentComm(IFdtCommunication** result)
{
    if (!Read("ParentComm"))
        return E_FAIL;
    return Hand(m_communication, result);
}

HRESULT CRecordingDtm::get_SchemaPath(BSTR* result)
{
    if (!Read("SchemaPath"))
        return E_FAIL;
    *result = plat::AllocBstr(m_schemaPath);
    return S_OK;
}

HRESULT CRecordingDtm::get_PrivateDialogsEnabled(VARIANT_BOOL* result)
{
    if (!Read("PrivateDialogsEnabled"))
        return E_FAIL;
    *result = m_privateDialogs ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// --- IContextProvider

HRESULT CRecordingDtm::get_ContextObject(IDDContext** result)
{
    if (!Read("ContextObject"))
        return E_FAIL;
    return Hand(m_context, result);
}

// --- IActiveXCallBack

HRESULT CRecordingDtm::ActiveXControlInit(LONG* functionId, VARIANT_BOOL* result)
{
    // The function id arrives by pointer, and Number logs "null" when none is given.
    return Question("ActiveXControlInit", {Number(functionId)}, result);
}

HRESULT CRecordingDtm::ActiveXControlRelease(LONG* functionId, VARIANT_BOOL* result)
{
    return Question("ActiveXControlRelease", {Number(functionId)}, result);
}

// --- IGUIContCallBack

HRESULT CRecordingDtm::OnActiveXControlInit(BSTR invokeId)
{
    // Panel callbacks are notifications only: they are logged and answer S_OK unless the name is
    // set to fail.
    return Event("OnActiveXControlInit", {Ansi(invokeId)});
}

HRESULT CRecordingDtm::OnActiveXControlTerminate(BSTR invokeId)
{
    return Event("OnActiveXControlTerminate", {Ansi(invokeId)});
}

HRESULT CRecordingDtm::OnActionStart(BSTR invokeId)
{
    return Event("OnActionStart", {Ansi(invokeId)});
}

HRESULT CRecordingDtm::OnActionFinished(BSTR invokeId)
{
    return Event("OnActionFinished", {Ansi(invokeId)});
}
