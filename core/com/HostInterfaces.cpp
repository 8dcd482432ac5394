// The dispatch lists of these interfaces, compiled once for the library.
#include "core/com/HostInterfaces.h"

// Each line builds, over IDispatch, the dispatch list of one interface from its member macro in
// HostInterfaces.h, matching that header's nine DTM_DECLARE_DISPATCH lines one for one, including
// ISDKManagerCfg, whose list the header declares beside the host's faces.
DTM_DEFINE_DISPATCH(IContextProvider, IDispatch, IContextProvider_MEMBERS)
DTM_DEFINE_DISPATCH(IInternalFDT12Util, IDispatch, IInternalFDT12Util_MEMBERS)
DTM_DEFINE_DISPATCH(IDtmSDK, IDispatch, IDtmSDK_MEMBERS)
DTM_DEFINE_DISPATCH(IDtmSDK2, IDispatch, IDtmSDK2_MEMBERS)
DTM_DEFINE_DISPATCH(IDtmSDKAuditTrailEvents, IDispatch, IDtmSDKAuditTrailEvents_MEMBERS)
DTM_DEFINE_DISPATCH(IDtmSDKAuditTrialEvents, IDispatch, IDtmSDKAuditTrialEvents_MEMBERS)
DTM_DEFINE_DISPATCH(IGUIContCallBack, IDispatch, IGUIContCallBack_MEMBERS)
DTM_DEFINE_DISPATCH(IActiveXCallBack, IDispatch, IActiveXCallBack_MEMBERS)
DTM_DEFINE_DISPATCH(ISDKManagerCfg, IDispatch, ISDKManagerCfg_MEMBERS)
