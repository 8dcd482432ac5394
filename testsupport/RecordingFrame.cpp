/*
 * Implements the frame double that receives a DTM's IDtmEvents calls. Members map onto three
 * helpers: Event for notifications, Question for Boolean answers and Text for string answers, each
 * logging before it checks m_failing. GetXmlSchemaPath and GetDtmForSystemTag answer from fields a
 * test sets. CreateSchemaFolder fills a temporary folder with one placeholder schema per name in
 * SchemaFileNames, and it must run before GetXmlSchemaPath is asked. ErrorMessages and
 * DialogDocuments read message texts back from the log.
 */
#include "testsupport/RecordingFrame.h"

#include "platform/com/Bstr.h"
#include "testsupport/platform/TempFolder.h"
#include "platform/xml/XdrSchema.h"

#include <algorithm>
#include <utility>

namespace {

std::string Ansi(BSTR text)
{
    return plat::BstrToAnsi(text);
}

std::string Flag(VARIANT_BOOL value)
{
    return BoolArg(value != VARIANT_FALSE);
}

// Built once at load; every schema file gets this same text, so the files differ only by name.
const std::string kSchemaText = plat::EmptyXdrSchemaText();

} // namespace

const plat::CDispatchTable& CRecordingFrame::DispatchTable()
{
    return joinery::DispatchTableOf<CRecordingFrame, IDtmEvents>();
}

const std::vector<std::string>& CRecordingFrame::SchemaFileNames()
{
    // Built on the first call and shared afterwards; CreateSchemaFolder writes one file per entry.
    static const std::vector<std::string> names = {
        "DTMAuditTrailSchema.xml",
        "DTMChannelFunctionsSchema.xml",
        "DTMCommunicationErrorSchema.xml",
        "DTMDeviceListSchema.xml",
        "DTMDeviceStatusSchema.xml",
        "DTMDeviceTypeIdentSchema.xml",
        "DTMDocumentationSchema.xml",
        "DTMEnvironmentSchema.xml",
        "DTMFunctionCallSchema.xml",
        "DTMFunctionsSchema.xml",
        "DTMIdentSchema.xml",
        "DTMInformationSchema.xml",
        "DTMInitSchema.xml",
        "DTMItemListSchema.xml",
        "DTMOnlineCompareSchema.xml",
        "DTMParameterSchema.xml",
        "DTMProfibusDeviceSchema.xml",
        "DTMProtocolsSchema.xml",
        "DTMScanIdentSchema.xml",
        "DTMStateSchema.xml",
        "FDTApplicationIdSchema.xml",
        "FDTBasicChannelParameterSchema.xml",
        "FDTConnectResponseSchema.xml",
        "FDTDataTypesSchema.xml",
        "FDTImageSchema.xml",
        "FDTOperationPhaseSchema.xml",
        "FDTProfibusChannelParameterSchema.xml",
        "FDTProfibusDPV0CommunicationSchema.xml",
        "FDTProfibusDPV1CommunicationSchema.xml",
        "FDTTopologyImportExportSchema.xml",
        "FDTUserInformationSchema.xml",
        "FDTUserMessageSchema.xml",
    };
    return names;
}

std::string CRecordingFrame::UserMessageAnswer(std::string_view button, std::string_view variant)
{
    // Example: UserMessageAnswer("buttonYes", "") gives the XML header, the FDT element with both
    // schema namespaces, then <FDTUserMessage resultMessage="buttonYes"></FDTUserMessage></FDT>.
    // The button and variant are inserted as given.
    return "<?xml version=\"1.0\"?>"
           "<FDT xmlns=\"x-schema:FDTUserMessageSchema.xml\" xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">"
           "<FDTUserMessage resultMessage=\""
           + std::string(button) + "\">" + std::string(variant) + "</FDTUserMessage></FDT>";
}

// Defined here because this file includes CTempFolder's definition, which the unique_ptr holding
// the schema folder needs in order to destroy it.
CRecordingFrame::CRecordingFrame() = default;
CRecordingFrame::~CRecordingFrame() = default;

const std::u16string& CRecordingFrame::CreateSchemaFolder()
{
    // The folder is created and filled only once; later calls reuse it and just refresh
    // m_schemaPath from its path.
    if (!m_schemaFolder) {
        m_schemaFolder = std::make_unique<CTempFolder>("frame-schemas");
        for (const std::string& name : SchemaFileNames())
            m_schemaFolder->Write(name, kSchemaText);
    }
    // GetXmlSchemaPath answers this stored path, so CreateSchemaFolder has to come before the
    // DTM's query.
    m_schemaPath = PathUtf16(m_schemaFolder->Path());
    return m_schemaPath;
}

