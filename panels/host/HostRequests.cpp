/*
 * Builds and sends the bottom bar's requests. Reconnect and Refresh fill FunctionCallTemplate and
 * hand it to the DTM as a function call under an id made of "INTERNAL" and a new GUID. Upload and
 * download query the DTM for IDtmOnlineParameter and call one of its members for the path "FDT".
 * Printing goes to the frame, and a failure is routed to the context's error handler.
 */
#include "panels/host/HostRequests.h"

#include "host/documents/API32Helpers.h"
#include "host/documents/WrapperRead.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/fdt/DtmOnlineParameter.h"

namespace hostpanels {

namespace {

constexpr std::u16string_view kFunctionIdPlaceholder = u"$(FID)";

// std::to_string gives ASCII digits and possibly '-'. Widening each char to char16_t therefore
// gives the same text, so -5 becomes u"-5".
std::u16string DecimalText(std::int32_t number)
{
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

void InvokeHostFunction(IDtm* dtm, std::int32_t functionId)
{
    // The document is built before the null check, so a null DTM still builds it but sends
    // nothing.
    const plat::CBstr document(HostFunctionCall(functionId));
    if (!dtm)
        return;
    const plat::CBstr invokeId(kInternalInvokePrefix + API32Helpers_NewGuidText());
    VARIANT_BOOL taken = VARIANT_FALSE;
    // Neither the HRESULT nor `taken` is read, so a refused or failed call leaves no trace here.
    dtm->InvokeFunctionRequest(invokeId.Get(), document.Get(), &taken);
}

using OnlineParameterRequest = HRESULT (IDtmOnlineParameter::*)(BSTR, BSTR, VARIANT_BOOL*);

// `request` is a pointer to a member, so one routine serves DownloadRequest and UploadRequest with
// identical arguments.
void RequestWholeDataSet(IDtm* dtm, OnlineParameterRequest request)
{
    plat::CComPtr<IDtmOnlineParameter> parameter;
    // A missing DTM, a failed query or a null interface returns quietly; only the request's own
    // HRESULT is raised below.
    if (!dtm || FAILED(dtm->QueryInterface(IDtmOnlineParameter::kIid, parameter.OutVoid())) || !parameter)
        return;
    // Unlike the host functions, this invoke id carries no "INTERNAL" prefix.
    const plat::CBstr invokeId(API32Helpers_NewGuidText());
    const plat::CBstr path(kWholeDataSetPath);
    VARIANT_BOOL taken = VARIANT_FALSE;
    plat::ThrowIfFailed((parameter.Get()->*request)(invokeId.Get(), path.Get(), &taken));
}

} // namespace

std::u16string HostFunctionCall(std::int32_t functionId)
{
    const std::u16string id = DecimalText(functionId);
    std::u16string document(FunctionCallTemplate);
    // Each search resumes right after the inserted id. For 10009, the six-character "$(FID)"
    // becomes the five characters "10009", and the next find starts at at + 5.
    for (std::size_t at = document.find(kFunctionIdPlaceholder); at != std::u16string::npos;
         at = document.find(kFunctionIdPlaceholder, at + id.size()))
        document.replace(at, kFunctionIdPlaceholder.size(), id);
    return document;
}

void RequestReconnect(IDtm* dtm)
{
    InvokeHostFunction(dtm, kReconnectFunction);
}

void RequestRefresh(IDtm* dtm)
{
    InvokeHostFunction(dtm, kRefreshFunction);
}

void RequestDownload(IDtm* dtm)
{
    RequestWholeDataSet(dtm, &IDtmOnlineParameter::DownloadRequest);
}

void RequestUpload(IDtm* dtm)
{
    RequestWholeDataSet(dtm, &IDtmOnlineParameter::UploadRequest);
}

bool IsPrintAllowed(std::int32_t functionId, bool disablePrintButton)
{
    if (disablePrintButton)
        return false;
    // For example, 13 and 15 are allowed; 14, 10000 and 10008 are not.
    return (functionId >= 2 && functionId <= 13) || functionId == 15 || (functionId >= 10001 && functionId <= 10007);
}

void PrintThroughFrame(IDtmEvents* frame, std::u16string_view systemTag, std::u16string_view functionCall,
                       IDDContext* context)
{
    if (!frame)
        return;
    const plat::CBstr tag(systemTag);
    const plat::CBstr call(functionCall);
    // Only a failure that surfaces as plat::EAutomationError is caught; it is turned into an
    // evaluation error carrying its description.
    try {
        plat::ThrowIfFailed(frame->OnPrint(tag.Get(), call.Get()));
        return;
    } catch (const plat::EAutomationError& failure) {
        const plat::CComPtr<IDDError> errors = WrapperRead(context, &IDDContext::get_ErrorHandler);
        const plat::CBstr text(u"Error On Printing: " + failure.Description());
        i_enumHandlerResult answer{};
        // With no error handler, E_POINTER is passed to ThrowIfFailed. The handler's `answer` is
        // not read.
        plat::ThrowIfFailed(errors ? errors->EvaluationError(text.Get(), &answer) : E_POINTER);
    }
}

} // namespace hostpanels
