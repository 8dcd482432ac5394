/*
 * Records each call a GUI marshaler makes on the IDDGUIMarshal sink and answers the calls that
 * return a value. Each method logs its name and arguments through the inherited CGUISinkRecorder
 * helpers and passes raw buffer pointers as the call's objects. Buffer arguments go through Keep,
 * which stores their bytes in m_buffers and logs only the byte count. The LockUpdate pair shares
 * m_lockUpdate, so a get answers by default with whatever the last put stored.
 */
#include "testsupport/RecordingGUIMarshalSink.h"

#include "core/automation/AutomationConversions.h"

#include <utility>

CRecordingGUIMarshalSink::CRecordingGUIMarshalSink(std::string label, CCallRecorder* journal)
    : CGUISinkRecorder(std::move(label), journal)
{
}

// Pushes exactly one entry per buffer argument, so Buffers() stays in step with the logged calls.
// For example, nbytes 4 with a valid pointer stores those 4 bytes and logs 4, while nbytes -1
// stores an empty entry and still logs -1.
std::string CRecordingGUIMarshalSink::Keep(LONG nbytes, const BYTE* bytes)
{
    // The count is cast to size_t only after it is checked to be positive, so a negative LONG
    // never becomes a huge length.
    m_buffers.emplace_back(bytes && nbytes > 0 ? std::string(reinterpret_cast<const char*>(bytes),
                                                             static_cast<std::size_t>(nbytes))
                                               : std::string());
    return NumberArg(nbytes);
}

HRESULT CRecordingGUIMarshalSink::BufferCall(const char* name, i_enumDDAccessType access, LONG nbytes, BYTE* bytes)
{
    // Shared by the calls that carry only an access value and one buffer; the access value is
    // logged as a number before the byte count.
    return Log(name, {NumberArg(access), Keep(nbytes, bytes)}, {bytes});
}

HRESULT CRecordingGUIMarshalSink::QueryGUIDisconnect(VARIANT_BOOL* result)
{
    Log("QueryGUIDisconnect", {});
    AnswerTrue("QueryGUIDisconnect", result);
    return Result();
}

HRESULT CRecordingGUIMarshalSink::GUIDisconnect(VARIANT_BOOL* result)
{
    Log("GUIDisconnect", {});
    AnswerTrue("GUIDisconnect", result);
    return Result();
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
    // The scripted integer for ShowUserMessage, with i_BI_SUCCESS as its default, is cast to the
    // response enum before Answer writes it.
    Answer("ShowUserMessage", result,
           static_cast<i_enumDDBuiltinResponses>(NextInt("ShowUserMessage", i_BI_SUCCESS)));
    return Result();
}

HRESULT CRecordingGUIMarshalSink::CommunicationSignal(i_enumCommunicationSignal signalType, LONG transactionBytes,
                                                      BYTE* transaction)
{
    return Log("CommunicationSignal", {NumberArg(signalType), Keep(transactionBytes, transaction)}, {transaction});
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
    return Log("LockGUI", {});
}

HRESULT CRecordingGUIMarshalSink::UnlockGUI()
{
    return Log("UnlockGUI", {});
}

HRESULT CRecordingGUIMarshalSink::NotifyConnectionStatusChange(VARIANT_BOOL deviceOnline)
{
    return Log("NotifyConnectionStatusChange", {NumberArg(deviceOnline)});
}

// Logged as GUILanguageIdentifier without the put_ prefix, while the getter below logs as
// get_LockUpdate; expected names in tests must match these exactly.
HRESULT CRecordingGUIMarshalSink::put_GUILanguageIdentifier(BSTR value)
{
    return Log("GUILanguageIdentifier", {TextArg(BSTRToText(value))});
}

HRESULT CRecordingGUIMarshalSink::StopEditItem(LONG contextBytes, BYTE* contextDefinition, LONG item,
                                               LONG itemBytes, BYTE* itemDefinition)
{
    // The braced list is evaluated left to right, so a call with 2 context bytes and 5 item bytes
    // adds two entries to Buffers(), context first.
    return Log("StopEditItem", {Keep(contextBytes, contextDefinition), NumberArg(item), Keep(itemBytes, itemDefinition)},
        {contextDefinition, itemDefinition});
}

HRESULT CRecordingGUIMarshalSink::put_LockUpdate(VARIANT_BOOL value)
{
    Log("LockUpdate", {NumberArg(value)});
    // Any nonzero value counts as set, not only VARIANT_TRUE, so a put of 1 reads back as
    // VARIANT_TRUE.
    m_lockUpdate = value != VARIANT_FALSE;
    return Result();
}

HRESULT CRecordingGUIMarshalSink::get_LockUpdate(VARIANT_BOOL* result)
{
    Log("get_LockUpdate", {});
    Answer<VARIANT_BOOL>("get_LockUpdate", result, m_lockUpdate ? VARIANT_TRUE : VARIANT_FALSE);
    return Result();
}

HRESULT CRecordingGUIMarshalSink::RefreshView(VARIANT_BOOL* result)
{
    Log("RefreshView", {});
    Answer<VARIANT_BOOL>("RefreshView", result, VARIANT_TRUE);
    return Result();
}

HRESULT CRecordingGUIMarshalSink::OnLockDataSet(BSTR userName)
{
    return Log("OnLockDataSet", {TextArg(BSTRToText(userName))});
}

HRESULT CRecordingGUIMarshalSink::OnUnlockDataSet(BSTR userName)
{
    return Log("OnUnlockDataSet", {TextArg(BSTRToText(userName))});
}
