/*
 * Builds the two answers of the online diagnosis interface as XML text from template files: the
 * device status document, filled with the flag and entries from PBDeviceStatus, and the compare
 * answer, chosen by the result of COnlineCompare. Both first check the business object's DTM state
 * and answer empty outside the online states. Templates are read through TemplateText, which
 * raises when one is missing or empty.
 */
#include "host/documents/OnlineDiagnosisDocument.h"

#include "host/documents/DocumentsBusinessObject.h"
#include "host/documents/FDT12Utils.h"
#include "host/documents/HostError.h"
#include "host/documents/OnlineCompare.h"
#include "host/documents/PBDeviceStatus.h"
#include "host/documents/RegUtil.h"
#include "host/documents/StringUtil.h"
#include "host/documents/WrapperRead.h"
#include "host/documents/XmlTools.h"
#include "platform/com/Bstr.h"
#include "platform/fdt/DtmEvents.h"

#include <exception>
#include <optional>

namespace {

constexpr char16_t kStatusInformationPlaceholder[] = u"$(STATUS_INFORMATION)";
constexpr char16_t kStatusFlagPlaceholder[] = u"$(STATUS_FLAG)";
constexpr char16_t kStatusInformationOpening[] = u"<fdt:StatusInformation>";
constexpr char16_t kStatusInformationClosing[] = u"</fdt:StatusInformation>";
constexpr char16_t kCompareSource[] = u"IDtmOnlineDiagnosis_Compare";

bool IsOnlineState(i_enumFDTDTMState state)
{
    // Online, going online and communication set are the only states in which the device is read.
    return state == i_enFDTOnline || state == i_enFDTGoingOnline || state == i_enFDTCommunicationSet;
}

} // namespace

// The template's text; a missing or empty one fails the request.
std::u16string COnlineDiagnosisDocument::TemplateText(const char16_t* fileName, const char16_t* source) const
{
    std::u16string folder = m_templateFolder;
    std::u16string text = FDT12Utils_ReadTextFile(fileName, folder);
    if (text.empty())
        throw EHostError(E_FAIL, source, u"Cannot load XML Template: " + std::u16string(fileName));
    return text;
}

bool COnlineDiagnosisDocument::IsOnlineDiagnosisAllowed(i_enumFDTDTMState state)
{
    return IsOnlineState(state);
}

bool COnlineDiagnosisDocument::IsOnlineParameterAllowed(i_enumFDTDTMState state)
{
    return IsOnlineState(state);
}

std::u16string COnlineDiagnosisDocument::GetDeviceStatus()
{
    if (!IsOnlineDiagnosisAllowed(m_businessObject.GetFdtDtmState()))
        return {};
    std::u16string flag;
    std::u16string entries = PBDeviceStatus().GetCurrentDeviceStatus(m_businessObject.GetContext().Get(), flag);
    if (!entries.empty())
        entries = kStatusInformationOpening + entries + kStatusInformationClosing;
    if (flag.empty())
        flag = PBDeviceStatus::kOk;
    const std::u16string document = TemplateText(kDeviceStatusTemplate, kDeviceStatusSource);
    // The flag first: the entries' texts are not searched for placeholders.
    return STRING_UTIL_ReplaceAll(STRING_UTIL_ReplaceAll(document, kStatusFlagPlaceholder, flag),
                                  kStatusInformationPlaceholder, entries);
}

std::u16string COnlineDiagnosisDocument::Compare()
{
    if (!IsOnlineDiagnosisAllowed(m_businessObject.GetFdtDtmState()))
        return {};
    // Both fixed answers are loaded before the compare runs and outside the try block, so a
    // missing template raises from here instead of turning into an empty answer.
    const std::u16string comError = ComErrorAnswer();
    const std::u16string equal = TemplateText(kCompareEqualTemplate, kCompareSource);
    std::optional<COnlineCompare::EAnswer> answer;
    try {
        COnlineCompare::CMessageSink messages;
        // The sink stays empty unless the setting and an event-capable parent allow it, and
        // COnlineCompare then tells nothing.
        if (ShowsWrongVariables())
            messages = [this](const std::u16string& text) { ReportWrongVariable(text); };
        answer = COnlineCompare(m_businessObject.GetContext().Get(), std::move(messages)).Run();
    } catch (const std::exception&) {
        // The frame learns nothing of the failure but the empty answer.
        return {};
    }
    // Reached only when Run returned, so the optional holds a value here; a communication error,
    // or any other answer, gives the communication-error document.
    switch (*answer) {
    case COnlineCompare::EAnswer::Equal:
        return equal;
    case COnlineCompare::EAnswer::NotEqual:
        return BuildCompareNotEqualAnswer();
    default:
        return comError;
    }
}

std::u16string COnlineDiagnosisDocument::BuildCompareNotEqualAnswer()
{
    const std::u16string document = TemplateText(kCompareNotEqualTemplate, kCompareSource);
    std::u16string flag;
    // The flag is read but not used: only the entries go into the not-equal document.
    const std::u16string entries = PBDeviceStatus().GetCurrentDeviceStatus(m_businessObject.GetContext().Get(), flag);
    if (!entries.empty())
        return STRING_UTIL_ReplaceAll(document, kStatusInformationPlaceholder, entries);
    // With no entries, the placeholder and the StatusInformation tags themselves are taken out of
    // the template, so no empty element remains.
    std::u16string bare = STRING_UTIL_ReplaceAll(document, kStatusInformationPlaceholder, u"");
    bare = STRING_UTIL_ReplaceAll(bare, kStatusInformationOpening, u"");
    return STRING_UTIL_ReplaceAll(bare, kStatusInformationClosing, u"");
}

std::u16string COnlineDiagnosisDocument::ComErrorAnswer()
{
    const std::u16string document = TemplateText(kCompareComErrorTemplate, kCompareSource);
    return STRING_UTIL_ReplaceAll(document, kSystemTagToken, xmlTools_Escape(m_businessObject.SystemTag()));
}

bool COnlineDiagnosisDocument::ShowsWrongVariables()
{
    if (!m_businessObject.ParentContainer().As<IDtmEvents>())
        return false;
    const plat::CComPtr<IDDInformation> information =
        WrapperRead(m_businessObject.GetContext().Get(), &IDDContext::get_Information);
    const std::u16string deviceName = WrapperRead(information.Get(), &IDDInformation::get_DeviceName).Text();
    plat::CVariant setting = RegUtil_GetDtmSetting(deviceName, kShowWrongVariablesSetting, plat::CVariant(INT{0}));
    // The setting is read per device name with 0 as default; a value that cannot become a 32-bit
    // integer counts as off.
    return SUCCEEDED(setting.ChangeType(VT_I4)) && setting.lVal != 0;
}

void COnlineDiagnosisDocument::ReportWrongVariable(const std::u16string& text)
{
    const plat::CComPtr<IDtmEvents> events = m_businessObject.ParentContainer().As<IDtmEvents>();
    // The parent is queried again for each message; without an event interface the text is
    // dropped.
    if (!events)
        return;
    const plat::CBstr systemTag(m_businessObject.SystemTag());
    const plat::CBstr message(text);
    events->OnErrorMessage(systemTag.Get(), message.Get());
}
