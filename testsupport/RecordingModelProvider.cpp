/*
 * Implements the property reads of the recording model provider. Each getter first passes its
 * property name to Read, which logs the read with no arguments and then checks the set of failing
 * names. Only after that does the getter write the value the test stored. A failing property
 * answers E_FAIL and leaves the output as the caller had it.
 */
#include "testsupport/RecordingModelProvider.h"

#include "platform/com/Bstr.h"

const plat::CDispatchTable& CRecordingModelProvider::DispatchTable()
{
    return joinery::DispatchTableOf<CRecordingModelProvider, IFdtModelProvider>();
}

bool CRecordingModelProvider::Read(const char* property)
{
    m_recorder.Record(property, {});
    // Failure is decided after recording, so a property set to fail still appears in the call log,
    // in order.
    return m_failing.count(property) == 0;
}

HRESULT CRecordingModelProvider::get_systemTag(BSTR* result)
{
    if (!Read("systemTag"))
        return E_FAIL;
    *result = plat::AllocBstr(m_systemTag);
    return S_OK;
}

HRESULT CRecordingModelProvider::get_ParentContainer(IFdtContainer** result)
{
    if (!Read("ParentContainer"))
        return E_FAIL;
    *result = plat::CComPtr<IFdtContainer>(m_container).Detach();
    return S_OK;
}

HRESULT CRecordingModelProvider::get_ParentComm(IFdtCommunication** result)
{
    if (!Read("ParentComm"))
        return E_FAIL;
    *result = plat::CComPtr<IFdtCommunication>(m_communication).Detach();
    return S_OK;
}

HRESULT CRecordingModelProvider::get_SchemaPath(BSTR* result)
{
    if (!Read("SchemaPath"))
        return E_FAIL;
    *result = plat::AllocBstr(m_schemaPath);
    return S_OK;
}

HRESULT CRecordingModelProvider::get_PrivateDialogsEnabled(VARIANT_BOOL* result)
{
    if (!Read("PrivateDialogsEnabled"))
        return E_FAIL;
    *result = m_privateDialogs ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
