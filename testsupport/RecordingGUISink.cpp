/*
 * Records each call made on a direct GUI sink and answers the calls that return a value. Interface
 * arguments are logged as object pointers, and nothing is copied. FindInterface decides at query
 * time whether IDDPrint and IDDGUIWithoutObjects are exposed, so the Printing and WithoutObjects
 * switches affect any later query. The LockUpdate pair shares m_lockUpdate, and GetDocumentation
 * takes both its text and its result from the script.
 */
#include "testsupport/RecordingGUISink.h"

#include "core/automation/AutomationConversions.h"

#include <utility>

const plat::CDispatchTable& CRecordingGUISink::DispatchTable()
{
    // The table is built for IDDGUI alone.
    return joinery::DispatchTableOf<CRecordingGUISink, IDDGUI>();
}

CRecordingGUISink::CRecordingGUISink(std::string label, CCallRecorder* journal)
    : CGUISinkRecorder(std::move(label), journal)
{
}

void* CRecordingGUISink::FindInterface(REFIID iid)
{
    // Returning nullptr for a switched-off face makes the query fail as if the sink lacked it.
    // Both checks come before the base lookup, whose interface list includes IDDGUIWithoutObjects.
    if (iid == IDDPrint::kIid)
        return m_printing ? static_cast<IDDPrint*>(this) : nullptr;
    if (iid == IDDGUIWithoutObjects::kIid)
        return m_withoutObjects ? static_cast<IDDGUIWithoutObjects*>(this) : nullptr;
    return CObject::FindInterface(iid);
}

HRESULT CRecordingGUISink::ObjectCall(const char* name, i_enumDDAccessType access, void* object)
{
    // Each object appears twice: its pointer as text among the arguments, and the pointer itself
    // in the objects list.
    return Log(name, {NumberArg(access), ObjectArg(object)}, {object});
}

HRESULT CRecordingGUISink::Initialize(IDDContext* context)
{
    return Log("Initialize", {ObjectArg(context)}, {context});
}

HRESULT CRecordingGUISink::QueryDisconnect(VARIANT_BOOL* result)
{
    Log("QueryDisconnect", {});
    AnswerTrue("QueryDisconnect", result);
    return Result();
}

HRESULT CRecordingGUISink::Disconnect(VARIANT_BOOL* result)
{
    Log("Disconnect", {});
    AnswerTrue("Disconnect", result);
    return Result();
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
    return Log("LockGUI", {});
}

HRESULT CRecordingGUISink::UnlockGUI()
{
    return Log("UnlockGUI", {});
}

HRESULT CRecordingGUISink::ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt,
                                           ICDDVariable* inputVariable, BSTR helpString, LONG delayTime,
                                           i_enumDDBuiltinResponses* result)
{
    Log("ShowUserMessage",
        {NumberArg(icon), TextArg(BSTRToText(title)), TextArg(BSTRToText(prompt)), ObjectArg(inputVariable),
         TextArg(BSTRToText(helpString)), NumberArg(delayTime)},
        {inputVariable});
    // The scripted integer, with i_BI_SUCCESS as its default, is cast to the response enum before
    // Answer writes it.
    Answer("ShowUserMessage", result,
           static_cast<i_enumDDBuiltinResponses>(NextInt("ShowUserMessage", i_BI_SUCCESS)));
    return Result();
}

HRESULT CRecordingGUISink::CommunicationSignal(i_enumCommunicationSignal signalType, ICDDTransactionDef* transaction)
{
    return Log("CommunicationSignal", {NumberArg(signalType), ObjectArg(transaction)}, {transaction});
}

HRESULT CRecordingGUISink::NotifyConnectionStatusChange(VARIANT_BOOL deviceOnline)
{
    return Log("NotifyConnectionStatusChange", {NumberArg(deviceOnline)});
}

HRESULT CRecordingGUISink::put_LanguageIdentifier(BSTR value)
{
    // Logged as LanguageIdentifier without the put_ prefix.
    return Log("LanguageIdentifier", {TextArg(BSTRToText(value))});
}

HRESULT CRecordingGUISink::StopEditItem(ICDDDefinition* contextDefinition, LONG item, ICDDDefinition* itemDefinition)
{
    // The objects list keeps the argument order, context definition before item definition.
    return Log("StopEditItem", {ObjectArg(contextDefinition), NumberArg(item), ObjectArg(itemDefinition)},
        {contextDefinition, itemDefinition});
}

HRESULT CRecordingGUISink::put_LockUpdate(VARIANT_BOOL value)
{
    Log("LockUpdate", {NumberArg(value)});
    // Any nonzero value counts as set, so a put of 1 reads back as VARIANT_TRUE.
    m_lockUpdate = value != VARIANT_FALSE;
    return Result();
}

HRESULT CRecordingGUISink::get_LockUpdate(VARIANT_BOOL* result)
{
    Log("get_LockUpdate", {});
    Answer<VARIANT_BOOL>("get_LockUpdate", result, m_lockUpdate ? VARIANT_TRUE : VARIANT_FALSE);
    return Result();
}

HRESULT CRecordingGUISink::RefreshView(VARIANT_BOOL* result)
{
    Log("RefreshView", {});
    Answer<VARIANT_BOOL>("RefreshView", result, VARIANT_TRUE);
    return Result();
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
    return Log("OnLockDataSet", {TextArg(BSTRToText(userName))});
}

HRESULT CRecordingGUISink::OnUnlockDataSet(BSTR userName)
{
    return Log("OnUnlockDataSet", {TextArg(BSTRToText(userName))});
}

HRESULT CRecordingGUISink::GetDocumentation(LONG functionId, BSTR printType, BSTR* printData, VARIANT_BOOL* result)
{
    Log("GetDocumentation", {NumberArg(functionId), TextArg(BSTRToText(printType))});
    // An empty scripted text is treated the same as none. In that case, or when printData is null,
    // the caller's BSTR is left untouched, so an empty string can never be handed back. A text
    // such as "abc" is stored through StoreText.
    const std::string text = NextText("printData", {});
    if (printData && !text.empty())
        StoreText(printData, CStrPP(text.c_str()));
    // The result comes from its own scripted value, false by default, whether or not printData was
    // filled.
    Answer<VARIANT_BOOL>("GetDocumentation", result,
                         NextBool("GetDocumentation", false) ? VARIANT_TRUE : VARIANT_FALSE);
    return Result();
}
