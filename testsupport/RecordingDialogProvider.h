#pragma once
// CRecordingDialogProvider: the host's dialog provider as the modal message
// object sees it, a test double: IFdtDialogProvider and the provider's
// IDDGUI face. Its own reads ("ModelProvider", "PrivateDialogsEnabled",
// "Initialize") and every call of its IDDGUI face are recorded in order on
// one recorder, the face's (CRecordingGUISink, answered by its script:
// ShowUserMessage i_BI_SUCCESS, QueryDisconnect and Disconnect True unless
// scripted, every member failing after SetResult).
//
// PrivateDialogsEnabled answers from the script under that name (default
// True), ModelProvider the model face last given (none at first). A read
// set to fail (Fail("PrivateDialogsEnabled")) is recorded and answers
// E_FAIL. WithoutGUI() takes the IDDGUI face away: a query for it then
// fails.
//
// The IDDGUI face is a recording sink of its own that the provider owns;
// a query for it answers that sink, so its IUnknown is not the provider's.
#include "hostkit/HostkitLib.h"
#include "testsupport/RecordingGUISink.h"

#include <set>
#include <string>

class CRecordingDialogProvider final
    : public plat::CDispatchObject<CRecordingDialogProvider, plat::CPlainRefCount, IFdtDialogProvider> {
    using CObject = plat::CDispatchObject<CRecordingDialogProvider, plat::CPlainRefCount, IFdtDialogProvider>;

public:
    static const plat::CDispatchTable& DispatchTable();

    CRecordingDialogProvider();

    CRecordingGUISink& Recorder() { return *m_gui; }
    void SetModelProvider(IFdtModelProvider* model) { m_model = model; }
    void Fail(std::string read) { m_failing.insert(std::move(read)); }
    void WithoutGUI() { m_hasGUI = false; }

    HRESULT QueryInterface(REFIID iid, void** object) override;

    HRESULT Initialize(IFdtModelProvider* modelProvider) override;
    HRESULT get_ModelProvider(IFdtModelProvider** result) override;
    HRESULT get_PrivateDialogsEnabled(VARIANT_BOOL* result) override;

private:
    // Records the read; false when it is to fail.
    bool Read(const char* name);

    plat::CComPtr<CRecordingGUISink> m_gui;
    plat::CComPtr<IFdtModelProvider> m_model;
    std::set<std::string> m_failing;
    bool m_hasGUI = true;
};
