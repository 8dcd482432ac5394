#pragma once
// The communication interfaces of the type library DevloreLib:
// - IDDCommunication, what every communication object offers (the Context's
//   communication object, the simulator connector, the GUI marshaler's
//   communication proxy, the host's communication object);
// - IDDCommunicationCallBack, the sink a communication object receives in
//   Initialize: it ends asynchronous runs and converts transactions to and
//   from frame texts;
// - IDDCommunicationManage, registration of the host's main object;
// - IDDCommunicationMarshal, the same calls with the address description and
//   the transaction as serialised-object buffers, for other apartments;
// - the outside communication simulator's IEDDCommSilmulatorData,
//   IEDDCommSilmulatorEntry and IEDDCommSilmulatorCallBack with their
//   enumerations.
//
// - IDDFrameCommunication, the face of a communication object that reaches
//   reply values through the callback's frames only.
//
// IDDCommunication::ExecuteTransaction takes its transaction by reference
// ([in, out]): the communication object may hand back another wrapper in
// its place. The frame members of the callback read their transaction
// argument as input.
#include "core/automation/WrapperInterfaces.h"
#include "core/model/DDBuiltinResponses.h"
#include "core/processing/CoreEnumerations.h"

// What the simulator answered with: reply data, or information only.
enum enumResponseType : std::int32_t {
    rtData = 0,
    rtInfo = 1,
};

// Where a simulator run stands.
enum enumCommandStatus : std::int32_t {
    csPreparation = 0,
    csWaiting = 1,
    csInProgress = 2,
    csFinisched = 3,
    csError = 4,
};

enum enumCommandCallType : std::int32_t {
    cctSynchronous = 0,
    cctAsynchronous = 1,
};

struct IDDCommunication;
struct IDDCommunicationCallBack;
struct IEDDCommSilmulatorData;
struct IEDDCommSilmulatorCallBack;

#define IDDCommunication_MEMBERS(X) \
    X(CALL, Initialize, 1, (IDDCommunicationCallBack* callBack)) \
    X(CALL, QueryDisconnect, 2, (VARIANT_BOOL* result)) \
    X(CALL, Disconnect, 3, ()) \
    X(GET, AddressDescription, 4, (ICDDNamedVariantSet** result)) \
    X(PUT, AddressDescription, 4, (ICDDNamedVariantSet* value)) \
    X(CALL, ExecuteTransaction, 6, (i_enumDDAccessType access, ICDDTransactionDef** transaction, VARIANT_BOOL* result)) \
    X(CALL, AsyncExecuteTransaction, 7, (i_enumDDAccessType access, ICDDTransactionDef* transaction, VARIANT_BOOL* result)) \
    X(CALL, EstablishConnection, 8, (VARIANT_BOOL* result)) \
    X(CALL, DisestablishConnection, 9, (VARIANT_BOOL* result)) \
    X(CALL, IsOnline, 10, (VARIANT_BOOL* result)) \
    X(GET, CommunicationMode, 11, (i_enumCommunicationMode* result)) \
    X(PUT, CommunicationMode, 11, (i_enumCommunicationMode value))

#define IDDCommunicationCallBack_MEMBERS(X) \
    X(CALL, AsyncExecuteTransactionEnd, 1, (i_enumDDAccessType access, ICDDTransactionDef* transaction, i_enumDDBuiltinResponses* result)) \
    X(CALL, CommunicationSignal, 2, (i_enumCommunicationSignal signalType, ICDDTransactionDef* transaction)) \
    X(CALLRET, GetRequestFrame, 3, (ICDDTransactionDef* transaction, BSTR* frame, VARIANT_BOOL* result)) \
    X(CALL, SetRequestFrame, 4, (ICDDTransactionDef* transaction, BSTR frame, VARIANT_BOOL* result)) \
    X(CALLRET, GetReplyFrame, 5, (ICDDTransactionDef* transaction, BSTR* frame, VARIANT_BOOL* result)) \
    X(CALL, SetReplyFrame, 6, (ICDDTransactionDef* transaction, BSTR frame, VARIANT_BOOL* result))

#define IDDCommunicationManage_MEMBERS(X) \
    X(CALL, SetMainCommunicationObject, 1, (IDDCommunication* communication))

// Buffers: a byte count and the bytes (typed CDDNamedVariantSet and
// CDDTransactionDef buffers).
#define IDDCommunicationMarshal_MEMBERS(X) \
    X(CALL, GetAddressDescription, 1, (LONG* resultBytes, BYTE** result)) \
    X(CALL, SetAddressDescription, 2, (LONG descriptionBytes, BYTE* description)) \
    X(CALL, ExecuteTransaction, 3, (i_enumDDAccessType access, LONG transactionBytes, BYTE* transaction, VARIANT_BOOL* result)) \
    X(CALL, AsyncExecuteTransaction, 4, (i_enumDDAccessType access, LONG transactionBytes, BYTE* transaction, VARIANT_BOOL* result))

