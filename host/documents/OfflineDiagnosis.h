#pragma once
// COfflineDiagnosis: IDtmDiagnosis of the DTM business object, which
// forwards to it (InitCompare, Compare, ReleaseCompare, Verify), and the
// business object's current comparison (DiagnosisComponent). It compares
// this DTM's offline data set with another DTM's, which the frame hands
// out by its system tag (IFdtTopology) and which offers its core context
// (IContextProvider), and verifies this DTM's own offline data set against
// the description.
//
// Every entry answers False outside the FDT DTM states 5, 6, 7, 8 and 10,
// and False with the standard text 29003 to an observer. Towards the frame
// nothing fails, except InitCompare when either compare menu cannot be had
// (E_FAIL). A DTM that the frame handed out for a comparison that is not
// opened is handed back at once.
#include "host/documents/Diagnosis.h"
#include "platform/com/ComPtr.h"
#include "platform/fdt/DtmEvents.h"

#include <cstdint>
#include <string_view>

class IDocumentsBusinessObject;

// The per-DTM settings of the diagnosis: report compare differences
// ("CompareShowWrongVariables"), report every failing variable of a verify
// ("ShowInvalidVariables"), and which variables a verify tests
// ("VerifyMode": 0 all, 1 the writable configuration, 2 and others none).
struct SDiagnosisSettings {
    bool compareShowWrongVariables = false;
    bool showInvalidVariables = false;
    std::int32_t verifyMode = 1;

    // The device's own registry values, else the common DTM key's, else the
    // defaults above; a value that is no number counts as its default.
    static SDiagnosisSettings Read(std::u16string_view deviceName);
};

class COfflineDiagnosis {
public:
    // Never owned; it owns this object.
    explicit COfflineDiagnosis(IDocumentsBusinessObject& businessObject) : m_businessObject(businessObject) {}
    COfflineDiagnosis(const COfflineDiagnosis&) = delete;
    COfflineDiagnosis& operator=(const COfflineDiagnosis&) = delete;

    // The business object reads them when it makes the core context.
    void putSettings(const SDiagnosisSettings& settings) { m_settings = settings; }

    // The guard of every entry: the states 5 (configured), 6, 7, 8 and 10
    // (communication set), then the user role (an observer gets the
    // standard text 29003).
    bool IsDiagnosisAllowed();

    HRESULT InitCompare(BSTR systemTag, VARIANT_BOOL* result);
    HRESULT Compare(VARIANT_BOOL* result);
    HRESULT ReleaseCompare(VARIANT_BOOL* result);
    HRESULT Verify(VARIANT_BOOL* result);

    // The open comparison; null when none is open.
    clsDiagnosis* DiagnosisComponent() const { return m_current.Get(); }

private:
    HRESULT OpenComparison(std::u16string_view systemTag, IUnknown* otherDtm, bool& opened);
    bool VerifyMenu(ICDDMenu* menu, IDDContext* context, IDtmEvents* events);
    bool IsVerified(ICDDMenuItem* item, IDDContext* context);

    IDocumentsBusinessObject& m_businessObject;
    SDiagnosisSettings m_settings;
    plat::CComPtr<clsDiagnosis> m_current;
};
