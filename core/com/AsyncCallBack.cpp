/*
 * Implements the sink through which a communication object calls back into the core. Transaction
 * ends and signals go to the attached CCommunicationAdaptor, and frame requests are answered by a
 * CFrameCodec built on the adaptor's core. Every member does its work inside dtm::Guarded.
 * BuildFrame and ParseFrame share the lookup of the request or reply items, and the four public
 * frame members only choose items, reporting and case for them.
 */
#include "core/com/AsyncCallBack.h"

#include "core/automation/AutomationConversions.h"
#include "core/automation/Wrappers.h"
#include "core/com/CommunicationAdaptor.h"
#include "core/processing/FrameCodec.h"
#include "platform/com/Bstr.h"
#include "platform/joinery/InterfaceDispatch.h"

#include <optional>

namespace {

// Picks the reply or the request items of the transaction the definition carries. If either is
// missing it throws std::invalid_argument, which leaves the calling lambda and reaches
// dtm::Guarded.
CDDDataItemList& FrameItemsOfTransaction(CDDTransactionDef& transaction, bool reply)
{
    CDDTransaction* carried = transaction.getTransaction();
    CDDDataItemList* items = carried ? (reply ? carried->getReply() : carried->getRequest()) : nullptr;
    if (!items)
        throw std::invalid_argument("the command has no transaction of that number");
    return *items;
}

} // namespace

const plat::CDispatchTable& AsyncCallBack::DispatchTable()
{
    return joinery::DispatchTableOf<AsyncCallBack, IDDCommunicationCallBack>();
}

AsyncCallBack::AsyncCallBack() = default;

AsyncCallBack::~AsyncCallBack() = default;

void AsyncCallBack::Attach(std::int32_t index, CCommunicationAdaptor* adaptor)
{
    m_index = index;
    m_adaptor = adaptor;
}

HRESULT AsyncCallBack::AsyncExecuteTransactionEnd(i_enumDDAccessType access, ICDDTransactionDef* transaction,
                                                  i_enumDDBuiltinResponses* result)
{
    return dtm::Guarded([&] {
        // The answer stays i_BI_ERROR unless the sink is attached with a non-negative index. A
        // null result pointer still gives S_OK.
        i_enumDDBuiltinResponses answer = i_BI_ERROR;
        if (m_index >= 0 && m_adaptor)
            answer = m_adaptor->OnAsyncTransactionEnd(m_index, access, transaction);
        if (result)
            *result = answer;
        return S_OK;
    });
}

HRESULT AsyncCallBack::CommunicationSignal(i_enumCommunicationSignal signalType, ICDDTransactionDef* transaction)
{
    return dtm::Guarded([&] {
        if (m_adaptor)
            m_adaptor->OnCommunicationSignal(signalType, transaction);
        return S_OK;
    });
}

HRESULT AsyncCallBack::BuildFrame(ICDDTransactionDef* transaction, EItems items, bool report, BSTR* frame,
                                  VARIANT_BOOL* result)
{
    // A detached sink answers S_FALSE before unwrapping anything, so frame and result stay unset.
    if (!m_adaptor)
        return S_FALSE;
    return dtm::Guarded([&] {
        // A transaction that unwraps to null, or a null out pointer, gives E_FAIL.
        CDDTransactionDef* converted = Unwrap(transaction);
        if (!converted || !frame || !result)
            return E_FAIL;
        CFrameCodec codec(m_adaptor->Core());
        CStrPP text;
        const bool built = codec.BuildFrame(*converted, FrameItemsOfTransaction(*converted, items == EItems::Reply), text, report);
        // The text is stored before the result flag, so a failing StoreText returns its HRESULT
        // and leaves result unset.
        const HRESULT stored = StoreText(frame, text);
        if (FAILED(stored))
            return stored;
        *result = dtm::ToVariantBool(built);
        return S_OK;
    });
}

HRESULT AsyncCallBack::ParseFrame(ICDDTransactionDef* transaction, EItems items, bool report, bool upperCase,
                                  BSTR frame, VARIANT_BOOL* result)
{
    if (!m_adaptor)
        return S_FALSE;
    return dtm::Guarded([&] {
        CDDTransactionDef* converted = Unwrap(transaction);
        if (!converted || !result)
            return E_FAIL;
        const bool reply = items == EItems::Reply;
        CFrameCodec codec(m_adaptor->Core());
        // Digits and blanks go straight into the frame; only a text with
        // anything else takes the narrow road, whose refusal names it. A
        // reply is decoded in the items the transaction shares with its
        // command as far as they stay as they are.
        std::optional<bool> parsed =
            reply ? codec.ParsePlainReply(*converted, plat::BstrView(frame), report)
                  : codec.ParsePlainFrame(*converted, FrameItemsOfTransaction(*converted, false),
                                          plat::BstrView(frame), report);
        // The plain parsers answer nullopt for a text they do not take. Only then is the BSTR
        // converted, upper-cased if asked, and parsed with the items of the chosen kind.
        if (!parsed) {
            CStrPP text = BSTRToText(frame);
            if (upperCase)
                text.toUpper();
            parsed = codec.ParseFrame(*converted, FrameItemsOfTransaction(*converted, reply), text, report);
        }
        *result = dtm::ToVariantBool(*parsed);
        return S_OK;
    });
}

HRESULT AsyncCallBack::GetRequestFrame(ICDDTransactionDef* transaction, BSTR* frame, VARIANT_BOOL* result)
{
    return BuildFrame(transaction, EItems::Request, false, frame, result);
}

HRESULT AsyncCallBack::SetRequestFrame(ICDDTransactionDef* transaction, BSTR frame, VARIANT_BOOL* result)
{
    return ParseFrame(transaction, EItems::Request, true, false, frame, result);
}

HRESULT AsyncCallBack::GetReplyFrame(ICDDTransactionDef* transaction, BSTR* frame, VARIANT_BOOL* result)
{
    return BuildFrame(transaction, EItems::Reply, true, frame, result);
}

HRESULT AsyncCallBack::SetReplyFrame(ICDDTransactionDef* transaction, BSTR frame, VARIANT_BOOL* result)
{
    // Only a reply frame is upper-cased before the full parse.
    return ParseFrame(transaction, EItems::Reply, false, true, frame, result);
}

HRESULT AsyncCallBack::InterfaceSupportsErrorInfo(REFIID iid)
{
    // Error info is offered for IDDCommunicationCallBack only.
    return iid == IDDCommunicationCallBack::kIid ? S_OK : S_FALSE;
}
