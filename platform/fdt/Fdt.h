#pragma once
// The FDT 1.2 type library: every face declared so far, and its identifier.
#include "platform/fdt/Dtm.h"
#include "platform/fdt/DtmActiveXControl.h"
#include "platform/fdt/DtmActiveXInformation.h"
#include "platform/fdt/DtmChannel.h"
#include "platform/fdt/DtmDiagnosis.h"
#include "platform/fdt/DtmDialog.h"
#include "platform/fdt/DtmDocumentation.h"
#include "platform/fdt/DtmEvents.h"
#include "platform/fdt/DtmImportExport.h"
#include "platform/fdt/DtmInformation.h"
#include "platform/fdt/DtmOnlineDiagnosis.h"
#include "platform/fdt/DtmOnlineParameter.h"
#include "platform/fdt/DtmParameter.h"
#include "platform/fdt/FdtChannel.h"
#include "platform/fdt/FdtCommunication.h"
#include "platform/fdt/FdtCommunicationEvents.h"
#include "platform/fdt/FdtContainer.h"
#include "platform/fdt/FdtEvents.h"
#include "platform/fdt/FdtTopology.h"
#include "platform/fdt/FrameActiveX.h"
#include "platform/fdt/FrameAuditTrail.h"
#include "platform/fdt/FramePaths.h"
#include "platform/fdt/ReadOnlyChannelCollection.h"

namespace fdt {

// Version 1.0; the type information of every face above comes from it.
constexpr GUID LIBID_FDT = plat::MakeGuid("036D1471-387B-11D4-86E1-00E0987270B9");

} // namespace fdt