// The data object of one simulator run; the puts of the two status values
// take them by reference.
#define IEDDCommSilmulatorData_MEMBERS(X) \
    X(GET, AddressInformation, 1, (ICDDNamedVariantSet** result)) \
    X(PUTREF, AddressInformation, 1, (ICDDNamedVariantSet* value)) \
    X(GET, TransactionDef, 2, (ICDDTransactionDef** result)) \
    X(PUTREF, TransactionDef, 2, (ICDDTransactionDef* value)) \
    X(GET, RequestData, 3, (BSTR* result)) \
    X(PUT, RequestData, 3, (BSTR value)) \
    X(GET, ResponseData, 4, (BSTR* result)) \
    X(PUT, ResponseData, 4, (BSTR value)) \
    X(GET, ResponseCode, 5, (LONG* result)) \
    X(PUT, ResponseCode, 5, (LONG value)) \
    X(GET, ResponseType, 6, (enumResponseType* result)) \
    X(PUT, ResponseType, 6, (enumResponseType value)) \
    X(GET, Callback, 7, (IEDDCommSilmulatorCallBack** result)) \
    X(PUTREF, Callback, 7, (IEDDCommSilmulatorCallBack* value)) \
    X(GET, TagData, 8, (VARIANT* result)) \
    X(PUT, TagData, 8, (VARIANT value)) \
    X(GET, CommandStatus, 9, (enumCommandStatus* result)) \
    X(VTBL, put_CommandStatus, 9, (enumCommandStatus* value)) \
    X(GET, CommandCallType, 10, (enumCommandCallType* result)) \
    X(VTBL, put_CommandCallType, 10, (enumCommandCallType* value))

#define IEDDCommSilmulatorEntry_MEMBERS(X) \
    X(VTBL, StartCommunication, 1, (IEDDCommSilmulatorData** data))

#define IEDDCommSilmulatorCallBack_MEMBERS(X) \
    X(VTBL, Finisched, 1, (IEDDCommSilmulatorData** data))

DTM_DECLARE_INTERFACE(IDDCommunicationCallBack, IDispatch, "FD1972F7-E02E-42A7-986B-5ECA1CAFB0BC", IDDCommunicationCallBack_MEMBERS)
DTM_DECLARE_INTERFACE(IDDCommunication, IDispatch, "144E08A1-C0C4-4355-AB27-F9A135E534DF", IDDCommunication_MEMBERS)
DTM_DECLARE_INTERFACE(IDDCommunicationManage, IDispatch, "55C8B063-55E6-4ED5-84E9-C4B6D09A34E5", IDDCommunicationManage_MEMBERS)
DTM_DECLARE_INTERFACE(IDDCommunicationMarshal, IUnknown, "6CD90A75-BB9E-4628-908D-74A932368BB3", IDDCommunicationMarshal_MEMBERS)
DTM_DECLARE_INTERFACE(IEDDCommSilmulatorCallBack, IDispatch, "A4A34B7B-114D-49A0-B606-43A1105BB570", IEDDCommSilmulatorCallBack_MEMBERS)
DTM_DECLARE_INTERFACE(IEDDCommSilmulatorData, IDispatch, "787CD2F1-D433-40F2-B9EE-76F6346DC905", IEDDCommSilmulatorData_MEMBERS)
DTM_DECLARE_INTERFACE(IEDDCommSilmulatorEntry, IDispatch, "E4958797-4AA5-4110-AE4B-8B2AE298DB24", IEDDCommSilmulatorEntry_MEMBERS)

DTM_DECLARE_DISPATCH(IDDCommunicationCallBack, IDispatch, IDDCommunicationCallBack_MEMBERS)
DTM_DECLARE_DISPATCH(IDDCommunication, IDispatch, IDDCommunication_MEMBERS)
DTM_DECLARE_DISPATCH(IDDCommunicationManage, IDispatch, IDDCommunicationManage_MEMBERS)
DTM_DECLARE_DISPATCH(IEDDCommSilmulatorCallBack, IDispatch, IEDDCommSilmulatorCallBack_MEMBERS)
DTM_DECLARE_DISPATCH(IEDDCommSilmulatorData, IDispatch, IEDDCommSilmulatorData_MEMBERS)
DTM_DECLARE_DISPATCH(IEDDCommSilmulatorEntry, IDispatch, IEDDCommSilmulatorEntry_MEMBERS)

// The native face through which the host's main communication object
// reaches the communication adaptor (CCommunicationAdaptor): what the
// communication automation object's IDDCommunicationManage face forwards
// to. The result of the last call made on the object.
class IMainCommunicationHolder {
public:
    virtual HRESULT SetMainCommunicationObject(IDDCommunication* communication) = 0;

protected:
    ~IMainCommunicationHolder() = default;
};

// A communication object that reaches the values of a transaction's reply
// through the callback's frames only (GetReplyFrame, SetReplyFrame), never
// through the objects of its items, answers True: the adaptor may then
// hand it a transaction whose reply items the processing bound to its
// store (CDDStoreBoundItems), which carry no object. Any other object,
// with or without the face, gets every such item with a copy of its
// stored variable.
struct IDDFrameCommunication : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("222E363D-12D8-4C57-A08E-6891659A5C9C");
    using Base = IUnknown;

    virtual HRESULT get_ReachesRepliesByFrames(VARIANT_BOOL* result) = 0;

protected:
    ~IDDFrameCommunication() = default;
};
