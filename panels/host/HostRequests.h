#pragma once
// What the container's bottom bar asks of the DTM and the frame: the host
// functions Reconnect and Refresh as function-call documents under an
// internal invoke id, an upload or download of the whole data set, and a
// print of the function through the frame; and which functions may print.
#include "core/com/ContextInterfaces.h"
#include "platform/fdt/Dtm.h"
#include "platform/fdt/DtmEvents.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace hostpanels {

inline constexpr std::int32_t kReconnectFunction = 10009;
inline constexpr std::int32_t kRefreshFunction = 10010;

// The function-call document of a host function, "$(FID)" standing for its id.
inline constexpr std::u16string_view FunctionCallTemplate =
    u"<?xml version=\"1.0\"?><FDT xmlns=\"x-schema:DTMFunctionCallSchema.xml\" "
    u"xmlns:func=\"x-schema:DTMFunctionsSchema.xml\"  xmlns:appId=\"x-schema:FDTApplicationIdSchema.xml\" "
    u"xmlns:ops=\"x-schema:FDTOperationPhaseSchema.xml\" ><FDTFunctionCall func:functionId=\"$(FID)\"/></FDT>";

// The invoke ids of the host functions start so; the DTM then reports no
// end of the job to the frame.
inline constexpr char16_t kInternalInvokePrefix[] = u"INTERNAL";
// The parameter path of an upload or download of the whole data set.
inline constexpr char16_t kWholeDataSetPath[] = u"FDT";

// FunctionCallTemplate for the function.
std::u16string HostFunctionCall(std::int32_t functionId);

// Sends the host function to the DTM; nothing fails once the document is
// built (the button gives no feedback of its own).
void RequestReconnect(IDtm* dtm);
void RequestRefresh(IDtm* dtm);
// Asks a DTM with IDtmOnlineParameter for a download or an upload under a
// new invoke id; the request's own failure is raised.
void RequestDownload(IDtm* dtm);
void RequestUpload(IDtm* dtm);

// Whether the function has a Print button: never with the setting
// "DisablePrintButton"; else for the standard menus 2 to 13 and 15 and the
// host functions 10001 to 10007.
bool IsPrintAllowed(std::int32_t functionId, bool disablePrintButton);

// Asks the frame to print the function; a frame that fails is reported as
// "Error On Printing: " and its description through the context's error
// handler (whose own failure is raised). Nothing without a frame.
void PrintThroughFrame(IDtmEvents* frame, std::u16string_view systemTag, std::u16string_view functionCall,
                       IDDContext* context);

} // namespace hostpanels
