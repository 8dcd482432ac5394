// The dispatch lists of these interfaces, compiled once for the library.
#include "core/com/CommunicationInterfaces.h"

// Each line builds the dispatch list of one interface from its member list in the header.
// IDDCommunicationMarshal, declared on IUnknown, has no dispatch declaration there and no
// definition here.
DTM_DEFINE_DISPATCH(IDDCommunicationCallBack, IDispatch, IDDCommunicationCallBack_MEMBERS)
DTM_DEFINE_DISPATCH(IDDCommunication, IDispatch, IDDCommunication_MEMBERS)
DTM_DEFINE_DISPATCH(IDDCommunicationManage, IDispatch, IDDCommunicationManage_MEMBERS)
DTM_DEFINE_DISPATCH(IEDDCommSilmulatorCallBack, IDispatch, IEDDCommSilmulatorCallBack_MEMBERS)
DTM_DEFINE_DISPATCH(IEDDCommSilmulatorData, IDispatch, IEDDCommSilmulatorData_MEMBERS)
DTM_DEFINE_DISPATCH(IEDDCommSilmulatorEntry, IDispatch, IEDDCommSilmulatorEntry_MEMBERS)
