#pragma once
// COnlineDiagnosisDocument: IDtmOnlineDiagnosis of the DTM business object,
// which forwards to it: the device status document (GetDeviceStatus) and
// the online compare answer (Compare), each filled into its template of
// the host template folder. Both answer the empty text outside the online
// states (7 online, 8 going online, 10 communication set) and then read
// nothing.
//
// A missing or empty template fails the request (EHostError E_FAIL); the
// compare's other failures answer the empty text.
//
// The system tag goes into the communication-error document escaped as
// attribute text, so a tag holding "&", "<" or a quote keeps the document
// well-formed.
#include "core/processing/CoreEnumerations.h"

#include <string>
#include <utility>

class IDocumentsBusinessObject;

class COnlineDiagnosisDocument {
public:
    static constexpr char16_t kDeviceStatusTemplate[] = u"DtmOnlineDeviceStatus.xml";
    static constexpr char16_t kCompareEqualTemplate[] = u"DtmOnlineCompareEqual.xml";
    static constexpr char16_t kCompareNotEqualTemplate[] = u"DtmOnlineCompareNotEqual.xml";
    static constexpr char16_t kCompareComErrorTemplate[] = u"DtmOnlineCompareComError.xml";
    static constexpr char16_t kDeviceStatusSource[] = u"IDtmOnlineDiagnosis_GetDeviceStatus";
    // Where the communication-error template wants the system tag.
    static constexpr char16_t kSystemTagToken[] = u"00PGH10EB004";
    // Per DTM, 0 by default: whether the compare tells the frame what differs.
    static constexpr char16_t kShowWrongVariablesSetting[] = u"CompareShowWrongVariables";

    // Never owned; it owns this object.
    explicit COnlineDiagnosisDocument(IDocumentsBusinessObject& businessObject) : m_businessObject(businessObject) {}

    // Where the templates are read from: the host template folder unless set.
    void putTemplateFolder(std::u16string folder) { m_templateFolder = std::move(folder); }

    static bool IsOnlineDiagnosisAllowed(i_enumFDTDTMState state);
    // The business object's uploads, downloads and their cancellation.
    static bool IsOnlineParameterAllowed(i_enumFDTDTMState state);

    std::u16string GetDeviceStatus();
    std::u16string Compare();
    // The not-equal answer with the device's current status entries.
    std::u16string BuildCompareNotEqualAnswer();

private:
    std::u16string TemplateText(const char16_t* fileName, const char16_t* source) const;
    std::u16string ComErrorAnswer();
    bool ShowsWrongVariables();
    void ReportWrongVariable(const std::u16string& text);

    IDocumentsBusinessObject& m_businessObject;
    std::u16string m_templateFolder;
};
