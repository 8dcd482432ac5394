#pragma once
// CRecordingGUISink: a direct GUI sink (IDDGUI, with IDDPrint) for tests.
// It records every call (CGUISinkRecorder: its own record and the shared
// journal) with its object arguments as given (the wrappers).
//
// Answers from its script, by default: QueryDisconnect and Disconnect TRUE,
// ShowUserMessage i_BI_SUCCESS, RefreshView TRUE, LockUpdate the flag last
// put, GetDocumentation FALSE with the text scripted as "printData" (none:
// the argument untouched). With Printing(false) the sink has no IDDPrint.
#include "core/com/ContextInterfaces.h"
#include "platform/joinery/SecondDispatch.h"
#include "testsupport/GUISinkRecorder.h"

#include <string>

class CRecordingGUISink final
    : public plat::CDispatchObject<CRecordingGUISink, plat::CPlainRefCount, IDDGUI, IDDGUIWithoutObjects>,
      public joinery::CSecondDispatch<CRecordingGUISink, IDDPrint>,
      public CGUISinkRecorder {
    using CObject = plat::CDispatchObject<CRecordingGUISink, plat::CPlainRefCount, IDDGUI, IDDGUIWithoutObjects>;

public:
    static const plat::CDispatchTable& DispatchTable();

    // Calls go to `journal` too (when given) as "<label>.<call>".
    explicit CRecordingGUISink(std::string label = "direct", CCallRecorder* journal = nullptr);

    HRESULT QueryInterface(REFIID iid, void** object) override { return CObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }

    void Printing(bool printing) { m_printing = printing; }
    // Answers IDDGUIWithoutObjects (not by default).
    void WithoutObjects(bool withoutObjects) { m_withoutObjects = withoutObjects; }

    HRESULT Initialize(IDDContext* context) override;
    HRESULT QueryDisconnect(VARIANT_BOOL* result) override;
    HRESULT Disconnect(VARIANT_BOOL* result) override;
    HRESULT ShowObject(i_enumDDAccessType access, ICDDObject* object) override;
    HRESULT StartMenu(i_enumDDAccessType access, ICDDMenu* menu) override;
    HRESULT StartEditDisplay(i_enumDDAccessType access, ICDDEditDisplay* edit) override;
    HRESULT LockGUI() override;
    HRESULT UnlockGUI() override;
    HRESULT ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt, ICDDVariable* inputVariable,
                            BSTR helpString, LONG delayTime, i_enumDDBuiltinResponses* result) override;
    HRESULT CommunicationSignal(i_enumCommunicationSignal signalType, ICDDTransactionDef* transaction) override;
    HRESULT NotifyConnectionStatusChange(VARIANT_BOOL deviceOnline) override;
    HRESULT put_LanguageIdentifier(BSTR value) override;
    HRESULT StopEditItem(ICDDDefinition* contextDefinition, LONG item, ICDDDefinition* itemDefinition) override;
    HRESULT put_LockUpdate(VARIANT_BOOL value) override;
    HRESULT get_LockUpdate(VARIANT_BOOL* result) override;
    HRESULT RefreshView(VARIANT_BOOL* result) override;
    HRESULT StartRecord(i_enumDDAccessType access, ICDDRecord* record) override;
    HRESULT StartWriteAsOne(i_enumDDAccessType access, ICDDWriteAsOne* writeAsOne) override;
    HRESULT UpdateMenu(i_enumDDAccessType access, ICDDMenu* menu) override;
    HRESULT UpdateEditDisplay(i_enumDDAccessType access, ICDDEditDisplay* edit) override;
    HRESULT OnLockDataSet(BSTR userName) override;
    HRESULT OnUnlockDataSet(BSTR userName) override;

    HRESULT GetDocumentation(LONG functionId, BSTR printType, BSTR* printData, VARIANT_BOOL* result) override;

private:
    void* FindInterface(REFIID iid) override;
    HRESULT ObjectCall(const char* name, i_enumDDAccessType access, void* object);

    bool m_printing = true;
    bool m_withoutObjects = false;
    bool m_lockUpdate = false;
};