void CRecordingFrame::Withhold(REFIID face)
{
    // Kept free of duplicates, so one Offer removes the face again.
    if (std::find(m_withheld.begin(), m_withheld.end(), face) == m_withheld.end())
        m_withheld.push_back(face);
}

void CRecordingFrame::Offer(REFIID face)
{
    std::erase(m_withheld, face);
}

void CRecordingFrame::AnswerDialog(std::string_view button, std::string_view variant)
{
    // Queued under "UserDialog", the name Text reads its answer by, so a later UserDialog answers
    // with this document instead of the buttonOk default.
    m_recorder.Queue("UserDialog", UserMessageAnswer(button, variant));
}

void* CRecordingFrame::FindInterface(REFIID iid)
{
    if (std::find(m_withheld.begin(), m_withheld.end(), iid) != m_withheld.end())
        return nullptr;
    return CDispatchObject::FindInterface(iid);
}

std::vector<std::string> CRecordingFrame::ErrorMessages() const
{
    // OnErrorMessage is logged as {systemTag, text}; argument 1 picks the text of each call.
    return m_recorder.Arguments("OnErrorMessage", 1);
}

std::vector<std::string> CRecordingFrame::DialogDocuments() const
{
    // Likewise returns the userMessage documents the DTM passed to UserDialog.
    return m_recorder.Arguments("UserDialog", 1);
}

HRESULT CRecordingFrame::Event(const char* name, std::vector<std::string> arguments)
{
    m_recorder.Record(name, std::move(arguments));
    // Notifications carry no scripted answer; a failing name only turns S_OK into E_FAIL after
    // logging.
    return Failing(name) ? E_FAIL : S_OK;
}

