// The dispatch lists of these interfaces, compiled once for the library.
#include "hostkit/HostkitLib.h"

// Each line defines the dispatch support that a DTM_DECLARE_DISPATCH in the header declares, from
// the same member list. A member added to a list therefore reaches both the declaration and this
// definition.
DTM_DEFINE_DISPATCH(IVariantCollection, IDispatch, IVariantCollection_MEMBERS)
DTM_DEFINE_DISPATCH(IChannelCollection, IDispatch, IChannelCollection_MEMBERS)
DTM_DEFINE_DISPATCH(IVBIStream, IDispatch, IVBIStream_MEMBERS)
DTM_DEFINE_DISPATCH(IKVXPBXMLProcessor, IDispatch, IKVXPBXMLProcessor_MEMBERS)
DTM_DEFINE_DISPATCH(IFdtModelProvider, IDispatch, IFdtModelProvider_MEMBERS)
DTM_DEFINE_DISPATCH(IFDTCommWrapper, IDispatch, IFDTCommWrapper_MEMBERS)
DTM_DEFINE_DISPATCH(IFdtDialogProvider, IDispatch, IFdtDialogProvider_MEMBERS)
DTM_DEFINE_DISPATCH(IFdtModalMessage, IDispatch, IFdtModalMessage_MEMBERS)
