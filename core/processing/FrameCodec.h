#pragma once
// CFrameCodec: turns the data items of one transaction of a command into the
// bytes of a request frame, and the bytes of a reply frame back into the
// values of the variables, arrays and records the items refer to (the
// objects the processing model resolved into the items). Frames cross to
// the communication objects as frame text (FrameText.h).
//
// Items are handled in list order at a running position. Constants take one
// byte; a reference writes or reads its object by the variable type (sizes
// from the type: integers 1 to 4 bytes big-endian, texts blank-padded,
// packed ASCII four characters in three bytes, Float 4 and Double 8 bytes,
// the date and time kinds 3, 6, 7, 6 and 8 wire bytes). Consecutive items
// with a mask share 1 to 4 bytes, which end once every bit of them is taken.
//
// A reply is decoded into a list of values that goes into the items'
// objects only when all of it decoded: a short frame, a frame longer than
// the items take, bad frame text, an unsupported type or a missing object
// leaves the items as they were. A reply item bound to the store
// (CDDStoreBoundItems) is decoded by the stored variable's type, and its
// value goes into the bound list; a frame built from it gives it a copy of
// the stored variable first (CStoreBoundReply::Unbind). Every failure is
// reported (error handler or tracer of the context), sets the transaction's
// communication result to i_BI_ERROR (i_BI_ABORT for a variable without a
// type) and makes the call answer false.
#include "core/values/StrPP.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

class CDDCommonVariant;
class CDDDataItem;
class CDDDataItemList;
class CDDDefinition;
class CDDObjectVariable;
class CDDTransactionDef;
class CDDVariable;
class CFrameBuffer;
class ILibraryContext;

class CFrameCodec {
public:
    // Errors are reported to the context's error handler or tracer; without
    // a context nothing is reported and the messages are empty.
    explicit CFrameCodec(ILibraryContext* context);

    // Encodes the items into a new frame; text becomes the frame's text,
    // also after a failure (what was built until then).
    bool BuildFrame(CDDTransactionDef& transaction, CDDDataItemList& items, CStrPP& text, bool report);
    // Decodes the frame text into the items; text becomes the normalised
    // text of the frame's bytes (unchanged when it is not frame text).
    bool ParseFrame(CDDTransactionDef& transaction, CDDDataItemList& items, CStrPP& text, bool report);
    // The same for the frame's bytes, for a peer that holds bytes already.
    bool ParseFrame(CDDTransactionDef& transaction, CDDDataItemList& items, std::span<const std::uint8_t> bytes,
                    bool report);
    // The same for a frame text of UTF-16 characters, decoded straight into
    // the frame; nothing, with nothing done or reported, for a text that
    // DecodePlainFrameText does not read: the caller then parses its narrow
    // form, whose refusal is reported.
    std::optional<bool> ParsePlainFrame(CDDTransactionDef& transaction, CDDDataItemList& items,
                                        std::u16string_view text, bool report);
    // ParseFrame and ParsePlainFrame into the reply items of the
    // transaction's transaction. A reply bound to the store is decoded in
    // the items the transaction shares with its command: it takes items of
    // its own only where one needs its object. Throws std::invalid_argument
    // when the transaction has no reply items.
    bool ParseReply(CDDTransactionDef& transaction, std::span<const std::uint8_t> bytes, bool report);
    std::optional<bool> ParsePlainReply(CDDTransactionDef& transaction, std::u16string_view text, bool report);

    // One value of the variable's type at pos, which advances by the bytes
    // the type takes; size becomes the byte count for the sized types (not
    // for Float and Double). A type the codec cannot handle gives the
    // variable the message as its error text and error code 1 and answers
    // false; buffer errors throw.
    bool EncodeValue(CDDTransactionDef& transaction, const CDDDataItem& item, CDDVariable& variable,
                     std::int32_t& size, std::int32_t& pos, CFrameBuffer& frame, const CDDCommonVariant& value,
                     bool report);
    bool DecodeValue(CDDTransactionDef& transaction, const CDDDataItem& item, CDDVariable& variable,
                     std::int32_t& size, std::int32_t& pos, const CFrameBuffer& frame, CDDCommonVariant& value,
                     bool report);

    // The message of the id, "%{s}" replaced by the definition's name, sent
    // to the error handler (report true) or the tracer (false).
    CStrPP ReportFrameError(bool report, std::uint32_t id, const CDDDefinition* definition);

    // What a decoded reply does to a variable: its error state cleared (a
    // text is put anew only where there is one); the value taken and the
    // variable available as of the reply's tick, as putValue and
    // putAvailable(true) would make it.
    static void ClearErrorState(CDDVariable& variable);
    static void TakeValue(CDDVariable& variable, CDDCommonVariant&& value, std::uint32_t tick);
    static void MarkAvailableAt(CDDObjectVariable& object, std::uint32_t tick);

private:
    class CRun;

    CStrPP Report(bool report, const CStrPP& message);
    // DecodeValue without touching the variable, the value made in place: a
    // type the codec cannot handle is reported and its message put into
    // refusal (when given).
    bool DecodeBytes(CDDTransactionDef& transaction, const CDDDataItem& item, const CDDVariable& variable,
                     std::int32_t& size, std::int32_t& pos, const CFrameBuffer& frame,
                     std::optional<CDDCommonVariant>& value, bool report, CStrPP* refusal);
    // The same for the types other than numbers.
    bool DecodeOtherBytes(CDDTransactionDef& transaction, const CDDDataItem& item, const CDDVariable& variable,
                          std::int32_t& size, std::int32_t& pos, const CFrameBuffer& frame,
                          std::optional<CDDCommonVariant>& value, bool report, CStrPP* refusal);
    bool RefuseType(CDDTransactionDef& transaction, const CDDDataItem& item, CDDVariable& variable, bool report);
    bool Refuse(CDDTransactionDef& transaction, const CDDDataItem& item, const CDDVariable& variable, bool report,
                CStrPP* refusal);
    // Reports the refused type and sets the transaction's result; answers
    // the message.
    CStrPP ReportRefusal(CDDTransactionDef& transaction, const CDDDataItem& item, const CDDVariable& variable,
                         bool report);

    ILibraryContext* m_context;
};
