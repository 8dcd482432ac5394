#include "testsupport/RecordingGUIMarshalSink.h"

#include "core/automation/AutomationConversions.h"

#include <utility>

CRecordingGUIMarshalSink::CRecordingGUIMarshalSink(std::string label, CCallRecorder* journal)
    : m_label(std::move(label)), m_journal(journal)
{
}

void CRecordingGUIMarshalSink::Log(const char* name, std::vector<std::string> arguments, std::vector<void*> objects)
{
    if (m_journal)
        m_journal->Record(m_label + "." + name, arguments, objects);
    Record(name, std::move(arguments), std::move(objects));
}

std::string CRecordingGUIMarshalSink::Keep(LONG nbytes, const BYTE* bytes)
{
    m_buffers.emplace_back(bytes && nbytes > 0 ? std::string(reinterpret_cast<const char*>(bytes),
                                                             static_cast<std::size_t>(nbytes))
                                               : std::string());
    return NumberArg(nbytes);
}

template <typename T>
void CRecordingGUIMarshalSink::Answer(const std::string& name, T* slot, T answer)
{
    if (slot && NextBool(name + " writes", true))
        *slot = answer;
}

HRESULT CRecordingGUIMarshalSink::BufferCall(const char* name, i_enumDDAccessType access, LONG nbytes, BYTE* bytes)
{
    Log(name, {NumberArg(access), Keep(nbytes, bytes)}, {bytes});
    return m_result;
}

HRESULT CRecordingGUIMarshalSink::QueryGUIDisconnect(VARIANT_BOOL* result)
{
    Log("QueryGUIDisconnect", {});
    Answer<VARIANT_BOOL>("QueryGUIDisconnect", result,
                         NextBool("QueryGUIDisconnect", true) ? VARIANT_TRUE : VARIANT_FALSE);
    return m_result;
}

HRESULT CRecordingGUIMarshalSink::GUIDisconnect(VARIANT_BOOL* result)
{
    Log("GUIDisconnect", {});
    Answer<VARIANT_BOOL>("GUIDisconnect", result, NextBool("GUIDisconnect", true) ? VARIANT_TRUE : VARIANT_FALSE);
    return m_result;
}

HRESULT CRecordingGUIMarshalSink::ShowObject(i_enumDDAccessType access, LONG objectBytes, BYTE* object)
{
    return BufferCall("ShowObject", access, objectBytes, object);
}

HRESULT CRecordingGUIMarshalSink::StartMenu(i_enumDDAccessType access, LONG menuBytes, BYTE* menu)
{
    return BufferCall("StartMenu", access, menuBytes, menu);
}

HRESULT CRecordingGUIMarshalSink::ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt,
                                                  LONG variableBytes, BYTE* variable, BSTR helpString,
                                                  LONG delayTime, i_enumDDBuiltinResponses* result)
{
    Log("ShowUserMessage",
        {NumberArg(icon), TextArg(BSTRToText(title)), TextArg(BSTRToText(prompt)), Keep(variableBytes, variable),
         TextArg(BSTRToText(helpString)), NumberArg(delayTime)},
        {variable});
    Answer("ShowUserMessage", result,
           static_cast<i_enumDDBuiltinResponses>(NextInt("ShowUserMessage", i_BI_SUCCESS)));
    return m_result;
}

HRESULT CRecordingGUIMarshalSink::CommunicationSignal(i_enumCommunicationSignal signalType, LONG transactionBytes,
                                                      BYTE* transaction)
{
    Log("CommunicationSignal", {NumberArg(signalType), Keep(transactionBytes, transaction)}, {transaction});
    return m_result;
}

HRESULT CRecordingGUIMarshalSink::StartEditDisplay(i_enumDDAccessType access, LONG editBytes, BYTE* edit)
{
    return BufferCall("StartEditDisplay", access, editBytes, edit);
}

HRESULT CRecordingGUIMarshalSink::StartRecord(i_enumDDAccessType access, LONG recordBytes, BYTE* record)
{
    return BufferCall("StartRecord", access, recordBytes, record);
}

HRESULT CRecordingGUIMarshalSink::StartWriteAsOne(i_enumDDAccessType access, LONG writeAsOneBytes, BYTE* writeAsOne)
{
    return BufferCall("StartWriteAsOne", access, writeAsOneBytes, writeAsOne);
}

HRESULT CRecordingGUIMarshalSink::UpdateMenu(i_enumDDAccessType access, LONG menuBytes, BYTE* menu)
{
    return BufferCall("UpdateMenu", access, menuBytes, menu);
}

HRESULT CRecordingGUIMarshalSink::UpdateEditDisplay(i_enumDDAccessType access, LONG editBytes, BYTE* edit)
{
    return BufferCall("UpdateEditDisplay", access, editBytes, edit);
}

HRESULT CRecordingGUIMarshalSink::LockGUI()
{
    Log("LockGUI", {});
    return m_result;
}

HRESULT CRecordingGUIMarshalSink::UnlockGUI()
{
    Log("UnlockGUI", {});
    return m_result;
}

HRESULT CRecordingGUIMarshalSink::NotifyConnectionStatusChange(VARIANT_BOOL deviceOnline)
{
    Log("NotifyConnectionStatusChange", {NumberArg(deviceOnline)});
    return m_result;
}

HRESULT CRecordingGUIMarshalSink::put_GUILanguageIdentifier(BSTR value)
{
    Log("GUILanguageIdentifier", {TextArg(BSTRToText(value))});
    return m_result;
}

HRESULT CRecordingGUIMarshalSink::StopEditItem(LONG contextBytes, BYTE* contextDefinition, LONG item,
                                               LONG itemBytes, BYTE* itemDefinition)
{
    Log("StopEditItem", {Keep(contextBytes, contextDefinition), NumberArg(item), Keep(itemBytes, itemDefinition)},
        {contextDefinition, itemDefinition});
    return m_result;
}

HRESULT CRecordingGUIMarshalSink::put_LockUpdate(VARIANT_BOOL value)
{
    Log("LockUpdate", {NumberArg(value)});
    m_lockUpdate = value != VARIANT_FALSE;
    return m_result;
}

HRESULT CRecordingGUIMarshalSink::get_LockUpdate(VARIANT_BOOL* result)
{
    Log("get_LockUpdate", {});
    Answer<VARIANT_BOOL>("get_LockUpdate", result, m_lockUpdate ? VARIANT_TRUE : VARIANT_FALSE);
    return m_result;
}

HRESULT CRecordingGUIMarshalSink::RefreshView(VARIANT_BOOL* result)
{
    Log("RefreshView", {});
    Answer<VARIANT_BOOL>("RefreshView", result, VARIANT_TRUE);
    return m_result;
}

HRESULT CRecordingGUIMarshalSink::OnLockDataSet(BSTR userName)
{
    Log("OnLockDataSet", {TextArg(BSTRToText(userName))});
    return m_result;
}

HRESULT CRecordingGUIMarshalSink::OnUnlockDataSet(BSTR userName)
{
    Log("OnUnlockDataSet", {TextArg(BSTRToText(userName))});
    return m_result;
}
