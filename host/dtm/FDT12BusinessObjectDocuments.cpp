// The FDT document faces, answered by the document classes of the host's
// lowest layer; the model face (IFdtModelProvider) and the context provider.
#include "host/dtm/FDT12BusinessObject.h"

#include "host/documents/Diagnosis.h"
#include "host/documents/HostError.h"
#include "host/dtm/EntryPointResults.h"
#include "platform/com/Bstr.h"

// The out value is cleared before any work, so a caller that gets a failure back still holds a
// null string rather than whatever it passed in.
HRESULT clsFDT12BusinessObject::GetInformation(BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return HostEntryPoint([&] { return AnswerText(result, m_InformationDocument.GetInformation()); });
}

// The request object gets the raw arguments, including a possibly null result pointer; no check or
// clearing happens here.
HRESULT clsFDT12BusinessObject::GetDocumentation(BSTR functionCall, BSTR* result)
{
    return m_DocumentationRequest.GetDocumentation(functionCall, result);
}

HRESULT clsFDT12BusinessObject::GetParameters(BSTR parameterPath, BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return HostEntryPoint(
        [&] { return AnswerText(result, m_ParameterDocument.GetParameters(plat::BstrView(parameterPath))); });
}

// The result starts as false, and only AnswerBool over the outcome of m_ParameterApplication can
// turn it true; the path and the document are passed as views of the caller's strings.
HRESULT clsFDT12BusinessObject::SetParameters(BSTR parameterPath, BSTR xmlDocument, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint([&] {
        return plat::AnswerBool(
            result, m_ParameterApplication.SetParameters(plat::BstrView(parameterPath), plat::BstrView(xmlDocument)));
    });
}

// This overload, InitCompare, ReleaseCompare and Verify pass the raw arguments unchanged to
// m_Diagnosis, with no null check or clearing here; the text Compare below is a separate overload
// served by the online diagnosis document.
HRESULT clsFDT12BusinessObject::Compare(VARIANT_BOOL* result)
{
    return m_Diagnosis.Compare(result);
}

HRESULT clsFDT12BusinessObject::InitCompare(BSTR systemTag, VARIANT_BOOL* result)
{
    return m_Diagnosis.InitCompare(systemTag, result);
}

HRESULT clsFDT12BusinessObject::ReleaseCompare(VARIANT_BOOL* result)
{
    return m_Diagnosis.ReleaseCompare(result);
}

HRESULT clsFDT12BusinessObject::Verify(VARIANT_BOOL* result)
{
    return m_Diagnosis.Verify(result);
}

HRESULT clsFDT12BusinessObject::get_DiagnosisComponent(IDispatch** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    // Without a diagnosis component the answer is a null pointer with S_OK, not an error;
    // otherwise the component's QueryInterface hands out its IDispatch face.
    if (clsDiagnosis* diagnosis = m_Diagnosis.DiagnosisComponent())
        return diagnosis->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(result));
    return S_OK;
}

HRESULT clsFDT12BusinessObject::Compare(BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return HostEntryPoint([&] { return AnswerText(result, m_OnlineDiagnosisDocument.Compare()); });
}

HRESULT clsFDT12BusinessObject::GetDeviceStatus(BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return HostEntryPoint([&] { return AnswerText(result, m_OnlineDiagnosisDocument.GetDeviceStatus()); });
}

HRESULT clsFDT12BusinessObject::get_ContextObject(IDDContext** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return HostEntryPoint([&] {
        *result = GetContext().Detach();
        return S_OK;
    });
}

HRESULT clsFDT12BusinessObject::get_systemTag(BSTR* result)
{
    // Not wrapped in HostEntryPoint: a null pointer gives E_POINTER, and anything else gives
    // AnswerText's result.
    return result ? AnswerText(result, m_SystemTag) : E_POINTER;
}

HRESULT clsFDT12BusinessObject::get_ParentContainer(IFdtContainer** result)
{
    if (!result)
        return E_POINTER;
    *result = plat::CComPtr<IFdtContainer>(m_Container).Detach();
    return S_OK;
}

HRESULT clsFDT12BusinessObject::get_ParentComm(IFdtCommunication** result)
{
    if (!result)
        return E_POINTER;
    *result = plat::CComPtr<IFdtCommunication>(m_ParentComm).Detach();
    return S_OK;
}

HRESULT clsFDT12BusinessObject::get_SchemaPath(BSTR* result)
{
    return result ? AnswerText(result, m_SchemaPath) : E_POINTER;
}

HRESULT clsFDT12BusinessObject::get_PrivateDialogsEnabled(VARIANT_BOOL* result)
{
    return plat::AnswerBool(result, m_PrivateDialogsEnabled);
}
