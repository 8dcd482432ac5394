#include "testsupport/RecordingGUISink.h"

#include "core/automation/AutomationConversions.h"

#include <utility>

const plat::CDispatchTable& CRecordingGUISink::DispatchTable()
{
    return joinery::DispatchTableOf<CRecordingGUISink, IDDGUI>();
}

CRecordingGUISink::CRecordingGUISink(std::string label, CCallRecorder* journal)
    : m_label(std::move(label)), m_journal(journal)
{
}

void* CRecordingGUISink::FindInterface(REFIID iid)
{
    if (iid == IDDPrint::kIid)
        return m_printing ? static_cast<IDDPrint*>(this) : nullptr;
    return CObject::FindInterface(iid);
}

void CRecordingGUISink::Log(const char* name, std::vector<std::string> arguments, std::vector<void*> objects)
{
    if (m_journal)
        m_journal->Record(m_label + "." + name, arguments, objects);
    Record(name, std::move(arguments), std::move(objects));
}

template <typename T>
void CRecordingGUISink::Answer(const std::string& name, T* slot, T answer)
{
    if (slot && NextBool(name + " writes", true))
        *slot = answer;
}

HRESULT CRecordingGUISink::ObjectCall(const char* name, i_enumDDAccessType access, void* object)
{
    Log(name, {NumberArg(access), ObjectArg(object)}, {object});
    return m_result;
}

HRESULT CRecordingGUISink::Initialize(IDDContext* context)
{
    Log("Initialize", {ObjectArg(context)}, {context});
    return m_result;
}

HRESULT CRecordingGUISink::QueryDisconnect(VARIANT_BOOL* result)
{
    Log("QueryDisconnect", {});
    Answer<VARIANT_BOOL>("QueryDisconnect", result, NextBool("QueryDisconnect", true) ? VARIANT_TRUE : VARIANT_FALSE);
    return m_result;
}

HRESULT CRecordingGUISink::Disconnect(VARIANT_BOOL* result)
{
    Log("Disconnect", {});
    Answer<VARIANT_BOOL>("Disconnect", result, NextBool("Disconnect", true) ? VARIANT_TRUE : VARIANT_FALSE);
    return m_result;
}

HRESULT CRecordingGUISink::ShowObject(i_enumDDAccessType access, ICDDObject* object)
{
    return ObjectCall("ShowObject", access, object);
}

HRESULT CRecordingGUISink::StartMenu(i_enumDDAccessType access, ICDDMenu* menu)
{
    return ObjectCall("StartMenu", access, menu);
}

HRESULT CRecordingGUISink::StartEditDisplay(i_enumDDAccessType access, ICDDEditDisplay* edit)
{
    return ObjectCall("StartEditDisplay", access, edit);
}

HRESULT CRecordingGUISink::LockGUI()
{
    Log("LockGUI", {});
    return m_result;
}

HRESULT CRecordingGUISink::UnlockGUI()
{
    Log("UnlockGUI", {});
    return m_result;
}

HRESULT CRecordingGUISink::ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt,
                                           ICDDVariable* inputVariable, BSTR helpString, LONG delayTime,
                                           i_enumDDBuiltinResponses* result)
{
    Log("ShowUserMessage",
        {NumberArg(icon), TextArg(BSTRToText(title)), TextArg(BSTRToText(prompt)), ObjectArg(inputVariable),
         TextArg(BSTRToText(helpString)), NumberArg(delayTime)},
        {inputVariable});
    Answer("ShowUserMessage", result,
           static_cast<i_enumDDBuiltinResponses>(NextInt("ShowUserMessage", i_BI_SUCCESS)));
    return m_result;
}

HRESULT CRecordingGUISink::CommunicationSignal(i_enumCommunicationSignal signalType, ICDDTransactionDef* transaction)
{
    Log("CommunicationSignal", {NumberArg(signalType), ObjectArg(transaction)}, {transaction});
    return m_result;
}

HRESULT CRecordingGUISink::NotifyConnectionStatusChange(VARIANT_BOOL deviceOnline)
{
    Log("NotifyConnectionStatusChange", {NumberArg(deviceOnline)});
    return m_result;
}

HRESULT CRecordingGUISink::put_LanguageIdentifier(BSTR value)
{
    Log("LanguageIdentifier", {TextArg(BSTRToText(value))});
    return m_result;
}

HRESULT CRecordingGUISink::StopEditItem(ICDDDefinition* contextDefinition, LONG item, ICDDDefinition* itemDefinition)
{
    Log("StopEditItem", {ObjectArg(contextDefinition), NumberArg(item), ObjectArg(itemDefinition)},
        {contextDefinition, itemDefinition});
    return m_result;
}

HRESULT CRecordingGUISink::put_LockUpdate(VARIANT_BOOL value)
{
    Log("LockUpdate", {NumberArg(value)});
    m_lockUpdate = value != VARIANT_FALSE;
    return m_result;
}

HRESULT CRecordingGUISink::get_LockUpdate(VARIANT_BOOL* result)
{
    Log("get_LockUpdate", {});
    Answer<VARIANT_BOOL>("get_LockUpdate", result, m_lockUpdate ? VARIANT_TRUE : VARIANT_FALSE);
    return m_result;
}

HRESULT CRecordingGUISink::RefreshView(VARIANT_BOOL* result)
{
    Log("RefreshView", {});
    Answer<VARIANT_BOOL>("RefreshView", result, VARIANT_TRUE);
    return m_result;
}

HRESULT CRecordingGUISink::StartRecord(i_enumDDAccessType access, ICDDRecord* record)
{
    return ObjectCall("StartRecord", access, record);
}

HRESULT CRecordingGUISink::StartWriteAsOne(i_enumDDAccessType access, ICDDWriteAsOne* writeAsOne)
{
    return ObjectCall("StartWriteAsOne", access, writeAsOne);
}

HRESULT CRecordingGUISink::UpdateMenu(i_enumDDAccessType access, ICDDMenu* menu)
{
    return ObjectCall("UpdateMenu", access, menu);
}

HRESULT CRecordingGUISink::UpdateEditDisplay(i_enumDDAccessType access, ICDDEditDisplay* edit)
{
    return ObjectCall("UpdateEditDisplay", access, edit);
}

HRESULT CRecordingGUISink::OnLockDataSet(BSTR userName)
{
    Log("OnLockDataSet", {TextArg(BSTRToText(userName))});
    return m_result;
}

HRESULT CRecordingGUISink::OnUnlockDataSet(BSTR userName)
{
    Log("OnUnlockDataSet", {TextArg(BSTRToText(userName))});
    return m_result;
}

HRESULT CRecordingGUISink::GetDocumentation(LONG functionId, BSTR printType, BSTR* printData, VARIANT_BOOL* result)
{
    Log("GetDocumentation", {NumberArg(functionId), TextArg(BSTRToText(printType))});
    const std::string text = NextText("printData", {});
    if (printData && !text.empty())
        StoreText(printData, CStrPP(text.c_str()));
    Answer<VARIANT_BOOL>("GetDocumentation", result,
                         NextBool("GetDocumentation", false) ? VARIANT_TRUE : VARIANT_FALSE);
    return m_result;
}
