#include "testsupport/RecordingFrame.h"

#include "platform/com/Bstr.h"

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

} // namespace

const plat::CDispatchTable& CRecordingFrame::DispatchTable()
{
    return joinery::DispatchTableOf<CRecordingFrame, IDtmEvents>();
}

std::vector<std::string> CRecordingFrame::ErrorMessages() const
{
    std::vector<std::string> texts;
    for (const SRecordedCall& call : m_recorder.Calls())
        if (call.name == "OnErrorMessage")
            texts.push_back(call.arguments.at(1));
    return texts;
}

HRESULT CRecordingFrame::Event(const char* name, std::vector<std::string> arguments)
{
    m_recorder.Record(name, std::move(arguments));
    return S_OK;
}

HRESULT CRecordingFrame::Question(const char* name, BSTR systemTag, VARIANT_BOOL* result)
{
    m_recorder.Record(name, {Ansi(systemTag)});
    *result = m_recorder.NextBool(name, true) ? VARIANT_TRUE : VARIANT_FALSE;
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
    return Question("SaveRequest", systemTag, result);
}

HRESULT CRecordingFrame::LockDataSet(BSTR systemTag, VARIANT_BOOL* result)
{
    return Question("LockDataSet", systemTag, result);
}

HRESULT CRecordingFrame::UnlockDataSet(BSTR systemTag, VARIANT_BOOL* result)
{
    return Question("UnlockDataSet", systemTag, result);
}

HRESULT CRecordingFrame::GetXmlSchemaPath(BSTR* result)
{
    m_recorder.Record("GetXmlSchemaPath", {});
    *result = plat::AllocBstr(m_schemaPath);
    return S_OK;
}
