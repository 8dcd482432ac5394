#pragma once
// CRecordingFrame: the FDT frame as a DTM sees it through the container it
// was given, a test double with the frame's event face (IDtmEvents) and its
// container face (IFdtContainer). Every call is recorded on a CCallRecorder,
// "OnErrorMessage(tag, text)", and answered from its script: SaveRequest,
// LockDataSet and UnlockDataSet True, GetXmlSchemaPath the folder last set
// (empty at first). Grow it with the frame's further faces as the DTM needs
// them.
#include "platform/fdt/DtmEvents.h"
#include "platform/fdt/FdtContainer.h"
#include "testsupport/CallRecorder.h"

#include <string>
#include <vector>

class CRecordingFrame final
    : public plat::CDispatchObject<CRecordingFrame, plat::CPlainRefCount, IDtmEvents, IFdtContainer> {
public:
    static const plat::CDispatchTable& DispatchTable();

    CCallRecorder& Recorder() { return m_recorder; }
    const CCallRecorder& Recorder() const { return m_recorder; }
    void SetSchemaPath(std::u16string folder) { m_schemaPath = std::move(folder); }
    // The texts of the OnErrorMessage calls, in order.
    std::vector<std::string> ErrorMessages() const;

    HRESULT OnParameterChanged(BSTR systemTag, BSTR parameterDocument) override;
    HRESULT OnErrorMessage(BSTR systemTag, BSTR text) override;
    HRESULT OnProgress(BSTR systemTag, BSTR title, SHORT percent, VARIANT_BOOL show) override;
    HRESULT OnUploadFinished(BSTR invokeId, VARIANT_BOOL success) override;
    HRESULT OnDownloadFinished(BSTR invokeId, VARIANT_BOOL success) override;
    HRESULT OnApplicationClosed(BSTR invokeId) override;
    HRESULT OnFunctionChanged(BSTR systemTag) override;
    HRESULT OnChannelFunctionChanged(BSTR systemTag, BSTR channelPath) override;
    HRESULT OnPrint(BSTR systemTag, BSTR functionCall) override;
    HRESULT OnNavigation(BSTR systemTag, BSTR navigationDocument) override;
    HRESULT OnOnlineStateChanged(BSTR systemTag, VARIANT_BOOL online) override;
    HRESULT OnPreparedToRelease(BSTR systemTag) override;
    HRESULT OnPreparedToReleaseCommunication(BSTR systemTag) override;
    HRESULT OnInvokedFunctionFinished(BSTR invokeId, VARIANT_BOOL success) override;

    HRESULT SaveRequest(BSTR systemTag, VARIANT_BOOL* result) override;
    HRESULT LockDataSet(BSTR systemTag, VARIANT_BOOL* result) override;
    HRESULT UnlockDataSet(BSTR systemTag, VARIANT_BOOL* result) override;
    HRESULT GetXmlSchemaPath(BSTR* result) override;

private:
    HRESULT Event(const char* name, std::vector<std::string> arguments);
    HRESULT Question(const char* name, BSTR systemTag, VARIANT_BOOL* result);

    CCallRecorder m_recorder;
    std::u16string m_schemaPath;
};
