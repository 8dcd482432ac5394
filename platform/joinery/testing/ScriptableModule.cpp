/*
 * Every interface call goes through Called, which appends a "member(arguments)" line, runs the
 * OnCall hook and then returns the member's scripted failure or S_OK. Calls that hand something
 * out fill their out value after Called, so a scripted failure still records the call and, for the
 * two query calls, still writes an answer. FindInterface hides the print and refresh interfaces
 * unless the test offered them.
 */
#include "platform/joinery/testing/ScriptableModule.h"

#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"

namespace joinery {

namespace {

std::string Text(BSTR text)
{
    return plat::BstrToAnsi(text);
}

// Reduces a received set to plain facts: its type, its lower bound and, per element, the element's
// type and an uncounted dispatch pointer. Anything but a one-dimensional array keeps only the
// type. Arrays whose elements are not VARIANTs record each element as VT_EMPTY with a null
// pointer.
SPrintableSet PrintableSetOf(const VARIANT& modules)
{
    SPrintableSet set;
    set.vt = modules.vt;
    if (!(modules.vt & VT_ARRAY) || !modules.parray || SafeArrayGetDim(modules.parray) != 1)
        return set;
    LONG upper = -1;
    SafeArrayGetLBound(modules.parray, 1, &set.lowerBound);
    SafeArrayGetUBound(modules.parray, 1, &upper);
    for (LONG index = set.lowerBound; index <= upper; ++index) {
        plat::CVariant element;
        if ((modules.vt & VT_TYPEMASK) == VT_VARIANT)
            SafeArrayGetElement(modules.parray, &index, &element);
        set.elementTypes.push_back(element.vt);
        set.modules.push_back(element.vt == VT_DISPATCH ? element.pdispVal : nullptr);
    }
    return set;
}

} // namespace

HRESULT CScriptableModule::Called(const std::string& member, const std::string& arguments)
{
    m_calls.push_back(member + "(" + arguments + ")");
    // The hook runs before the failure lookup, so a hook that calls FailWith for this member
    // already changes this call's result.
    if (m_onCall)
        m_onCall(member);
    const auto failure = m_failures.find(member);
    return failure == m_failures.end() ? S_OK : failure->second;
}

LONG CScriptableModule::NextAnswer(std::vector<LONG>& answers, std::size_t& asked)
{
    // Answers come in order, then the last one repeats: with {1, 0}, the first three asks answer
    // 1, 0 and 0. An empty list answers 0 and does not count the ask.
    if (answers.empty())
        return 0;
    const std::size_t index = asked < answers.size() ? asked : answers.size() - 1;
    ++asked;
    return answers[index];
}

HRESULT CScriptableModule::Initialize(BSTR id, LONG functionId, BSTR initialization, ISDKManager* manager)
{
    m_manager = manager;
    return Called("Initialize", Text(id) + ", " + std::to_string(functionId) + ", " + Text(initialization));
}

HRESULT CScriptableModule::OnConnectionStatusChange(BSTR busName, LONG state)
{
    return Called("OnConnectionStatusChange", Text(busName) + ", " + std::to_string(state));
}

HRESULT CScriptableModule::QueryDestroyModule(BSTR id, LONG* answer)
{
    const HRESULT hr = Called("QueryDestroyModule", Text(id));
    if (!answer)
        return E_POINTER;
    *answer = NextAnswer(m_destroyAnswers, m_destroyAsked);
    return hr;
}

HRESULT CScriptableModule::QueryDisconnect(LONG* answer)
{
    const HRESULT hr = Called("QueryDisconnect");
    if (!answer)
        return E_POINTER;
    *answer = NextAnswer(m_disconnectAnswers, m_disconnectAsked);
    return hr;
}

HRESULT CScriptableModule::Disconnect()
{
    return Called("Disconnect");
}

HRESULT CScriptableModule::LockGUI()
{
    return Called("LockGUI");
}

HRESULT CScriptableModule::UnlockGUI()
{
    return Called("UnlockGUI");
}

HRESULT CScriptableModule::OnLanguageIDChange(BSTR language)
{
    return Called("OnLanguageIDChange", Text(language));
}

void CScriptableModule::ScriptPersistentData(const VARIANT& data)
{
    m_persistentData = plat::CVariant(data);
}

HRESULT CScriptableModule::GetPersistentData(VARIANT* data)
{
    const HRESULT hr = Called("GetPersistentData");
    if (!data)
        return E_POINTER;
    // Cleared first, so a failed call hands back VT_EMPTY.
    VariantInit(data);
    return FAILED(hr) ? hr : VariantCopy(data, &m_persistentData);
}

HRESULT CScriptableModule::SetPersistentData(VARIANT data)
{
    // Kept before Called, so a scripted failure still records what was received.
    m_receivedData.emplace_back(data);
    return Called("SetPersistentData");
}


HRESULT CScriptableModule::SetPrintableModules(VARIANT modules)
{
    m_receivedPrintable.push_back(PrintableSetOf(modules));
    plat::CVariant text;
    // A value that can't be converted to text shows no arguments in the call line.
    const bool isText = SUCCEEDED(VariantChangeType(&text, &modules, 0, VT_BSTR));
    return Called("SetPrintableModules", isText ? Text(text.bstrVal) : std::string());
}

HRESULT CScriptableModule::Refresh()
{
    return Called("Refresh");
}

std::vector<std::string> CScriptableModule::CallNames() const
{
    std::vector<std::string> names;
    for (const std::string& call : m_calls)
        names.push_back(call.substr(0, call.find('(')));
    return names;
}

void CScriptableModule::FinalRelease()
{
    if (m_onCall)
        m_onCall("FinalRelease");
}

void* CScriptableModule::FindInterface(REFIID iid)
{
    // Both interfaces are off by default, so a query for them finds nothing until OfferPrintModule
    // or OfferRefresh turns them on.
    if ((iid == ISDKPrintModule::kIid && !m_offerPrint) || (iid == ISDKRefresh::kIid && !m_offerRefresh))
        return nullptr;
    return CDispatchObject::FindInterface(iid);
}

} // namespace joinery