HRESULT CRecordingFrame::Question(const char* name, std::vector<std::string> arguments, VARIANT_BOOL* result)
{
    m_recorder.Record(name, std::move(arguments));
    // A failing question returns before the script is read, leaving any queued answer for the next
    // call.
    if (Failing(name))
        return E_FAIL;
    *result = m_recorder.NextBool(name, true) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CRecordingFrame::Text(const char* name, std::vector<std::string> arguments, const std::string& fallback,
                              BSTR* result)
{
    m_recorder.Record(name, std::move(arguments));
    if (Failing(name))
        return E_FAIL;
    *result = plat::AllocBstrFromAnsi(m_recorder.NextText(name, fallback));
    return S_OK;
}

HRESULT CRecordingFrame::OnParameterChanged(BSTR systemTag, BSTR parameterDocument)
{
    return Event("OnParameterChanged", {Ansi(systemTag), Ansi(parameterDocument)});
}

HRESULT CRecordingFrame::OnErrorMessage(BSTR systemTag, BSTR text)
{
    return Event("OnErrorMessage", {Ansi(systemTag), Ansi(text)});
}

HRESULT CRecordingFrame::OnProgress(BSTR systemTag, BSTR title, SHORT percent, VARIANT_BOOL show)
{
    return Event("OnProgress", {Ansi(systemTag), Ansi(title), NumberArg(percent), Flag(show)});
}

HRESULT CRecordingFrame::OnUploadFinished(BSTR invokeId, VARIANT_BOOL success)
{
    return Event("OnUploadFinished", {Ansi(invokeId), Flag(success)});
}

HRESULT CRecordingFrame::OnDownloadFinished(BSTR invokeId, VARIANT_BOOL success)
{
    return Event("OnDownloadFinished", {Ansi(invokeId), Flag(success)});
}

HRESULT CRecordingFrame::OnApplicationClosed(BSTR invokeId)
{
    return Event("OnApplicationClosed", {Ansi(invokeId)});
}

HRESULT CRecordingFrame::OnFunctionChanged(BSTR systemTag)
{
    return Event("OnFunctionChanged", {Ansi(systemTag)});
}

HRESULT CRecordingFrame::OnChannelFunctionChanged(BSTR systemTag, BSTR channelPath)
{
    return Event("OnChannelFunctionChanged", {Ansi(systemTag), Ansi(channelPath)});
}

HRESULT CRecordingFrame::OnPrint(BSTR systemTag, BSTR functionCall)
{
    return Event("OnPrint", {Ansi(systemTag), Ansi(functionCall)});
}

HRESULT CRecordingFrame::OnNavigation(BSTR systemTag, BSTR navigationDocument)
{
    return Event("OnNavigation", {Ansi(systemTag), Ansi(navigationDocument)});
}

HRESULT CRecordingFrame::OnOnlineStateChanged(BSTR systemTag, VARIANT_BOOL online)
{
    return Event("OnOnlineStateChanged", {Ansi(systemTag), Flag(online)});
}

HRESULT CRecordingFrame::OnPreparedToRelease(BSTR systemTag)
{
    return Event("OnPreparedToRelease", {Ansi(systemTag)});
}

HRESULT CRecordingFrame::OnPreparedToReleaseCommunication(BSTR systemTag)
{
    return Event("OnPreparedToReleaseCommunication", {Ansi(systemTag)});
}

HRESULT CRecordingFrame::OnInvokedFunctionFinished(BSTR invokeId, VARIANT_BOOL success)
{
    return Event("OnInvokedFunctionFinished", {Ansi(invokeId), Flag(success)});
}

HRESULT CRecordingFrame::SaveRequest(BSTR systemTag, VARIANT_BOOL* result)
{
    return Question("SaveRequest", {Ansi(systemTag)}, result);
}

HRESULT CRecordingFrame::LockDataSet(BSTR systemTag, VARIANT_BOOL* result)
{
    return Question("LockDataSet", {Ansi(systemTag)}, result);
}

HRESULT CRecordingFrame::UnlockDataSet(BSTR systemTag, VARIANT_BOOL* result)
{
    return Question("UnlockDataSet", {Ansi(systemTag)}, result);
}

HRESULT CRecordingFrame::GetXmlSchemaPath(BSTR* result)
{
    m_recorder.Record("GetXmlSchemaPath", {});
    if (Failing("GetXmlSchemaPath"))
        return E_FAIL;
    *result = plat::AllocBstr(m_schemaPath);
    return S_OK;
}

HRESULT CRecordingFrame::UserDialog(BSTR systemTag, BSTR userMessage, BSTR* answer)
{
    // Without a scripted answer, the DTM receives an OK answer document built by
    // UserMessageAnswer.
    return Text("UserDialog", {Ansi(systemTag), Ansi(userMessage)}, UserMessageAnswer("buttonOk"), answer);
}

HRESULT CRecordingFrame::BeginTransaction(BSTR systemTag, VARIANT_BOOL* result)
{
    return Question("BeginTransaction", {Ansi(systemTag)}, result);
}

HRESULT CRecordingFrame::AddEvent(BSTR systemTag, BSTR auditTrailEvent)
{
    return Event("AddEvent", {Ansi(systemTag), Ansi(auditTrailEvent)});
}

HRESULT CRecordingFrame::EndTransaction(BSTR systemTag, VARIANT_BOOL* result)
{
    return Question("EndTransaction", {Ansi(systemTag)}, result);
}

HRESULT CRecordingFrame::GetProjectRelatedPath(BSTR systemTag, BSTR* result)
{
    // The fallback is an empty string, so with no script entry the path is an empty BSTR.
    return Text("GetProjectRelatedPath", {Ansi(systemTag)}, {}, result);
}

HRESULT CRecordingFrame::GetInstanceRelatedPath(BSTR systemTag, BSTR* result)
{
    return Text("GetInstanceRelatedPath", {Ansi(systemTag)}, {}, result);
}

HRESULT CRecordingFrame::OpenUserInterface(BSTR systemTag, BSTR functionCall, VARIANT_BOOL* result)
{
    return Question("OpenUserInterface", {Ansi(systemTag), Ansi(functionCall)}, result);
}

HRESULT CRecordingFrame::CloseUserInterface(BSTR invokeId, VARIANT_BOOL* result)
{
    return Question("CloseUserInterface", {Ansi(invokeId)}, result);
}

HRESULT CRecordingFrame::GetDtmForSystemTag(BSTR systemTag, IUnknown** result)
{
    m_recorder.Record("GetDtmForSystemTag", {Ansi(systemTag)});
    // m_dtms is keyed by the UTF-16 tag, so the BSTR is viewed as UTF-16 for the lookup while the
    // log gets its ANSI text.
    const auto found = m_dtms.find(std::u16string(plat::BstrView(systemTag)));
    // An unknown tag and a failing name both answer E_FAIL; either way the call was already
    // logged.
    if (Failing("GetDtmForSystemTag") || found == m_dtms.end())
        return E_FAIL;
    return found->second.CopyTo(result);
}

HRESULT CRecordingFrame::ReleaseDtmForSystemTag(BSTR systemTag, VARIANT_BOOL* result)
{
    // Unlike GetDtmForSystemTag, this does not touch m_dtms; it only answers from the script.
    return Question("ReleaseDtmForSystemTag", {Ansi(systemTag)}, result);
}
