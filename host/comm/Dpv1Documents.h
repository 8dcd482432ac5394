#pragma once
// CDpv1Documents: the PROFIBUS DP-V1 documents that the host exchanges with
// the frame's parent channel, shared by the communication wrapper, the
// device-management directory and the communication server for extension
// modules.
//
// Requests are filled from fixed templates, byte for byte as the channel
// expects them (CR LF line ends; no line end after a read request's last
// line). Responses are read for their communication error, their DP-V1
// error code and, for a read, the bytes read.
//
// PreExecuteCommand turns the transaction of a request record
// (CCommunicationObject::TransactionDef) into its read or write request;
// PostExecuteCommand gives a response back to the transaction: its
// CommandResponseCode and CommunicationResult, and the bytes read through
// the core's callback (SetReplyFrame), whose frame codec decodes them into
// the reply variables.
#include "core/com/CommunicationInterfaces.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The device-management directory's mapping of block addresses to slot and
// index; its owner implements it.
class IBlockAddressMap {
public:
    // True when the command's block address could be mapped.
    virtual bool MapBlock(ICDDCommand* command, LONG& slot, LONG& index) = 0;

protected:
    ~IBlockAddressMap() = default;
};

class CDpv1Documents {
public:
    static std::u16string ConnectRequest(std::int32_t busAddress);
    static std::u16string DisconnectRequest(std::u16string_view communicationReference, std::int32_t busAddress);
    static std::u16string ReadRequest(std::u16string_view communicationReference, std::int32_t slot,
                                      std::int32_t index);
    // `frameText` is the core's request frame text ("01 A0 FF"); without
    // bytes the data line stays empty.
    static std::u16string WriteRequest(std::u16string_view communicationReference, std::int32_t slot,
                                       std::int32_t index, std::u16string_view frameText);
    // An extension module's write: the data element is always there, with
    // an empty byte array when `frameText` holds no bytes.
    static std::u16string WriteRequestWithData(std::u16string_view communicationReference, std::int32_t slot,
                                               std::int32_t index, std::u16string_view frameText);

    // An error code's text, trimmed of blanks, as a hexadecimal number of
    // upper-case digits; "" gives 0, any other character (and a value that
    // does not fit 31 bits) -1.
    static std::int32_t ErrorCode(std::u16string_view text);
    // The builtin response of a communication error name, compared after
    // lower-casing; a name the table does not know is an error (-1).
    static i_enumDDBuiltinResponses BuiltinResponseOf(std::u16string_view communicationError);

    // What a read response answers: the name of its communication error
    // and the text of its DP-V1 error code ("" without them) and its data
    // element's byte-array text (nothing without a data element), read as
    // PostExecuteCommand reads them: a plain response without the parser
    // library. A response that does not parse raises EHostError (clsXml
    // has reported it).
    struct SReadAnswer {
        std::u16string communicationError;
        std::u16string errorCode;
        std::optional<std::u16string> bytes;
    };
    static SReadAnswer ReadAnswer(std::u16string_view response);

    // The request document of the transaction. `ok` False, and an
    // empty document, when the address cannot be resolved (a block address
    // without a directory or that the directory cannot map) or when the
    // core gives no request frame for a write (then the transaction's
    // CommunicationResult is -1). Failures of the core's objects raise
    // EHostError.
    static std::u16string PreExecuteCommand(ICDDTransactionDef& transaction,
                                            std::u16string_view communicationReference,
                                            IDDCommunicationCallBack* callBack, IBlockAddressMap* blocks, bool& ok);
    // Reads the response into the transaction; True when it carries no
    // error. A response that does not parse raises EHostError (clsXml has
    // reported it) and changes nothing.
    static bool PostExecuteCommand(ICDDTransactionDef& transaction, std::u16string_view response,
                                   IDDCommunicationCallBack* callBack);
};
