/*
 * Implements the dialog-provider double. Its own reads are logged on the GUI sink's recorder, so
 * provider and GUI calls form one ordered log. A read named in m_failing is logged and then
 * answers E_FAIL.
 */
#include "testsupport/RecordingDialogProvider.h"

const plat::CDispatchTable& CRecordingDialogProvider::DispatchTable()
{
    return joinery::DispatchTableOf<CRecordingDialogProvider, IFdtDialogProvider>();
}

CRecordingDialogProvider::CRecordingDialogProvider() : m_gui(plat::CreateComObject<CRecordingGUISink>("provider"))
{
}

HRESULT CRecordingDialogProvider::QueryInterface(REFIID iid, void** object)
{
    if (iid == IDDGUI::kIid) {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        return m_hasGUI ? m_gui->QueryInterface(iid, object) : E_NOINTERFACE;
    }
    return CObject::QueryInterface(iid, object);
}

bool CRecordingDialogProvider::Read(const char* name)
{
    m_gui->Record(name, {});
    // Logged before the failure check, so a failing read still appears in the log.
    return m_failing.count(name) == 0;
}

HRESULT CRecordingDialogProvider::Initialize(IFdtModelProvider* modelProvider)
{
    m_gui->Record("Initialize", {ObjectArg(modelProvider)}, {modelProvider});
    m_model = modelProvider;
    return S_OK;
}

HRESULT CRecordingDialogProvider::get_ModelProvider(IFdtModelProvider** result)
{
    if (!Read("ModelProvider"))
        return E_FAIL;
    return m_model.CopyTo(result);
}

HRESULT CRecordingDialogProvider::get_PrivateDialogsEnabled(VARIANT_BOOL* result)
{
    if (!Read("PrivateDialogsEnabled"))
        return E_FAIL;
    *result = m_gui->NextBool("PrivateDialogsEnabled", true) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
