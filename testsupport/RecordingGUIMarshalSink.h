#pragma once
// CRecordingGUIMarshalSink: a marshal GUI sink (IDDGUIMarshal) for tests,
// standing in for a GUI marshaler. It records every call (CCallRecorder)
// (CGUISinkRecorder: its own record and the shared journal) with each
// buffer as its byte count among the arguments and its pointer among the
// objects, and keeps a copy of every buffer's bytes (the caller frees the
// buffers after the call).
//
// Answers from its script, by default: QueryGUIDisconnect and GUIDisconnect
// TRUE, ShowUserMessage i_BI_SUCCESS, RefreshView TRUE, LockUpdate the flag
// last put.
#include "core/com/GUIInterfaces.h"
#include "platform/com/DispatchTable.h"
#include "testsupport/GUISinkRecorder.h"

#include <string>
#include <vector>

class CRecordingGUIMarshalSink final
    : public plat::CComObject<plat::CPlainRefCount, IDDGUIMarshal>,
      public CGUISinkRecorder {
public:
    explicit CRecordingGUIMarshalSink(std::string label = "marshal", CCallRecorder* journal = nullptr);

    // The bytes of every buffer received, in order.
    const std::vector<std::string>& Buffers() const { return m_buffers; }

    HRESULT QueryGUIDisconnect(VARIANT_BOOL* result) override;
    HRESULT GUIDisconnect(VARIANT_BOOL* result) override;
    HRESULT ShowObject(i_enumDDAccessType access, LONG objectBytes, BYTE* object) override;
    HRESULT StartMenu(i_enumDDAccessType access, LONG menuBytes, BYTE* menu) override;
    HRESULT ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt, LONG variableBytes, BYTE* variable,
                            BSTR helpString, LONG delayTime, i_enumDDBuiltinResponses* result) override;
    HRESULT CommunicationSignal(i_enumCommunicationSignal signalType, LONG transactionBytes,
                                BYTE* transaction) override;
    HRESULT StartEditDisplay(i_enumDDAccessType access, LONG editBytes, BYTE* edit) override;
    HRESULT StartRecord(i_enumDDAccessType access, LONG recordBytes, BYTE* record) override;
    HRESULT StartWriteAsOne(i_enumDDAccessType access, LONG writeAsOneBytes, BYTE* writeAsOne) override;
    HRESULT UpdateMenu(i_enumDDAccessType access, LONG menuBytes, BYTE* menu) override;
    HRESULT UpdateEditDisplay(i_enumDDAccessType access, LONG editBytes, BYTE* edit) override;
    HRESULT LockGUI() override;
    HRESULT UnlockGUI() override;
    HRESULT NotifyConnectionStatusChange(VARIANT_BOOL deviceOnline) override;
    HRESULT put_GUILanguageIdentifier(BSTR value) override;
    HRESULT StopEditItem(LONG contextBytes, BYTE* contextDefinition, LONG item, LONG itemBytes,
                         BYTE* itemDefinition) override;
    HRESULT put_LockUpdate(VARIANT_BOOL value) override;
    HRESULT get_LockUpdate(VARIANT_BOOL* result) override;
    HRESULT RefreshView(VARIANT_BOOL* result) override;
    HRESULT OnLockDataSet(BSTR userName) override;
    HRESULT OnUnlockDataSet(BSTR userName) override;

private:
    HRESULT BufferCall(const char* name, i_enumDDAccessType access, LONG nbytes, BYTE* bytes);
    // The buffer's byte count as text; its bytes are kept.
    std::string Keep(LONG nbytes, const BYTE* bytes);
    bool m_lockUpdate = false;
    std::vector<std::string> m_buffers;
};
